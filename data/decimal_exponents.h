// Where a power of two lies among the powers of ten, in integer arithmetic.
#pragma once

#include <cstdint>

namespace monit12 {

// floor(n * log10(2)), exact for |n| up to 20000 at least (every exponent of the formats in
// use): log10(2) * 2^41 rounded down, the product shifted back.
constexpr std::int64_t floorLog10OfPowerOfTwo(std::int64_t n)
{
    return (n * 661971961083) >> 41;
}

static_assert(floorLog10OfPowerOfTwo(10) == 3 && floorLog10OfPowerOfTwo(-1) == -1);
static_assert(floorLog10OfPowerOfTwo(16384) == 4932 && floorLog10OfPowerOfTwo(-16446) == -4951);

} // namespace monit12
