// RFC 3161 timestamp tokens from the test PKI's timestamp authority, at any time a test names.
#pragma once

#include <ctime>
#include <string>

namespace monit12::test {

// The DER token (a CMS SignedData of a TSTInfo) for the SHA-256 of `stamped`, with `at` as its
// time.
std::string timestampToken(const std::string &stamped, std::time_t at);

} // namespace monit12::test
