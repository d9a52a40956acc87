#include "data/decimal_to_binary.h"

#include "data/big_unsigned.h"
#include "data/binary_rounding.h"
#include "data/decimal_exponents.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace monit12 {

namespace {

// Up to 19 digits fit in 64 bits, and below 5^28 a power of five times them fits in 128 bits.
constexpr std::size_t kFastDigits = 19;
constexpr std::int64_t kFastMaxPower = 27;
// Dividing by 5^13 at most keeps the divisor within 32 bits for the short division.
constexpr std::int64_t kFastMinPower = -13;

constexpr std::array<std::uint64_t, kFastMaxPower + 1> kPowersOfFive = [] {
    std::array<std::uint64_t, kFastMaxPower + 1> powers {};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}();

// The top 128 bits of a big value, and its exponent and lost bits along with them.
void takeTopBits(const BigUnsigned &value, std::int64_t exponent, UnroundedBinary &out)
{
    const std::size_t length = value.bitLength();
    const std::size_t drop = length > 128 ? length - 128 : 0;
    out.bits = { value.bitsFrom(drop + 64), value.bitsFrom(drop) };
    out.inexact = out.inexact || value.anyBitBelow(drop);
    out.exponent = exponent + std::int64_t(drop);
}

// digits * 10^power = digits * 5^power * 2^power, exactly or with enough bits and a sticky
// remainder for one correct rounding. `digits` has no zero at either end.
UnroundedBinary exactBinary(bool negative, std::string_view digits, std::int64_t power)
{
    UnroundedBinary value { negative, 0, {}, false };
    if (digits.size() <= kFastDigits && power >= kFastMinPower && power <= kFastMaxPower) {
        std::uint64_t integer = 0;
        for (char c : digits)
            integer = integer * 10 + std::uint64_t(c - '0');
        if (power >= 0) {
            value.bits = multiply(integer, kPowersOfFive[std::size_t(power)]);
            value.exponent = power;
            return value;
        }
        // integer * 2^(64 + shift) / 5^-power: at least 96 quotient bits.
        const int shift = std::countl_zero(integer);
        const Uint128 dividend { integer << shift, 0 };
        const std::uint64_t divisor = kPowersOfFive[std::size_t(-power)];
        std::uint64_t remainder = 0;
        value.bits = divisor == TwentyFive() ? divideSmall(dividend, TwentyFive(), remainder)
                                             : divideSmall(dividend, divisor, remainder);
        value.inexact = remainder != 0;
        value.exponent = power - 64 - shift;
        return value;
    }

    BigUnsigned integer = BigUnsigned::fromDecimal(digits);
    if (power >= 0) {
        integer.multiplyByPowerOfFive(std::uint64_t(power));
        takeTopBits(integer, power, value);
        return value;
    }
    BigUnsigned divisor(1);
    divisor.multiplyByPowerOfFive(std::uint64_t(-power));
    // Scaled so that the quotient has at least 67 bits, enough for any format up to 64 bits.
    const std::size_t wanted = divisor.bitLength() + 67;
    const std::size_t scale = std::max(integer.bitLength(), wanted) - integer.bitLength();
    integer.shiftLeft(scale);
    const BigUnsigned quotient = BigUnsigned::quotient(integer, divisor, value.inexact);
    takeTopBits(quotient, power - std::int64_t(scale), value);
    return value;
}

RoundedBinary nearest(
    const BinaryFormat &format, bool negative, std::string_view digits, std::int64_t power)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return { negative, 0, 0 };
    digits.remove_prefix(first);
    const std::size_t last = digits.find_last_not_of('0');
    power += std::int64_t(digits.size() - 1 - last);
    digits = digits.substr(0, last + 1);

    // The value lies in [10^(magnitude - 1), 10^magnitude). Far outside the format's range
    // the answer is known without computing; a margin of one decade keeps this test safe.
    const std::int64_t magnitude = std::int64_t(digits.size()) + power;
    if (magnitude - 1 > floorLog10OfPowerOfTwo(format.maxExponent + 1) + 1)
        return { negative, 2 * format.maxExponent + 1, 0 };
    if (magnitude < floorLog10OfPowerOfTwo(format.minExponent - format.significandBits) - 1)
        return { negative, 0, 0 };
    return roundToFormat(format, exactBinary(negative, digits, power));
}

} // namespace

Extended nearestExtended(bool negative, std::string_view digits, std::int64_t powerOfTen)
{
    const RoundedBinary r = nearest(kExtendedFormat, negative, digits, powerOfTen);
    if (r.biasedExponent == Extended::kMaxBiasedExponent)
        return Extended::infinity(negative);
    return Extended::fromFields(r.negative, r.biasedExponent, r.significand);
}

double nearestDouble(bool negative, std::string_view digits, std::int64_t powerOfTen)
{
    const RoundedBinary r = nearest(kDoubleFormat, negative, digits, powerOfTen);
    // The binary64 layout: sign, 11 exponent bits, 52 fraction bits (the leading bit implied).
    const std::uint64_t bits = (std::uint64_t(negative ? 1 : 0) << 63)
        | (std::uint64_t(r.biasedExponent) << 52)
        | (r.significand & ((std::uint64_t(1) << 52) - 1));
    static_assert(sizeof(double) == sizeof bits);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace monit12
