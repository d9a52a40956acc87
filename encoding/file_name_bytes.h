// A file name is bytes: one given on the command line must open and write that very file, also
// when it is not UTF-8 (a name copied from an old system in code page 1252). These keep such a
// name in UTF-16 text, which the program passes around, and give its bytes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace monit12 {

// Valid UTF-8 as its characters; each other byte as the lone surrogate U+DC00 + byte, which no
// text read from UTF-8 holds, so the name can be shown (with U+FFFD there) and turned back.
std::u16string fileNameText(std::string_view bytes);

// The bytes back: U+DC80 to U+DCFF as the byte they stand for, every other character as UTF-8
// (any other lone surrogate as U+FFFD).
std::string fileNameBytes(std::u16string_view text);

} // namespace monit12
