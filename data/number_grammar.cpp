#include "data/data_fields.h"

#include "data/decimal_to_binary.h"

#include <algorithm>

namespace monit12 {

namespace {

// Far beyond any exponent an amount can reach, yet no risk of overflowing the sum below.
constexpr long long kExponentCap = 1'000'000'000'000LL;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits of the number, separator removed, as an integer times a power of ten.
struct Decimal
{
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};

std::optional<Decimal> scan(std::string_view text, char decimalSeparator)
{
    Decimal number;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        number.negative = text[i++] == '-';
    bool mantissa = false;
    while (i < n && isDigit(text[i])) {
        number.digits += text[i++];
        mantissa = true;
    }
    // '\0' stands for a separator that no byte of the file can hold.
    if (decimalSeparator != '\0' && i < n && text[i] == decimalSeparator) {
        ++i;
        mantissa = true;
        while (i < n && isDigit(text[i])) {
            number.digits += text[i++];
            --number.exponent;
        }
    }
    if (!mantissa)
        return std::nullopt;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == n || !isDigit(text[i]))
            return std::nullopt;
        long long exponent = 0;
        while (i < n && isDigit(text[i]))
            exponent = std::min(exponent * 10 + (text[i++] - '0'), kExponentCap);
        number.exponent += negativeExponent ? -exponent : exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<Extended> parseNumber(std::string_view text, char decimalSeparator)
{
    const std::optional<Decimal> number = scan(text, decimalSeparator);
    if (!number)
        return std::nullopt;
    // The digits and their power of ten, correctly rounded once: the same on every platform
    // and under every locale.
    const Extended value = nearestExtended(number->negative, number->digits, number->exponent);
    if (value.isInfinite())
        return std::nullopt;
    return value;
}

} // namespace monit12
