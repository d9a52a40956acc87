#include "signing/token_key.h"

#include "signing/signing_error.h"

namespace monit12 {

// Every call fails with the same SigningError, whatever module, labels or PIN are given.
std::unique_ptr<SigningKey> openTokenKey(
    const std::string &, const std::string &, const std::string &, const std::string &)
{
    throw SigningError("PKCS#11 tokens are not available");
}

} // namespace monit12
