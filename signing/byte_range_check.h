// The /ByteRange of a signature: two ranges that must cover every byte of the signed revision
// but the signature's own hex string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace monit12 {

// Why `range` does not cover the revision as it should, in words; empty when it does.
// `contents` is the signature dictionary's /Contents string, decoded.
std::string byteRangeProblem(
    const std::vector<long long> &range, std::string_view file, std::string_view contents);

// The bytes the two ranges cover, one after the other; only for a range without problem.
std::string signedBytes(const std::vector<long long> &range, std::string_view file);

// The length of the revision the signature covers: the end of the second range.
size_t signedRevisionLength(const std::vector<long long> &range);

} // namespace monit12
