// The 18-significant-digit decimal form of an amount, from which the statement rounds to
// cents: correctly rounded from the exact binary value, ties to the even last digit.
#pragma once

#include "data/extended.h"

#include <array>

namespace monit12 {

inline constexpr int kScientificDigits = 18;

// |value| is d0.d1d2...d17 * 10^exponent after rounding; zero gives 18 zeros and exponent 0.
struct ScientificDigits
{
    std::array<char, kScientificDigits> digits {};
    int exponent = 0;
};

// The magnitude of a finite value; the sign is ignored.
ScientificDigits scientificDigits(Extended value);

} // namespace monit12
