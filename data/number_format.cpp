/*
 * Prints an amount from its cent-rounded form: NaN and infinities as words, otherwise the sign,
 * grouped integer digits and the decimals.
 */
#include "data/number_format.h"

#include "data/cents_rounding.h"

namespace monit12 {

std::string formatAmount(Extended value, const Separators &separators)
{
    // Tested before rounding, so a NaN prints without a sign.
    if (value.isNaN())
        return "NAN";
    const Cents cents = roundToCents(value);
    std::string out = cents.negative ? "-" : "";
    if (!cents.finite)
        return out + "INF";
    const std::string &digits = cents.integerDigits;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator precedes each digit that has a multiple of three digits after it: "1234567"
        // gives "1.234.567" with ".".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separators.thousands;
        out += digits[i];
    }
    out += separators.decimal;
    out += cents.decimals;
    return out;
}

bool isPrintedNegative(Extended value)
{
    return roundToCents(value).negative;
}

} // namespace monit12
