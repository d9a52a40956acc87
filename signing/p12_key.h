// A signing key kept in a PKCS#12 file: the private key, its certificate and the chain.
#pragma once

#include "signing/signing_key.h"

#include <memory>
#include <string>

namespace monit12 {

// Throws SigningError: the file unreadable, not PKCS#12, the password wrong, or no key or
// certificate in it.
std::unique_ptr<SigningKey> openP12Key(const std::string &path, const std::string &password);

} // namespace monit12
