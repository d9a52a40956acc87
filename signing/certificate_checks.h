// What a signer's certificate and key must be for a signature we are willing to make: valid
// today, meant for signing, a key strong enough, and the key belonging to the certificate.
#pragma once

#include "signing/signing_key.h"

#include <ctime>
#include <string>

namespace monit12 {

// The certificate's subject common name ("Mario Rossi"); its whole subject when it has none.
std::string commonName(X509 *certificate);

// Throws SigningError saying what is wrong with the certificate at `now`.
void checkSigningCertificate(X509 *certificate, std::time_t now);

// Signs a random digest with the key and verifies it with the certificate's public key; throws
// SigningError when they do not belong together.
void checkKeyMatchesCertificate(SigningKey &key);

// checkSigningCertificate at the current time, then checkKeyMatchesCertificate.
void checkSigningKey(SigningKey &key);

} // namespace monit12
