// Rounding an amount to cents as the statement prints it.
#pragma once

#include "data/extended.h"

#include <optional>
#include <string>

namespace monit12 {

struct Cents
{
    bool negative = false; // only when the rounded value is not zero
    std::string integerDigits; // at least one digit, no leading zeros
    std::string decimals; // exactly two digits
    bool finite = true; // false for infinity and NaN: the digits are then empty
};

// Half away from zero, applied to the value's 18-significant-digit decimal form.
Cents roundToCents(Extended value);

// The amount as printed (rounded to cents) as the nearest double; nothing when there is none:
// infinity, NaN, or a printed amount beyond the range of double.
std::optional<double> printedEuros(Extended value);

} // namespace monit12
