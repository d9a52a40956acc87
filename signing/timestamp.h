// An RFC 3161 timestamp of a signature value, from a timestamp authority's server.
#pragma once

#include <string>

namespace monit12 {

// The DER of the timestamp token (a CMS ContentInfo) the server at `url` gives for the SHA-256
// digest `sha256`, checked to answer our request. Throws SigningError: the server unreachable,
// answering an HTTP error, refusing, or answering something else.
std::string timestampToken(const std::string &url, const std::string &sha256);

} // namespace monit12
