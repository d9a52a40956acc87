// Real numbers as plain decimal text, the same bytes on every machine and C++ library: the
// statement's PDF and SVG sheets write their coordinates with it.
#pragma once

#include <string>

namespace monit12 {

// A real number with at most `decimals` (0 to 9) decimals, rounded to the nearest and halfway
// cases to the even last digit, trailing zeros dropped: "12.5", "0", "-3".
void appendDecimal(std::string &out, double value, int decimals = 3);
std::string decimalText(double value, int decimals = 3);

} // namespace monit12
