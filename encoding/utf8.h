// UTF-8: writing code points, reading them back one sequence at a time, checking whole texts,
// and turning UTF-16 text into UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace monit12 {

void appendUtf8(std::string &out, char32_t codePoint);

struct Utf8Step
{
    char32_t codePoint = 0xFFFD; // U+FFFD when the bytes are no UTF-8
    std::size_t length = 1; // bytes taken: one for bytes that are no UTF-8
    bool valid = false;
};

// The UTF-8 sequence at the start of `bytes` (not empty): shortest form only, no surrogates,
// at most U+10FFFF; a sequence cut short is not valid.
Utf8Step decodeUtf8(std::string_view bytes);

// True when every byte belongs to a sequence decodeUtf8() takes as valid.
bool isValidUtf8(std::string_view bytes);

std::string utf8Text(std::u32string_view characters);

// Pairs of surrogates become one code point, a lone surrogate U+FFFD.
std::string utf8FromUtf16(std::u16string_view utf16);

} // namespace monit12
