// Code page 1252, the single-byte code page the data file is written in.
#pragma once

#include <optional>

namespace monit12 {

// The Unicode code point of a byte; the five undefined bytes keep their own value (C1 controls).
char32_t cp1252CodePoint(unsigned char byte);

// The byte of a code point, or nothing when the code page has no byte for it.
std::optional<unsigned char> cp1252Byte(char32_t codePoint);

} // namespace monit12
