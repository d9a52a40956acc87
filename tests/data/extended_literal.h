// Amounts in tests, written as literals: 1234567.89_x is the extended number nearest to
// 1234567.89 (as a long double literal of x86-64 is), 0x1.8p-3_x is exactly that binary value.
#pragma once

#include "data/decimal_to_binary.h"
#include "data/extended.h"
#include "data/scientific_digits.h"
#include "data/uint128.h"

#include <cstdint>
#include <ios>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace monit12 {

namespace test {

inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "0x1.1eb851eb851eb854p-1": hexadecimal digits, a binary exponent; exact normal values only.
inline Extended hexLiteral(std::string_view text)
{
    Uint128 bits;
    std::int64_t exponent = 0;
    std::size_t i = 2;
    bool point = false;
    for (; i < text.size() && text[i] != 'p' && text[i] != 'P'; ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        if (bits.high >> 60 != 0)
            throw std::invalid_argument("too many hexadecimal digits");
        bits = shiftLeft(bits, 4);
        bits.low |= std::uint64_t(hexDigit(text[i]));
        if (point)
            exponent -= 4;
    }
    exponent += std::stoll(std::string(text.substr(i + 1)));
    if (const int excess = bitLength(bits) - 64; excess > 0) {
        if (!lowBits(bits, excess).isZero())
            throw std::invalid_argument("not exact in 64 bits");
        bits = shiftRight(bits, excess);
        exponent += excess;
    }
    const int length = bitLength(bits);
    // significand * 2^(exponent - (64 - length)), the leading bit at 63.
    const std::int64_t biased = exponent + length - 1 + Extended::kBias;
    if (length == 0 || biased < 1 || biased >= Extended::kMaxBiasedExponent)
        throw std::invalid_argument("not a normal number");
    return Extended::fromFields(false, int(biased), bits.low << (64 - length));
}

// "1234567.89", "1e4000", "12345678901234567890123.0": digits, a point, a decimal exponent.
inline Extended decimalLiteral(std::string_view text)
{
    std::string digits;
    std::int64_t exponent = 0;
    bool point = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        digits += text[i];
        if (point)
            --exponent;
    }
    if (i < text.size())
        exponent += std::stoll(std::string(text.substr(i + 1)));
    return nearestExtended(false, digits, exponent);
}

} // namespace test

inline Extended operator""_x(const char *text)
{
    const std::string_view literal(text);
    if (literal.size() > 2 && literal[0] == '0' && (literal[1] == 'x' || literal[1] == 'X'))
        return test::hexLiteral(literal);
    return test::decimalLiteral(literal);
}

// How a failing test shows an amount: its 18 digits and its fields.
inline void PrintTo(Extended value, std::ostream *out)
{
    if (value.isFinite()) {
        const ScientificDigits form = scientificDigits(value);
        *out << (value.signBit() ? "-" : "") << form.digits[0] << '.'
             << std::string_view(form.digits.data() + 1, form.digits.size() - 1) << 'e'
             << form.exponent;
    } else {
        *out << (value.isNaN() ? "nan" : value.signBit() ? "-inf" : "inf");
    }
    *out << " [" << (value.signBit() ? '-' : '+') << std::hex << value.biasedExponent() << ':'
         << value.significand() << std::dec << ']';
}

} // namespace monit12
