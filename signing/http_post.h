// One HTTP POST and its answer, for the timestamp server: a small client of its own, since
// OpenSSL's keeps retrying a refused connection until its timeout.
#pragma once

#include <string>

namespace monit12 {

// The body of the answer to `body` posted to the http:// `url` within 30 seconds. Throws
// SigningError naming `what` and why there is no answer: unreachable, silent, an HTTP error
// status, or another content type.
std::string httpPost(const std::string &url, const std::string &contentType,
    const std::string &body, const std::string &answerType, const std::string &what);

} // namespace monit12
