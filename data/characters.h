// A line's characters as code points, and the texts made from them.
#pragma once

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

std::string utf8Text(std::u32string_view characters);

// The text with every control character shown as "\x" and its code in two hexadecimal
// digits (NUL "\x00", tab "\x09", DEL "\x7F"), so that an error message quoting a field
// shows all of it: a NUL would otherwise end the message, a tab or CR would hide.
std::string visibleText(std::u32string_view characters);

} // namespace monit12
