#include "data/cents_rounding.h"

#include "data/decimal_to_binary.h"
#include "data/scientific_digits.h"

#include <algorithm>
#include <cmath>

namespace monit12 {

namespace {

// Adds one unit in the last place of a string of decimal digits; may grow it by a digit.
void incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

Cents roundToCents(Extended value)
{
    Cents cents;
    if (!value.isFinite()) {
        cents.finite = false;
        cents.negative = value.signBit() && !value.isNaN();
        return cents;
    }
    // d.ddddddddddddddddd * 10^x: exactly 18 significant digits, independent of the locale.
    const ScientificDigits form = scientificDigits(value);
    const std::string significand(form.digits.begin(), form.digits.end());
    const long pointAfter = long(form.exponent) + 1;

    // Fixed-point digits with at least three decimals: integer part, then the fraction.
    std::string integer;
    std::string fraction;
    if (pointAfter <= 0) {
        integer = "0";
        fraction = std::string(std::size_t(-pointAfter), '0') + significand;
    } else if (std::size_t(pointAfter) >= significand.size()) {
        integer = significand + std::string(std::size_t(pointAfter) - significand.size(), '0');
    } else {
        integer = significand.substr(0, std::size_t(pointAfter));
        fraction = significand.substr(std::size_t(pointAfter));
    }
    if (fraction.size() < 3)
        fraction.append(3 - fraction.size(), '0');

    std::string kept = integer + fraction.substr(0, 2);
    if (fraction[2] >= '5')
        incrementDigits(kept);
    cents.decimals = kept.substr(kept.size() - 2);
    cents.integerDigits = kept.substr(0, kept.size() - 2);
    const std::size_t firstNonZero = cents.integerDigits.find_first_not_of('0');
    cents.integerDigits.erase(0, std::min(firstNonZero, cents.integerDigits.size() - 1));
    cents.negative = value.signBit() && (cents.integerDigits != "0" || cents.decimals != "00");
    return cents;
}

std::optional<double> printedEuros(Extended value)
{
    const Cents cents = roundToCents(value);
    if (!cents.finite)
        return std::nullopt;
    // The printed decimal digits, correctly rounded to double once; no locale involved.
    const double euros = nearestDouble(cents.negative, cents.integerDigits + cents.decimals, -2);
    if (std::isinf(euros))
        return std::nullopt;
    return euros;
}

} // namespace monit12
