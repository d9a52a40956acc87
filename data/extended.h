// The number every amount is computed in: the 80-bit extended format, with a sign, a 15-bit
// exponent (bias 16383) and a 64-bit significand whose leading bit is explicit. Sums,
// differences and quotients are rounded to the nearest such number, ties to the even
// significand, with gradual underflow and overflow to infinity, so a chain of amounts gives
// the same bits on every platform, whatever its own long double is.
#pragma once

#include <compare>
#include <cstdint>

namespace monit12 {

class Extended
{
public:
    static constexpr int kBias = 16383;
    static constexpr int kMaxBiasedExponent = 0x7fff; // infinities and NaNs
    static constexpr std::uint64_t kLeadingBit = std::uint64_t(1) << 63;

    constexpr Extended() = default; // +0
    // Exact: every 64-bit integer fits in the significand.
    explicit Extended(std::int64_t integer);

    // The fields as they stand; a normal number has the leading bit set, a subnormal (biased
    // exponent 0) has it clear.
    static constexpr Extended fromFields(
        bool negative, int biasedExponent, std::uint64_t significand)
    {
        Extended x;
        x.signExponent_ = std::uint16_t((negative ? 0x8000 : 0) | (biasedExponent & 0x7fff));
        x.significand_ = significand;
        return x;
    }
    static constexpr Extended infinity(bool negative = false)
    {
        return fromFields(negative, kMaxBiasedExponent, kLeadingBit);
    }
    static constexpr Extended quietNaN()
    {
        return fromFields(false, kMaxBiasedExponent, kQuietBits);
    }
    static constexpr Extended largestFinite()
    {
        return fromFields(false, kMaxBiasedExponent - 1, ~std::uint64_t(0));
    }

    constexpr bool signBit() const { return (signExponent_ & 0x8000) != 0; }
    constexpr int biasedExponent() const { return signExponent_ & 0x7fff; }
    constexpr std::uint64_t significand() const { return significand_; }

    constexpr bool isNaN() const
    {
        return biasedExponent() == kMaxBiasedExponent && significand_ != kLeadingBit;
    }
    constexpr bool isInfinite() const
    {
        return biasedExponent() == kMaxBiasedExponent && significand_ == kLeadingBit;
    }
    constexpr bool isFinite() const { return biasedExponent() != kMaxBiasedExponent; }
    constexpr bool isZero() const { return isFinite() && significand_ == 0; }

    // Exact, NaN included: only the sign changes.
    constexpr Extended operator-() const
    {
        Extended x = *this;
        x.signExponent_ ^= 0x8000;
        return x;
    }

    friend Extended operator+(Extended a, Extended b);
    friend Extended operator-(Extended a, Extended b);
    friend Extended operator/(Extended a, Extended b);

    // Numeric comparison: +0 equals -0, a NaN equals nothing and is unordered.
    friend bool operator==(Extended a, Extended b);
    friend std::partial_ordering operator<=>(Extended a, Extended b);

    // The same bits, sign and NaN payload included.
    constexpr bool sameBits(Extended other) const
    {
        return signExponent_ == other.signExponent_ && significand_ == other.significand_;
    }

#if defined(__x86_64__)
    // The native long double of x86-64 has this very layout; for checking one against the other.
    static Extended fromNative(long double value);
    long double toNative() const;
#endif

private:
    static constexpr std::uint64_t kQuietBits = kLeadingBit | (std::uint64_t(1) << 62);

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

} // namespace monit12
