/*
 * Pops the oldest queued OpenSSL error, adds its extra text only when flagged as a string, then
 * empties the whole queue so later failures are not blamed on it.
 */
#include "signing/openssl_errors.h"

#include <openssl/err.h>

namespace monit12 {

std::string openSslReason()
{
    const char *data = nullptr;
    int flags = 0;
    const unsigned long code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags);
    const char *reason = code ? ERR_reason_error_string(code) : nullptr;
    std::string text = reason ? reason : "unknown error";
    if (data && *data && (flags & ERR_TXT_STRING))
        text += std::string(" (") + data + ")";
    ERR_clear_error();
    return text;
}

} // namespace monit12
