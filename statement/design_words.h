// The design text's words: UTF-8 lines trimmed, split and matched as the design loader reads them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace monit12::design_words {

// Without the white space at either end: ASCII white space and Unicode's separators.
std::string_view trimmed(std::string_view text);

// Split at every `separator`: n separators give n + 1 pieces, empty ones kept.
std::vector<std::string_view> split(std::string_view text, char separator);

// The pieces between runs of ASCII white space, none of them empty.
std::vector<std::string_view> words(std::string_view text);

std::string join(const std::vector<std::string_view> &pieces, char separator);

bool isAsciiSpace(char c);
bool hasAsciiSpace(std::string_view text);
// A letter or '_', then letters, digits and '_'.
bool isName(std::string_view word);
// One digit or more, nothing else.
bool isDigits(std::string_view word);
// An optional '-', digits, and optionally '.' and digits.
bool isDecimal(std::string_view word);

// The value of a decimal isDecimal() accepts, correctly rounded.
double decimalValue(std::string_view word);
// The value of digits isDigits() accepts; 0 when it is beyond an int.
int digitsValue(std::string_view digits);

} // namespace monit12::design_words
