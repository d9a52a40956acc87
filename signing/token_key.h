// A private key on a PKCS#11 token: the module is loaded with dlopen, the person logs in once,
// and each signature sends the token the digest alone.
#pragma once

#include "signing/signing_key.h"

#include <memory>
#include <string>

namespace monit12 {

// Throws SigningError: the module or token missing, the PIN refused (with what the token says of
// its retries: count low, final try, locked), no such key or no certificate for it.
std::unique_ptr<SigningKey> openTokenKey(const std::string &modulePath,
    const std::string &tokenLabel, const std::string &keyLabel, const std::string &pin);

} // namespace monit12
