#include "data/scientific_digits.h"

#include "data/big_unsigned.h"
#include "data/decimal_exponents.h"
#include "data/uint128.h"

#include <algorithm>
#include <bit>

namespace monit12 {

namespace {

constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000;
constexpr std::uint64_t kTenTo19 = 10'000'000'000'000'000'000u;
constexpr int kKeptDigits = kScientificDigits + 1; // one more to decide the rounding

// The first 19 significant digits as an integer (leading digit first, so 10^18 <= digits <
// 10^19), the exponent of the leading digit, and whether anything nonzero follows them.
struct TruncatedDigits
{
    std::uint64_t digits = 0;
    std::int64_t exponent = 0;
    bool rest = false;
};

// Amounts of everyday size, m * 2^-k with 0 <= k <= 124: the integer part's digits, then the
// fraction's, each taken by multiplying the fraction by ten in 128 bits. Exact.
TruncatedDigits smallDigits(std::uint64_t m, int k)
{
    TruncatedDigits t;
    const std::uint64_t integer = k < 64 ? m >> k : 0;
    Uint128 fraction = lowBits({ 0, m }, k);
    int count = 0;
    if (integer != 0) {
        char text[20];
        int length = 0;
        for (std::uint64_t rest = integer; rest != 0; rest /= 10)
            text[length++] = char(rest % 10);
        t.exponent = length - 1;
        for (int i = length - 1; i >= 0; --i) {
            if (count < kKeptDigits) {
                t.digits = t.digits * 10 + std::uint64_t(text[i]);
                ++count;
            } else {
                t.rest = t.rest || text[i] != 0;
            }
        }
    } else {
        t.exponent = -1;
    }
    while (count < kKeptDigits) {
        fraction = multiplySmall(fraction, 10);
        const std::uint64_t digit = shiftRight(fraction, k).low;
        fraction = lowBits(fraction, k);
        if (t.digits == 0 && digit == 0) {
            --t.exponent; // a zero before the first significant digit
            continue;
        }
        t.digits = t.digits * 10 + digit;
        ++count;
    }
    t.rest = t.rest || !fraction.isZero();
    return t;
}

// Any finite nonzero m * 2^e: floor(value / 10^j) with big integers, j chosen so that 19
// digits remain. Slow for far exponents, but exact.
TruncatedDigits bigDigits(std::uint64_t m, std::int64_t e)
{
    const std::int64_t leadingBit = e + 63 - std::countl_zero(m);
    // The leading digit's exponent is this or one more.
    std::int64_t exponent = floorLog10OfPowerOfTwo(leadingBit);
    for (;;) {
        const std::int64_t j = exponent - (kKeptDigits - 1);
        // m * 2^e / 10^j = m * 5^-j * 2^(e-j), each negative power going to the denominator.
        BigUnsigned value(m);
        if (j < 0)
            value.multiplyByPowerOfFive(std::uint64_t(-j));
        const std::int64_t twos = e - j;
        if (twos > 0)
            value.shiftLeft(std::size_t(twos));
        bool rest = false;
        if (j > 0) {
            BigUnsigned divisor(1);
            divisor.multiplyByPowerOfFive(std::uint64_t(j));
            value = BigUnsigned::quotient(value, divisor, rest);
        }
        if (twos < 0)
            rest = value.shiftRight(std::size_t(-twos)) || rest;
        if (value.compare(BigUnsigned(kTenTo18)) < 0) {
            --exponent; // fewer digits than thought: once more, one decade lower
            continue;
        }
        while (value.compare(BigUnsigned(kTenTo19)) >= 0) {
            rest = value.divide(10) != 0 || rest;
            ++exponent;
        }
        return { value.bitsFrom(0), exponent, rest };
    }
}

} // namespace

ScientificDigits scientificDigits(Extended value)
{
    ScientificDigits form;
    form.digits.fill('0');
    if (value.isZero())
        return form;
    const std::uint64_t m = value.significand();
    const std::int64_t e = std::int64_t(std::max(value.biasedExponent(), 1)) - Extended::kBias - 63;
    const TruncatedDigits t = e <= 0 && e >= -124 ? smallDigits(m, int(-e)) : bigDigits(m, e);

    // Round the 19 digits to 18, half to even on the exact remainder.
    std::uint64_t kept = t.digits / 10;
    const std::uint64_t next = t.digits % 10;
    std::int64_t exponent = t.exponent;
    if (next > 5 || (next == 5 && (t.rest || (kept & 1) != 0)))
        ++kept;
    if (kept == kTenTo18) {
        kept /= 10;
        ++exponent;
    }
    for (int i = kScientificDigits - 1; i >= 0; --i, kept /= 10)
        form.digits[std::size_t(i)] = char('0' + kept % 10);
    form.exponent = int(exponent);
    return form;
}

} // namespace monit12
