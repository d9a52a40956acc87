/*
 * Opens the key a KeySource names, from a PKCS#11 token when a module path is set and otherwise
 * from a PKCS#12 file, and runs the certificate checks before handing it back.
 */
#include "signing/key_source.h"

#include "signing/certificate_checks.h"
#include "signing/p12_key.h"
#include "signing/signing_error.h"
#include "signing/token_key.h"

#include <openssl/crypto.h>

namespace monit12 {

std::unique_ptr<SigningKey> openSigningKey(const KeySource &source, const std::string &secret)
{
    if (!source.given())
        throw SigningError("no signing key was given");
    std::unique_ptr<SigningKey> key = source.isToken()
        ? openTokenKey(source.pkcs11Module, source.tokenLabel, source.keyLabel, secret)
        : openP12Key(source.p12File, secret);
    checkSigningKey(*key);
    return key;
}

std::unique_ptr<SigningKey> openSigningKeyAndWipe(const KeySource &source, std::string &secret)
{
    struct Wipe
    {
        std::string &text;
        // Runs whenever the function leaves, by return or by throw, so size() bytes of the secret
        // are overwritten either way.
        ~Wipe() { OPENSSL_cleanse(text.data(), text.size()); }
    } wipe { secret };
    return openSigningKey(source, secret);
}

} // namespace monit12
