// A 128-bit unsigned integer out of two 64-bit halves: the working width of the amounts'
// arithmetic, written with 64-bit operations only so that every compiler gives the same bits.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

namespace monit12 {

struct Uint128
{
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    constexpr bool isZero() const { return (high | low) == 0; }
    friend constexpr bool operator==(Uint128, Uint128) = default;
};

// Bits needed to write the value: 0 for zero, up to 128.
constexpr int bitLength(Uint128 v)
{
    return v.high != 0 ? 128 - std::countl_zero(v.high) : 64 - std::countl_zero(v.low);
}

constexpr Uint128 shiftLeft(Uint128 v, int bits) // 0 <= bits < 128
{
    if (bits == 0)
        return v;
    if (bits >= 64)
        return { v.low << (bits - 64), 0 };
    return { (v.high << bits) | (v.low >> (64 - bits)), v.low << bits };
}

constexpr Uint128 shiftRight(Uint128 v, int bits) // 0 <= bits < 128
{
    if (bits == 0)
        return v;
    if (bits >= 64)
        return { 0, v.high >> (bits - 64) };
    return { v.high >> bits, (v.low >> bits) | (v.high << (64 - bits)) };
}

// The bits below `bits` (0 <= bits <= 128).
constexpr Uint128 lowBits(Uint128 v, int bits)
{
    if (bits >= 128)
        return v;
    if (bits >= 64)
        return { bits == 64 ? 0 : v.high & ((std::uint64_t(1) << (bits - 64)) - 1), v.low };
    return { 0, bits == 0 ? 0 : v.low & ((std::uint64_t(1) << bits) - 1) };
}

constexpr bool bitAt(Uint128 v, int position) // 0 <= position < 128
{
    return position >= 64 ? (v.high >> (position - 64)) & 1 : (v.low >> position) & 1;
}

// Sum modulo 2^128; `carry` tells whether it wrapped.
constexpr Uint128 add(Uint128 a, Uint128 b, bool &carry)
{
    const std::uint64_t low = a.low + b.low;
    const std::uint64_t lowCarry = low < a.low ? 1 : 0;
    const std::uint64_t high = a.high + b.high;
    const std::uint64_t sum = high + lowCarry;
    carry = high < a.high || sum < high;
    return { sum, low };
}

constexpr Uint128 subtract(Uint128 a, Uint128 b) // a >= b
{
    const std::uint64_t borrow = a.low < b.low ? 1 : 0;
    return { a.high - b.high - borrow, a.low - b.low };
}

constexpr bool lessThan(Uint128 a, Uint128 b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// The full product of two 64-bit numbers, from four 32-bit partial products.
constexpr Uint128 multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xffffffffu, a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    return { p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
        (middle << 32) | (p00 & 0xffffffffu) };
}

// v / divisor for a divisor below 2^32, 32 bits at a time, and the remainder. The divisor may
// be a std::integral_constant: a divisor known at compile time is divided by multiplying.
template <typename Divisor>
constexpr Uint128 divideSmall(Uint128 v, Divisor divisor, std::uint64_t &remainder)
{
    const std::uint64_t parts[4]
        = { v.high >> 32, v.high & 0xffffffffu, v.low >> 32, v.low & 0xffffffffu };
    std::uint64_t quotient[4] {};
    remainder = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t current = (remainder << 32) | parts[i];
        quotient[i] = current / divisor;
        remainder = current % divisor;
    }
    return { (quotient[0] << 32) | quotient[1], (quotient[2] << 32) | quotient[3] };
}

// The odd part of 100, by which every amount read is divided.
using TwentyFive = std::integral_constant<std::uint64_t, 25>;

// v * factor for a factor below 2^32, when the product fits in 128 bits.
constexpr Uint128 multiplySmall(Uint128 v, std::uint32_t factor)
{
    const Uint128 low = multiply(v.low, factor);
    return { v.high * factor + low.high, low.low };
}

} // namespace monit12
