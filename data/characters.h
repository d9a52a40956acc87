// A line's characters as code points, and the texts made from them.
#pragma once

#include "encoding/utf8.h"

#include <string>
#include <string_view>

namespace monit12 {

// The text with every control character shown as "\x" and its code in two hexadecimal
// digits (NUL "\x00", tab "\x09", DEL "\x7F"), so that an error message quoting a field
// shows all of it: a NUL would otherwise end the message, a tab or CR would hide.
std::string visibleText(std::u32string_view characters);

} // namespace monit12
