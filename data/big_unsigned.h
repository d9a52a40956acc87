// An unsigned integer of any size, exact: the slow road of the decimal conversions, taken
// only for many digits or far exponents, where 128 bits do not hold the exact value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace monit12 {

class BigUnsigned
{
public:
    BigUnsigned() = default;
    explicit BigUnsigned(std::uint64_t value);

    // The decimal digits '0'..'9' as an integer.
    static BigUnsigned fromDecimal(std::string_view digits);

    bool isZero() const { return limbs_.empty(); }
    std::size_t bitLength() const;

    // this = this * factor + addend.
    void multiplyAdd(std::uint32_t factor, std::uint32_t addend = 0);
    void multiplyByPowerOfFive(std::uint64_t exponent);
    void shiftLeft(std::size_t bits);
    // Drops the lowest `bits` bits; tells whether any of them was one.
    bool shiftRight(std::size_t bits);
    // this = this / divisor (divisor > 0); returns the remainder.
    std::uint32_t divide(std::uint32_t divisor);

    // Negative, zero or positive as this is below, equal to or above `other`.
    int compare(const BigUnsigned &other) const;

    // The 64 bits from bit `from` upwards.
    std::uint64_t bitsFrom(std::size_t from) const;
    // Whether any bit below `position` is one.
    bool anyBitBelow(std::size_t position) const;

    static BigUnsigned product(const BigUnsigned &a, const BigUnsigned &b);

    // numerator / denominator rounded down (denominator > 0); `inexact` tells whether a
    // remainder was left.
    static BigUnsigned quotient(
        const BigUnsigned &numerator, const BigUnsigned &denominator, bool &inexact);

private:
    void trim();

    std::vector<std::uint32_t> limbs_; // least significant first, no zero limb on top
};

} // namespace monit12
