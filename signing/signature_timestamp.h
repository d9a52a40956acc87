// The timestamp a signature may carry (an RFC 3161 token among its unsigned attributes): the
// time a timestamp authority saw the signature value.
#pragma once

#include <openssl/cms.h>

#include <ctime>
#include <optional>
#include <string>

namespace monit12 {

struct TimestampCheck
{
    bool present = false;
    std::optional<std::time_t> time; // the token's genTime, when the token holds
    std::string problem; // why a token present does not hold
};

// The token's time when its imprint is the digest of the signature value and its own
// signature is intact.
TimestampCheck checkSignatureTimestamp(CMS_ContentInfo *cms);

} // namespace monit12
