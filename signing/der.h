// An OpenSSL object's DER encoding, as bytes in a string.
#pragma once

#include "signing/openssl_errors.h"
#include "signing/signing_error.h"

#include <openssl/crypto.h>

#include <string>

namespace monit12 {

// `encode` is the object's i2d function; throws SigningError("cannot encode <what>: ...").
template <typename Object, typename Encode>
std::string derOf(const Object *object, Encode encode, const std::string &what)
{
    unsigned char *bytes = nullptr;
    const int length = object ? encode(object, &bytes) : 0;
    if (length <= 0)
        throw SigningError("cannot encode " + what + ": " + openSslReason());
    std::string der(reinterpret_cast<char *>(bytes), std::size_t(length));
    OPENSSL_free(bytes);
    return der;
}

} // namespace monit12
