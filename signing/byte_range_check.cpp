/*
 * Checks a signature's /ByteRange against the file before its bytes are trusted for hashing: four
 * non-negative numbers, the first range starting at offset 0 and not empty, the second starting
 * after it, both inside the file, and the gap between them exactly the hex string that decodes to
 * /Contents. An empty string means no problem was found. signedBytes and signedRevisionLength read
 * the ranges without checking them, so byteRangeProblem has to pass first.
 */
#include "signing/byte_range_check.h"

#include <cctype>

namespace monit12 {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The unsigned hole must be the hex string and nothing else, so that no byte that a reader
// takes for part of the document escapes the signature.
std::string holeProblem(std::string_view hole, std::string_view contents)
{
    // The gap is never empty here, since byteRangeProblem only calls this with b greater than a.
    if (hole.front() != '<')
        return "the unsigned gap does not start at the signature's hex string";
    const size_t close = hole.find('>');
    if (close == std::string_view::npos)
        return "the unsigned gap ends inside the signature's hex string";
    if (close + 1 != hole.size())
        return "the unsigned gap goes on past the signature's hex string";
    // The digits lie between the opening "<" and the closing ">", which is the gap's last byte.
    const std::string_view digits = hole.substr(1, hole.size() - 2);
    std::string decoded;
    decoded.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = hexValue(digits[i]);
        // An odd count of digits pads the last one with 0, so "<ABC>" decodes to the bytes AB and
        // C0.
        const int low = i + 1 < digits.size() ? hexValue(digits[i + 1]) : 0;
        if (high < 0 || low < 0)
            return "the signature's hex string holds bytes other than hex digits";
        decoded.push_back(char(high * 16 + low));
    }
    if (decoded != contents)
        return "the unsigned gap is not the signature's /Contents";
    return {};
}

} // namespace

std::string byteRangeProblem(
    const std::vector<long long> &range, std::string_view file, std::string_view contents)
{
    if (range.size() != 4)
        return "the /ByteRange is not four whole numbers";
    for (const long long n : range)
        if (n < 0)
            return "the /ByteRange holds a negative number";
    const unsigned long long a = range[1], b = range[2], c = range[3];
    if (range[0] != 0)
        return "the signed bytes do not start at the beginning of the file";
    // A zero here would mean an empty first range, which would leave the gap at the very start of
    // the file.
    if (a == 0 || b <= a)
        return "the signed ranges overlap or are out of order";
    // Comparing c with the space left after b, rather than b + c with the size, keeps the sum from
    // overflowing.
    if (b > file.size() || c > file.size() - b)
        return "the signed ranges run past the end of the file";
    return holeProblem(file.substr(a, b - a), contents);
}

std::string signedBytes(const std::vector<long long> &range, std::string_view file)
{
    std::string bytes(file.substr(size_t(range[0]), size_t(range[1])));
    bytes.append(file.substr(size_t(range[2]), size_t(range[3])));
    return bytes;
}

size_t signedRevisionLength(const std::vector<long long> &range)
{
    // The signed revision ends where the second range ends.
    return size_t(range[2] + range[3]);
}

} // namespace monit12
