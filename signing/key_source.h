// Where the signing key comes from, as the command line, the batch and the preview name it, and
// opening it with the password or PIN the person gave.
#pragma once

#include "signing/signing_key.h"

#include <memory>
#include <string>

namespace monit12 {

struct KeySource
{
    std::string p12File; // a PKCS#12 file; or else
    std::string pkcs11Module; // a PKCS#11 module's path
    std::string tokenLabel; // empty: the only token with a key
    std::string keyLabel; // empty: the only private key on the token

    bool given() const { return !p12File.empty() || !pkcs11Module.empty(); }
    bool isToken() const { return !pkcs11Module.empty(); }
};

// Opens the key and checks it can sign now (certificate valid today, key usage allowing
// signatures, key matching the certificate). Throws SigningError.
std::unique_ptr<SigningKey> openSigningKey(const KeySource &source, const std::string &secret);
// The same for a caller done with the secret: it is wiped once the key is open or refused.
std::unique_ptr<SigningKey> openSigningKeyAndWipe(const KeySource &source, std::string &secret);

} // namespace monit12
