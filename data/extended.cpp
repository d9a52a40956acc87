#include "data/extended.h"

#include "data/binary_rounding.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>
#include <utility>

namespace monit12 {

namespace {

constexpr std::uint64_t kQuietBit = std::uint64_t(1) << 62;

// A finite number as significand * 2^exponent.
struct Unpacked
{
    bool negative;
    std::int64_t exponent;
    std::uint64_t significand;
};

Unpacked unpack(Extended x)
{
    // Subnormals share the exponent of the smallest normal numbers.
    const int biased = std::max(x.biasedExponent(), 1);
    return { x.signBit(), std::int64_t(biased) - Extended::kBias - 63, x.significand() };
}

// The significand moved up to its leading bit (nonzero values only).
Unpacked normalized(Unpacked x)
{
    const int shift = std::countl_zero(x.significand);
    x.significand <<= shift;
    x.exponent -= shift;
    return x;
}

Extended pack(const RoundedBinary &r)
{
    if (r.biasedExponent == Extended::kMaxBiasedExponent)
        return Extended::infinity(r.negative);
    return Extended::fromFields(r.negative, r.biasedExponent, r.significand);
}

Extended rounded(const UnroundedBinary &value)
{
    return pack(roundToFormat(kExtendedFormat, value));
}

Extended zero(bool negative)
{
    return negative ? -Extended() : Extended();
}

// What an invalid operation gives (infinity minus infinity, 0/0): the negative quiet NaN
// with only the two top significand bits set.
Extended indefinite()
{
    return Extended::fromFields(
        true, Extended::kMaxBiasedExponent, Extended::kLeadingBit | kQuietBit);
}

Extended quiet(Extended x)
{
    return Extended::fromFields(x.signBit(), x.biasedExponent(), x.significand() | kQuietBit);
}

// A NaN operand passes through, made quiet; of two, a quiet one before a signalling one,
// otherwise the larger significand, the first operand on a tie.
Extended propagateNaN(Extended a, Extended b)
{
    if (!b.isNaN())
        return quiet(a);
    if (!a.isNaN())
        return quiet(b);
    const bool aQuiet = (a.significand() & kQuietBit) != 0;
    const bool bQuiet = (b.significand() & kQuietBit) != 0;
    if (aQuiet != bQuiet)
        return quiet(aQuiet ? a : b);
    return quiet(b.significand() > a.significand() ? b : a);
}

// a + b for operands that are no NaN.
Extended sum(Extended a, Extended b)
{
    if (a.isInfinite())
        return b.isInfinite() && a.signBit() != b.signBit() ? indefinite() : a;
    if (b.isInfinite())
        return b;
    if (a.isZero())
        return b.isZero() ? zero(a.signBit() && b.signBit()) : b;
    if (b.isZero())
        return a;

    Unpacked x = unpack(a);
    Unpacked y = unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand))
        std::swap(x, y);
    // The larger operand fills the upper half of 128 bits; the smaller one is aligned below
    // it, and whatever falls off its end is only known to be nonzero.
    const std::int64_t shift = x.exponent - y.exponent;
    const Uint128 larger { x.significand, 0 };
    Uint128 smaller { y.significand, 0 };
    bool inexact = false;
    if (shift >= 128) {
        smaller = {};
        inexact = true;
    } else if (shift > 0) {
        inexact = !lowBits(smaller, int(shift)).isZero();
        smaller = shiftRight(smaller, int(shift));
    }

    UnroundedBinary value { x.negative, x.exponent - 64, {}, inexact };
    if (x.negative == y.negative) {
        bool carry = false;
        value.bits = add(larger, smaller, carry);
        if (carry) {
            value.inexact = value.inexact || (value.bits.low & 1) != 0;
            value.bits = shiftRight(value.bits, 1);
            value.bits.high |= Extended::kLeadingBit;
            ++value.exponent;
        }
    } else {
        value.bits = subtract(larger, smaller);
        // larger - (smaller + f) = (larger - smaller - 1) + (1 - f), with 0 < 1 - f < 1.
        if (inexact)
            value.bits = subtract(value.bits, { 0, 1 });
        else if (value.bits.isZero())
            return Extended(); // an exact cancellation is +0
    }
    return rounded(value);
}

} // namespace

Extended::Extended(std::int64_t integer)
{
    if (integer == 0)
        return;
    const bool negative = integer < 0;
    const std::uint64_t magnitude = negative ? ~std::uint64_t(integer) + 1 : std::uint64_t(integer);
    const int shift = std::countl_zero(magnitude);
    *this = fromFields(negative, kBias + 63 - shift, magnitude << shift);
}

Extended operator+(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    return sum(a, b);
}

Extended operator-(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    return sum(a, -b);
}

Extended operator/(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return propagateNaN(a, b);
    const bool negative = a.signBit() != b.signBit();
    if (a.isInfinite())
        return b.isInfinite() ? indefinite() : Extended::infinity(negative);
    if (b.isInfinite())
        return zero(negative);
    if (b.isZero())
        return a.isZero() ? indefinite() : Extended::infinity(negative);
    if (a.isZero())
        return zero(negative);

    const Unpacked x = normalized(unpack(a));
    const Unpacked y = normalized(unpack(b));
    UnroundedBinary value { negative, x.exponent - y.exponent, {}, false };
    const int trailingZeros = std::countr_zero(y.significand);
    const std::uint64_t odd = y.significand >> trailingZeros;
    if (odd <= 0xffffffffu) {
        // A divisor of few significant bits, as 100 is: short division of x * 2^64 by its
        // odd part; the quotient has at least 96 bits.
        const Uint128 dividend { x.significand, 0 };
        std::uint64_t remainder = 0;
        value.bits = odd == TwentyFive() ? divideSmall(dividend, TwentyFive(), remainder)
                                         : divideSmall(dividend, odd, remainder);
        value.inexact = remainder != 0;
        value.exponent -= 64 + trailingZeros;
    } else {
        // One quotient bit at a time: floor(x * 2^66 / y), 66 or 67 bits.
        const bool first = x.significand >= y.significand;
        std::uint64_t remainder = first ? x.significand - y.significand : x.significand;
        Uint128 quotient { 0, first ? 1u : 0u };
        for (int i = 0; i < 66; ++i) {
            const bool carry = (remainder >> 63) != 0;
            remainder <<= 1;
            quotient = shiftLeft(quotient, 1);
            if (carry || remainder >= y.significand) {
                remainder -= y.significand;
                quotient.low |= 1;
            }
        }
        value.bits = quotient;
        value.inexact = remainder != 0;
        value.exponent -= 66;
    }
    return rounded(value);
}

std::partial_ordering operator<=>(Extended a, Extended b)
{
    if (a.isNaN() || b.isNaN())
        return std::partial_ordering::unordered;
    if (a.isZero() && b.isZero())
        return std::partial_ordering::equivalent;
    if (a.signBit() != b.signBit())
        return a.signBit() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Same sign: the fields order the magnitudes, subnormals (exponent 0) below normals.
    const std::strong_ordering magnitude = a.biasedExponent() != b.biasedExponent()
        ? a.biasedExponent() <=> b.biasedExponent()
        : a.significand() <=> b.significand();
    return a.signBit() ? 0 <=> magnitude : magnitude <=> 0;
}

bool operator==(Extended a, Extended b)
{
    return (a <=> b) == 0;
}

#if defined(__x86_64__)
static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "the native type has this format");

Extended Extended::fromNative(long double value)
{
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    return fromFields((signExponent & 0x8000) != 0, signExponent & 0x7fff, significand);
}

long double Extended::toNative() const
{
    unsigned char bytes[sizeof(long double)] {};
    std::memcpy(bytes, &significand_, 8);
    std::memcpy(bytes + 8, &signExponent_, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
#endif

} // namespace monit12
