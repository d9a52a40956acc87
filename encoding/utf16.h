// UTF-16, the text of captions and laid-out lines: surrogates, and UTF-8 or Latin-1 bytes read
// into it.
#pragma once

#include <string>
#include <string_view>

namespace monit12 {

inline bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline bool isSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

inline char32_t surrogatePairCodePoint(char16_t high, char16_t low)
{
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

void appendUtf16(std::u16string &out, char32_t codePoint);

// Bytes that are no UTF-8 become U+FFFD, one for each byte decodeUtf8() takes.
std::u16string utf16FromUtf8(std::string_view utf8);

std::u16string utf16FromLatin1(std::string_view latin1);

} // namespace monit12
