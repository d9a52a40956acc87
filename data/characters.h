// A line's characters as code points, and the texts made from them.
#pragma once

#include <string>
#include <string_view>

namespace monit12 {

void appendUtf8(std::string &out, char32_t codePoint);

std::string utf8Text(std::u32string_view characters);

// The text with every control character shown as "\x" and its code in two hexadecimal
// digits (NUL "\x00", tab "\x09", DEL "\x7F"), so that an error message quoting a field
// shows all of it: a NUL would otherwise end the message, a tab or CR would hide.
std::string visibleText(std::u32string_view characters);

} // namespace monit12
