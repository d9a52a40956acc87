#include "data/binary_rounding.h"

namespace monit12 {

RoundedBinary roundToFormat(const BinaryFormat &format, const UnroundedBinary &value)
{
    RoundedBinary rounded;
    rounded.negative = value.negative;
    const int length = bitLength(value.bits);
    if (length == 0)
        return rounded; // a zero of the sign given
    const std::int64_t p = format.significandBits;
    // The exponent of the leading bit, and how many bits the format keeps from it: all p for
    // a normal result, fewer below the normal range, where the last kept bit stays at
    // 2^(minExponent - p + 1).
    std::int64_t leading = value.exponent + length - 1;
    const std::int64_t keep
        = leading >= format.minExponent ? p : p - (format.minExponent - leading);
    const std::int64_t drop = length - keep;

    std::uint64_t significand = 0;
    if (drop <= 0) {
        significand = shiftLeft(value.bits, int(-drop)).low;
    } else {
        bool roundBit = false;
        bool below = value.inexact;
        if (drop <= length) {
            significand = drop < 128 ? shiftRight(value.bits, int(drop)).low : 0;
            roundBit = bitAt(value.bits, int(drop - 1));
            below = below || !lowBits(value.bits, int(drop - 1)).isZero();
        } else {
            below = true; // less than half the smallest subnormal: the round bit is zero
        }
        if (roundBit && (below || (significand & 1) != 0))
            ++significand;
    }

    const std::uint64_t leadingOne = std::uint64_t(1) << (p - 1);
    if (leading >= format.minExponent) {
        if (p < 64 ? significand >> p != 0 : significand == 0) {
            // Rounded up to the next power of two.
            significand = leadingOne;
            ++leading;
        }
        if (leading > format.maxExponent) {
            rounded.biasedExponent = 2 * format.maxExponent + 1;
            rounded.significand = 0;
            return rounded;
        }
        rounded.biasedExponent = int(leading + format.maxExponent);
    } else {
        // A subnormal, or the smallest normal number when the rounding carried into it.
        rounded.biasedExponent = (significand & leadingOne) != 0 ? 1 : 0;
    }
    rounded.significand = significand;
    return rounded;
}

} // namespace monit12
