// How a signer is named to the person checking a signature: the certificate's common name and,
// when its subject carries one, the Italian fiscal code.
#pragma once

#include <openssl/x509.h>

#include <string>

namespace monit12 {

// "Mario Rossi (RSSMRA80A01H501U)"; the name alone without a fiscal code in the subject's
// serialNumber; the whole subject when there is no common name.
std::string signerName(X509 *certificate);

// The fiscal code in a subject serialNumber such as "TINIT-RSSMRA80A01H501U"; empty when the
// text holds none.
std::string fiscalCodeOf(const std::string &serialNumber);

} // namespace monit12
