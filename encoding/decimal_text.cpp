#include "encoding/decimal_text.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace monit12 {

namespace {

// Wide enough for a 53-bit mantissa times 10^9, shifted as far as the numbers we write go.
__extension__ typedef unsigned __int128 Wide;

// value = mantissa * 2^exponent exactly, mantissa an integer of at most 53 bits.
struct BinaryParts
{
    std::uint64_t mantissa = 0;
    int exponent = 0;
};

BinaryParts binaryParts(double magnitude)
{
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent); // in [0.5, 1)
    return { std::uint64_t(std::ldexp(fraction, 53)), exponent - 53 };
}

// The magnitude times 10^decimals, rounded to the nearest integer and halfway cases to the even
// one: what std::to_chars gives in fixed form, computed in integers so that every C++ library
// (including those without floating-point to_chars) writes the same bytes.
Wide scaledMagnitude(double magnitude, int decimals)
{
    const BinaryParts parts = binaryParts(magnitude);
    Wide scaled = parts.mantissa;
    for (int i = 0; i < decimals; ++i)
        scaled *= 10;
    if (parts.exponent >= 0) {
        // Shifted, the scaled value must still fit in the 128 bits.
        if (parts.exponent > 127 || (scaled >> (127 - parts.exponent)) > 1)
            throw std::runtime_error("number out of range");
        return scaled << parts.exponent;
    }
    const int shift = -parts.exponent;
    if (shift >= 127)
        return 0; // below half of the last decimal: the scaled value is under 2^126
    const Wide one = 1;
    const Wide quotient = scaled >> shift;
    const Wide remainder = scaled & ((one << shift) - 1);
    const Wide half = one << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1)))
        return quotient + 1;
    return quotient;
}

} // namespace

void appendDecimal(std::string &out, double value, int decimals)
{
    if (!std::isfinite(value)) {
        out += std::signbit(value) ? "-" : "";
        out += std::isnan(value) ? "nan" : "inf";
        return;
    }
    if (decimals < 0 || decimals > 9)
        throw std::runtime_error("number out of range");
    Wide scaled = scaledMagnitude(std::fabs(value), decimals);
    if (scaled == 0) {
        out += '0';
        return;
    }
    char digits[48];
    int count = 0;
    while (scaled != 0 || count <= decimals) {
        digits[count++] = char('0' + int(scaled % 10));
        scaled /= 10;
    }
    // Trailing zeros of the decimals are dropped, and the point with them when none is left.
    int lowest = 0;
    while (lowest < decimals && digits[lowest] == '0')
        ++lowest;
    if (std::signbit(value))
        out += '-';
    for (int i = count - 1; i >= lowest; --i) {
        if (i == decimals - 1)
            out += '.';
        out += digits[i];
    }
}

std::string decimalText(double value, int decimals)
{
    std::string out;
    appendDecimal(out, value, decimals);
    return out;
}

} // namespace monit12
