// One HTTP POST and its answer, for the timestamp server.
#pragma once

#include <string>

namespace monit12 {

// The body of the answer to `body` posted to the http:// `url`; throws SigningError saying
// why there is none (unreachable, timed out, an HTTP error, another content type).
std::string httpPost(const std::string &url, const std::string &contentType,
    const std::string &body, const std::string &answerType);

} // namespace monit12
