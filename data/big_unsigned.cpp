/*
 * Arbitrary-precision unsigned arithmetic on 32-bit limbs, least significant first, kept trimmed
 * so that zero is the empty vector and a longer vector is always the larger value. Values are
 * built from decimal digits through repeated multiplyAdd, scaled by powers of five and by shifts,
 * then compared, divided, or read back as 64-bit windows plus a flag for any bits below. Each
 * mutating method ends in trim or cannot leave a zero top limb, and compare, bitLength and isZero
 * rely on that.
 */
#include "data/big_unsigned.h"

#include <algorithm>
#include <bit>

namespace monit12 {

namespace {

// One limb's radix, 2^32; quotient uses it to tell whether a digit estimate no longer fits a limb.
constexpr std::uint64_t kLimbBase = std::uint64_t(1) << 32;
constexpr std::uint32_t kFivePower13 = 1220703125; // the largest power of five below 2^32

// Far exponents start from a table of 5^64, 5^128, ... 5^4992, made once at the first far
// exponent (some 56 KB): every exponent of the extended format then costs one long
// multiplication and at most five passes by 5^13, where it would cost hundreds of passes.
constexpr unsigned kTableStep = 64;
constexpr std::size_t kTableSize = 78; // up to 5^4992, beyond the smallest subnormal's 5^4951

const std::vector<BigUnsigned> &tabledPowersOfFive()
{
    // Built once, on first use; entry k holds 5^(64*(k+1)), so entry 0 is 5^64 and entry 77 is
    // 5^4992.
    static const std::vector<BigUnsigned> table = [] {
        BigUnsigned step(1); // 5^64, in passes below the table's reach
        // Exponent 32 stays below kTableStep, so this call does not re-enter the table while the
        // table is being built.
        step.multiplyByPowerOfFive(kTableStep / 2);
        step = BigUnsigned::product(step, step);
        std::vector<BigUnsigned> powers { step };
        while (powers.size() < kTableSize)
            powers.push_back(BigUnsigned::product(powers.back(), step));
        return powers;
    }();
    return table;
}

} // namespace

BigUnsigned::BigUnsigned(std::uint64_t value)
{
    // Zero keeps no limbs and a value below 2^32 gets one limb, so 7 is {7} and 2^32 is {0, 1}.
    if (value != 0)
        limbs_.push_back(std::uint32_t(value));
    if (value >> 32 != 0)
        limbs_.push_back(std::uint32_t(value >> 32));
}

BigUnsigned BigUnsigned::fromDecimal(std::string_view digits)
{
    BigUnsigned value;
    // Nine digits at a time: 10^9 is below 2^32.
    std::size_t i = 0;
    while (i < digits.size()) {
        // The last chunk may be shorter: 12 digits take 9 in the first pass (factor 10^9) and 3 in
        // the second (factor 1000).
        const std::size_t chunk = std::min<std::size_t>(9, digits.size() - i);
        std::uint32_t factor = 1;
        std::uint32_t addend = 0;
        for (std::size_t k = 0; k < chunk; ++k, ++i) {
            factor *= 10;
            addend = addend * 10 + std::uint32_t(digits[i] - '0');
        }
        value.multiplyAdd(factor, addend);
    }
    return value;
}

std::size_t BigUnsigned::bitLength() const
{
    if (limbs_.empty())
        return 0;
    // Example: a single limb holding 5 has 29 leading zeros, giving 32 - 29 = 3.
    return 32 * limbs_.size() - std::size_t(std::countl_zero(limbs_.back()));
}

void BigUnsigned::multiplyAdd(std::uint32_t factor, std::uint32_t addend)
{
    // The hot loop of far exponents: plain indexing, which stays fast in unoptimised builds.
    std::uint64_t carry = addend;
    std::uint32_t *limb = limbs_.data();
    for (std::size_t i = 0, n = limbs_.size(); i < n; ++i) {
        const std::uint64_t product = std::uint64_t(limb[i]) * factor + carry;
        limb[i] = std::uint32_t(product);
        carry = product >> 32;
    }
    // Because carry starts at the addend, an empty (zero) value times anything plus the addend
    // becomes {addend} through this push.
    if (carry != 0)
        limbs_.push_back(std::uint32_t(carry));
    trim();
}

void BigUnsigned::multiplyByPowerOfFive(std::uint64_t exponent)
{
    // A zero stays zero, so the table is never built for it; exponents below 64 take only the 5^13
    // passes.
    if (exponent >= kTableStep && !isZero()) {
        const std::vector<BigUnsigned> &table = tabledPowersOfFive();
        // Exponents of 4992 or more take the top entry repeatedly. Example: 5000 multiplies by
        // 5^4992, leaving 8, which skips the next step and ends in one multiplyAdd by 5^8.
        for (; exponent >= kTableStep * kTableSize; exponent -= kTableStep * kTableSize)
            *this = product(*this, table.back());
        // Example: 200 picks entry 200/64 - 1 = 2, which is 5^192, leaving 200 % 64 = 8.
        if (exponent >= kTableStep)
            *this = product(*this, table[exponent / kTableStep - 1]);
        exponent %= kTableStep;
    }
    for (; exponent >= 13; exponent -= 13)
        multiplyAdd(kFivePower13);
    // The remaining exponent is below 13, and 5^12 fits a limb; when the exponent is 0 the factor
    // is 1 and the call only trims.
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent)
        rest *= 5;
    multiplyAdd(rest);
}

void BigUnsigned::shiftLeft(std::size_t bits)
{
    if (limbs_.empty() || bits == 0)
        return;
    const std::size_t limbShift = bits / 32;
    const unsigned bitShift = unsigned(bits % 32);
    // Bits pushed out of each limb carry into the next limb up; only a nonzero final carry becomes
    // a new top limb, so no zero limb lands on top.
    if (bitShift != 0) {
        std::uint32_t carry = 0;
        for (std::uint32_t &limb : limbs_) {
            const std::uint32_t next = limb >> (32 - bitShift);
            limb = (limb << bitShift) | carry;
            carry = next;
        }
        if (carry != 0)
            limbs_.push_back(carry);
    }
    // Whole-limb moves come last, as zero limbs at the bottom. Example: 40 bits shifts each limb
    // by 8, then inserts one zero limb.
    limbs_.insert(limbs_.begin(), limbShift, 0);
}

bool BigUnsigned::shiftRight(std::size_t bits)
{
    // Checked before any limb is dropped, since the bits it inspects are the ones about to go.
    const bool lost = anyBitBelow(bits);
    const std::size_t limbShift = bits / 32;
    // Shifting out every limb leaves zero.
    if (limbShift >= limbs_.size()) {
        limbs_.clear();
        return lost;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + std::ptrdiff_t(limbShift));
    const unsigned bitShift = unsigned(bits % 32);
    if (bitShift != 0) {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            // Each limb takes its high bits from the limb above it. The top limb takes zeros and
            // may become zero, which trim removes.
            const std::uint32_t above = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
            limbs_[i] = (limbs_[i] >> bitShift) | (above << (32 - bitShift));
        }
    }
    trim();
    return lost;
}

std::uint32_t BigUnsigned::divide(std::uint32_t divisor)
{
    std::uint64_t remainder = 0;
    // The work runs from the top limb down. The remainder stays below the divisor, so each partial
    // quotient fits in 32 bits.
    for (auto it = limbs_.rbegin(); it != limbs_.rend(); ++it) {
        const std::uint64_t current = (remainder << 32) | *it;
        *it = std::uint32_t(current / divisor);
        remainder = current % divisor;
    }
    trim();
    return std::uint32_t(remainder);
}

BigUnsigned BigUnsigned::product(const BigUnsigned &a, const BigUnsigned &b)
{
    BigUnsigned result;
    // A zero operand returns the empty value without allocating.
    if (a.isZero() || b.isZero())
        return result;
    const std::size_t na = a.limbs_.size();
    const std::size_t nb = b.limbs_.size();
    // The product of na and nb limbs needs at most na + nb limbs.
    result.limbs_.assign(na + nb, 0);
    const std::uint32_t *x = a.limbs_.data();
    const std::uint32_t *y = b.limbs_.data();
    std::uint32_t *r = result.limbs_.data();
    for (std::size_t i = 0; i < na; ++i) {
        // (2^32 - 1)^2 + 2 * (2^32 - 1) is 2^64 - 1: the sum never overflows.
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < nb; ++j) {
            const std::uint64_t t = std::uint64_t(x[i]) * y[j] + r[i + j] + carry;
            r[i + j] = std::uint32_t(t);
            carry = t >> 32;
        }
        // Earlier rows never wrote this slot, so it is set rather than added to.
        r[i + nb] = std::uint32_t(carry);
    }
    result.trim();
    return result;
}

int BigUnsigned::compare(const BigUnsigned &other) const
{
    // With trimmed limbs, a larger count means a larger value.
    if (limbs_.size() != other.limbs_.size())
        return limbs_.size() < other.limbs_.size() ? -1 : 1;
    for (std::size_t i = limbs_.size(); i-- > 0;)
        if (limbs_[i] != other.limbs_[i])
            return limbs_[i] < other.limbs_[i] ? -1 : 1;
    return 0;
}

std::uint64_t BigUnsigned::bitsFrom(std::size_t from) const
{
    // Up to three limbs hold the 64 bits.
    const std::size_t first = from / 32;
    // Example: from 40 reads limbs 1 to 3 and shifts right by 8; limbs beyond the top read as
    // zero.
    const unsigned offset = unsigned(from % 32);
    auto limb = [&](std::size_t i) -> std::uint64_t { return i < limbs_.size() ? limbs_[i] : 0; };
    const std::uint64_t low = limb(first) | (limb(first + 1) << 32);
    if (offset == 0)
        return low;
    return (low >> offset) | (limb(first + 2) << (64 - offset));
}

bool BigUnsigned::anyBitBelow(std::size_t position) const
{
    // Example: position 40 tests all of limb 0, then the low 8 bits of limb 1; positions past the
    // top stop at the last limb.
    const std::size_t whole = std::min(position / 32, limbs_.size());
    for (std::size_t i = 0; i < whole; ++i)
        if (limbs_[i] != 0)
            return true;
    const unsigned rest = unsigned(position % 32);
    return whole < limbs_.size() && rest != 0 && (limbs_[whole] & ((1u << rest) - 1)) != 0;
}

// Long division with 32-bit digits, each quotient digit estimated from the leading digits
// and corrected at most twice (the classic algorithm for schoolbook division).
BigUnsigned BigUnsigned::quotient(
    const BigUnsigned &numerator, const BigUnsigned &denominator, bool &inexact)
{
    // The quotient is zero, and it is inexact unless the numerator is zero too.
    if (numerator.compare(denominator) < 0) {
        inexact = !numerator.isZero();
        return {};
    }
    // A one-limb denominator takes the short division; any remainder makes the result inexact.
    if (denominator.limbs_.size() == 1) {
        BigUnsigned q = numerator;
        inexact = q.divide(denominator.limbs_[0]) != 0;
        return q;
    }
    const std::size_t n = denominator.limbs_.size();
    const std::size_t m = numerator.limbs_.size() - n;
    // Normalised so that the divisor's top digit has its top bit set.
    const unsigned shift = unsigned(std::countl_zero(denominator.limbs_.back()));
    BigUnsigned v = denominator;
    v.shiftLeft(shift);
    BigUnsigned u = numerator;
    u.shiftLeft(shift);
    std::vector<std::uint32_t> &un = u.limbs_;
    // One limb above the numerator's top gives every step a two-limb top to divide.
    un.resize(m + n + 1, 0);
    const std::vector<std::uint32_t> &vn = v.limbs_;

    BigUnsigned q;
    q.limbs_.assign(m + 1, 0);
    for (std::size_t j = m + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t(un[j + n]) << 32) | un[j + n - 1];
        // This estimate from the top limbs may exceed the true digit; the loop and the add-back
        // below bring it down.
        std::uint64_t qhat = top / vn[n - 1];
        std::uint64_t rhat = top % vn[n - 1];
        // The estimate is refined with the divisor's second limb. Once rhat reaches a full limb
        // the test can no longer hold, so the loop stops.
        while (qhat >= kLimbBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= kLimbBase)
                break;
        }
        // un[j..j+n] -= qhat * vn, with the borrow carried as a signed amount.
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t product = qhat * vn[i];
            const std::int64_t t
                = std::int64_t(un[i + j]) - borrow - std::int64_t(product & 0xffffffffu);
            un[i + j] = std::uint32_t(std::uint64_t(t));
            borrow = std::int64_t(product >> 32) - (t >> 32);
        }
        // A negative top means qhat times the divisor exceeded this part of the numerator.
        const std::int64_t t = std::int64_t(un[j + n]) - borrow;
        un[j + n] = std::uint32_t(std::uint64_t(t));
        if (t < 0) {
            // The estimate was one too large: add the divisor back.
            --qhat;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint64_t sum = std::uint64_t(un[i + j]) + vn[i] + carry;
                un[i + j] = std::uint32_t(sum);
                carry = sum >> 32;
            }
            un[j + n] = std::uint32_t(un[j + n] + carry);
        }
        q.limbs_[j] = std::uint32_t(qhat);
    }
    // The (scaled) remainder sits in the low n limbs, and any nonzero limb means a remainder was
    // left.
    inexact = std::any_of(
        un.begin(), un.begin() + std::ptrdiff_t(n), [](std::uint32_t d) { return d != 0; });
    q.trim();
    return q;
}

// Restores the rule that there is no zero limb on top, which compare and isZero depend on.
void BigUnsigned::trim()
{
    while (!limbs_.empty() && limbs_.back() == 0)
        limbs_.pop_back();
}

} // namespace monit12
