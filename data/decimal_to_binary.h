// Decimal numbers read into binary floating point, correctly rounded: the nearest number of
// the format to the exact decimal value, ties to the even significand, beyond the largest
// finite number infinity, below the smallest subnormal zero, whatever the exponent.
#pragma once

#include "data/extended.h"

#include <cstdint>
#include <string_view>

namespace monit12 {

// The value (-1)^negative * digits * 10^powerOfTen; `digits` holds only '0'..'9' and may be
// empty or all zeros (then the value is a zero of the given sign).
Extended nearestExtended(bool negative, std::string_view digits, std::int64_t powerOfTen);
double nearestDouble(bool negative, std::string_view digits, std::int64_t powerOfTen);

} // namespace monit12
