#include "data/binary_rounding.h"

namespace monit12 {

RoundedBinary roundToFormat(const BinaryFormat &format, const UnroundedBinary &value)
{
    RoundedBinary rounded;
    rounded.negative = value.negative;
    const int length = bitLength(value.bits);
    if (length == 0)
        return rounded; // a zero of the sign given
    // The leading bit moved to the top. Bits that were unknown stay below every bit that
    // decides, since an inexact value brings more bits than the format keeps.
    const Uint128 bits = shiftLeft(value.bits, 128 - length);
    // The exponent of the leading bit, and how many bits the format keeps from it: all p for
    // a normal result, fewer below the normal range, where the last kept bit stays at
    // 2^(minExponent - p + 1).
    std::int64_t leading = value.exponent + length - 1;
    const std::int64_t p = format.significandBits;
    const std::int64_t keep
        = leading >= format.minExponent ? p : p - (format.minExponent - leading);

    std::uint64_t significand = 0;
    bool roundBit = false;
    bool below = value.inexact;
    if (keep == 64) {
        significand = bits.high;
        roundBit = (bits.low >> 63) != 0;
        below = below || (bits.low << 1) != 0;
    } else if (keep > 0) {
        const int rest = int(63 - keep); // bits of the upper half below the round bit
        significand = bits.high >> (64 - keep);
        roundBit = ((bits.high >> rest) & 1) != 0;
        below = below || (bits.high & ((std::uint64_t(1) << rest) - 1)) != 0 || bits.low != 0;
    } else if (keep == 0) {
        roundBit = true; // the leading bit itself is worth half the smallest subnormal
        below = below || (bits.high << 1) != 0 || bits.low != 0;
    } else {
        below = true; // less than half the smallest subnormal
    }
    if (roundBit && (below || (significand & 1) != 0))
        ++significand;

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
