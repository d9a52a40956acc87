// Code page 1252, the single-byte code page of the data file and of the PDF's shared font codes.
#pragma once

#include <optional>

namespace monit12 {

// The Unicode code point of a byte; the five undefined bytes keep their own value (C1 controls).
char32_t cp1252CodePoint(unsigned char byte);

// False for the five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D hexadecimal).
bool cp1252Defined(unsigned char byte);

// The byte of a code point, or nothing when the code page has no byte for it.
std::optional<unsigned char> cp1252Byte(char32_t codePoint);

} // namespace monit12
