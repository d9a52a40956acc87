// The one rounding rule behind every amount: an exact binary value rounded to the nearest
// number of a binary floating-point format, ties to the even significand, with gradual
// underflow to subnormals and overflow to infinity.
#pragma once

#include "data/uint128.h"

#include <cstdint>

namespace monit12 {

// A format with `significandBits` bits of significand (the leading one counted) whose normal
// numbers run from 2^minExponent to just below 2^(maxExponent+1); its exponent bias is
// maxExponent, as for every binary interchange format.
struct BinaryFormat
{
    int significandBits;
    int minExponent;
    int maxExponent;
};

inline constexpr BinaryFormat kExtendedFormat { 64, -16382, 16383 };
inline constexpr BinaryFormat kDoubleFormat { 53, -1022, 1023 };

// A rounded number in the format's own fields. Finite: value = significand *
// 2^(max(biasedExponent, 1) - bias - significandBits + 1), the leading bit explicit (so a
// normal significand has bit significandBits-1 set, a subnormal one has not).
// Infinity: biasedExponent is 2 * bias + 1 and the significand is zero.
struct RoundedBinary
{
    bool negative = false;
    int biasedExponent = 0;
    std::uint64_t significand = 0;
};

// The exact value (-1)^negative * (bits + fraction) * 2^exponent, where `inexact` says that
// an unknown fraction strictly between 0 and 1 lies below `bits`; exact when it is false.
// When `inexact` is true, `bits` must hold at least significandBits + 1 significant bits, so
// that the bit deciding the rounding is among them.
struct UnroundedBinary
{
    bool negative = false;
    std::int64_t exponent = 0;
    Uint128 bits;
    bool inexact = false;
};

RoundedBinary roundToFormat(const BinaryFormat &format, const UnroundedBinary &value);

} // namespace monit12
