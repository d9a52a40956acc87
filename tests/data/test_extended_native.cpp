// The extended type held against x86-64's own long double, which has the same format and is
// rounded by the processor: random chains of amounts like the statement's figures, read from
// text, divided by 100, added and subtracted term by term, every intermediate compared bit for
// bit and in its 18-digit decimal form. Elsewhere there is nothing to compare with.
#include "data/cents_rounding.h"
#include "data/data_fields.h"
#include "data/decimal_to_binary.h"
#include "data/extended.h"
#include "data/plain_amount.h"
#include "data/scientific_digits.h"

#include "extended_literal.h"

#include <gtest/gtest.h>

#if defined(__x86_64__)
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>
#endif

namespace monit12 {
namespace {

#if defined(__x86_64__)

constexpr std::uint64_t kSeed = 20120101;
constexpr int kChains = 20000;
constexpr int kTermsPerChain = 18;
constexpr int kReportedMismatches = 10;

// An amount as the data file writes it: sign, digits and a power of ten.
struct Amount
{
    bool negative = false;
    std::string digits;
    std::int64_t power = 0;
};

class AmountSource
{
public:
    explicit AmountSource(std::uint64_t seed)
        : random_(seed)
    {
    }

    int below(int n) { return int(random_() % std::uint64_t(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }

    std::string digits(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += char('0' + below(10));
        return text;
    }

    // Mostly cents as the fields hold them, with deliberate half-cent ties and near ties,
    // long digit strings, far exponents at both ends of the range and beyond, values near
    // the top of double, and repeats of earlier terms so that chains cancel.
    Amount next(const std::vector<Amount> &earlier)
    {
        Amount a;
        a.negative = below(4) == 0;
        const int kind = below(1000); // per mille
        if (kind < 400) {
            a.digits = digits(between(1, 14));
        } else if (kind < 550) {
            a.digits = digits(between(2, 12));
            a.power = -between(1, 3);
        } else if (kind < 650) {
            a.digits = digits(between(1, 12)) + "5"; // half a cent
            a.power = -1;
        } else if (kind < 700) {
            a.digits = digits(between(1, 10)) + (below(2) ? "4999999999" : "5000000001");
            a.power = -10;
        } else if (kind < 750) {
            a.digits = digits(between(20, 40));
            a.power = between(-30, 10);
        } else if (kind < 842) {
            a.digits = digits(between(1, 6));
            a.power = between(-40, 40);
        } else if (kind < 846) {
            a.digits = digits(between(1, 5));
            a.power = between(4925, 4936);
        } else if (kind < 850) {
            a.digits = digits(between(1, 5));
            a.power = between(-4975, -4930);
        } else if (kind < 860) {
            a.digits = "1797693134862315" + digits(between(1, 4));
            a.power = 310 - std::int64_t(a.digits.size());
        } else if (!earlier.empty()) {
            a = earlier[std::size_t(below(int(earlier.size())))];
            a.negative = below(2) == 0;
        } else {
            a.digits = digits(between(1, 14));
        }
        return a;
    }

private:
    std::mt19937_64 random_;
};

// The field's text: plain digits, a decimal comma, or an exponent.
std::string fieldText(const Amount &a, AmountSource &source)
{
    const std::string sign = a.negative ? "-" : "";
    const std::int64_t length = std::int64_t(a.digits.size());
    if (a.power == 0)
        return sign + a.digits;
    if (a.power < 0 && -a.power <= length && source.below(2) == 0)
        return sign + a.digits.substr(0, std::size_t(length + a.power)) + ","
            + a.digits.substr(std::size_t(length + a.power));
    return sign + a.digits + "E" + std::to_string(a.power);
}

// The C library's correctly rounded reading, as the program read amounts before.
long double nativeReading(const Amount &a)
{
    const std::string text = (a.negative ? "-" : "") + a.digits + "e" + std::to_string(a.power);
    return std::strtold(text.c_str(), nullptr);
}

std::string nativeScientific(long double value)
{
    char text[64];
    const auto result = std::to_chars(
        text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 17);
    return std::string(text, result.ptr);
}

// The same layout from our digits: "d.ddddddddddddddddde+xx".
std::string ourScientific(Extended value)
{
    const ScientificDigits form = scientificDigits(value);
    std::string text(1, form.digits[0]);
    text += '.';
    text.append(form.digits.begin() + 1, form.digits.end());
    const int exponent = form.exponent < 0 ? -form.exponent : form.exponent;
    text += form.exponent < 0 ? "e-" : "e+";
    if (exponent < 10)
        text += '0';
    text += std::to_string(exponent);
    return text;
}

// The printed amount read back by the C++ library, beyond double's range nothing.
std::optional<double> nativePrintedEuros(Extended value)
{
    if (!value.isFinite())
        return std::nullopt;
    const std::string text = plainAmountText(value);
    double euros = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), euros);
    if (result.ec != std::errc())
        return std::nullopt;
    return euros;
}

class Comparison
{
public:
    void bits(const char *what, Extended ours, long double native, const std::string &context)
    {
        ++operations_;
        if (!ours.sameBits(Extended::fromNative(native)))
            mismatch(what,
                context + ": ours " + testing::PrintToString(ours) + ", native "
                    + testing::PrintToString(Extended::fromNative(native)));
    }

    void digits(Extended ours, const std::string &context)
    {
        if (!ours.isFinite())
            return;
        ++operations_;
        const std::string expected = nativeScientific(ours.toNative());
        const std::string actual = ourScientific(ours);
        if (actual != expected)
            mismatch("18 digits", context + ": ours " + actual + ", native " + expected);
    }

    void printedEuros(Extended ours, const std::string &context)
    {
        ++operations_;
        const std::optional<double> expected = nativePrintedEuros(ours);
        const std::optional<double> actual = monit12::printedEuros(ours);
        if (actual.has_value() != expected.has_value() || (actual && *actual != *expected))
            mismatch("printed euros", context + ": " + plainAmountText(ours));
    }

    void agree(bool same, const char *what, const std::string &context)
    {
        ++operations_;
        if (!same)
            mismatch(what, context);
    }

    // What the chains ran into, to show that the far cases were reached.
    void tally(Extended value)
    {
        if (value.isNaN())
            ++nans_;
        else if (value.isInfinite())
            ++infinities_;
        else if (value.isZero())
            ++zeros_;
        else if (value.biasedExponent() == 0)
            ++subnormals_;
    }
    std::string tallies() const
    {
        return std::to_string(infinities_) + " infinite, " + std::to_string(nans_) + " NaN, "
            + std::to_string(zeros_) + " zero, " + std::to_string(subnormals_) + " subnormal";
    }

    long long operations() const { return operations_; }
    long long mismatches() const { return mismatches_; }

private:
    void mismatch(const char *what, const std::string &detail)
    {
        if (++mismatches_ <= kReportedMismatches)
            ADD_FAILURE() << what << " differ: " << detail;
    }

    long long operations_ = 0;
    long long mismatches_ = 0;
    long long nans_ = 0;
    long long infinities_ = 0;
    long long zeros_ = 0;
    long long subnormals_ = 0;
};

TEST(ExtendedAgainstNative, RandomChainsOfAmounts)
{
    AmountSource source(kSeed);
    Comparison compare;
    for (int chain = 0; chain < kChains; ++chain) {
        std::vector<Amount> terms;
        Extended ours;
        long double native = 0;
        std::string context = "chain " + std::to_string(chain) + ":";
        for (int i = 0; i < kTermsPerChain; ++i) {
            const Amount amount = source.next(terms);
            terms.push_back(amount);
            const std::string text = fieldText(amount, source);
            context += " " + text;

            // Read as the file reader reads, or directly where the text overflows.
            const long double nativeRead = nativeReading(amount);
            const std::optional<Extended> parsed = parseNumber(text, ',');
            compare.agree(parsed.has_value() == std::isfinite(nativeRead), "overflow", context);
            const Extended read
                = parsed ? *parsed : nearestExtended(amount.negative, amount.digits, amount.power);
            compare.bits("reading", read, nativeRead, context);

            const Extended euros = read / Extended(100);
            const long double nativeEuros = nativeRead / 100.0L;
            compare.bits("division by 100", euros, nativeEuros, context);

            if (i == 0) {
                ours = euros;
                native = nativeEuros;
            } else if (source.below(3) == 0) {
                ours = ours + euros;
                native = native + nativeEuros;
                context += " (+)";
                compare.bits("sum", ours, native, context);
            } else {
                ours = ours - euros;
                native = native - nativeEuros;
                context += " (-)";
                compare.bits("difference", ours, native, context);
            }
            compare.digits(ours, context);
            compare.tally(euros);
            compare.tally(ours);
        }
        compare.printedEuros(ours, context);
    }
    std::cout << "[ extended ] " << kChains << " chains of " << kTermsPerChain << " terms, "
              << compare.operations() << " results compared with long double; amounts and "
              << "intermediates: " << compare.tallies() << "\n";
    EXPECT_EQ(compare.mismatches(), 0);
}

// Exact values whose 19th significant digit is a 5 with nothing after it: the 18-digit
// form must break the tie as the native conversion does.
TEST(ExtendedAgainstNative, TiesOfTheEighteenDigitForm)
{
    AmountSource source(kSeed + 1);
    Comparison compare;
    for (int i = 0; i < 20000; ++i) {
        Amount a;
        switch (i % 3) {
        case 0: // 19-digit integers below 2^63
            a.digits = std::to_string(source.between(1, 9)) + source.digits(17) + "5";
            break;
        case 1: // 18 integer digits and a half
            a.digits = std::to_string(source.between(1, 4)) + source.digits(17) + "5";
            a.power = -1;
            break;
        default: // 17 integer digits and a quarter or three
            a.digits = std::to_string(source.between(1, 9)) + source.digits(16)
                + (source.below(2) ? "25" : "75");
            a.power = -2;
            break;
        }
        const Extended ours = nearestExtended(false, a.digits, a.power);
        compare.bits("reading", ours, nativeReading(a), a.digits);
        compare.digits(ours, a.digits);
    }
    for (const Extended value : { 100000000000000000.5_x, 100000000000000001.5_x,
             20000000000000000050.0_x, 20000000000000000150.0_x }) {
        compare.digits(value, testing::PrintToString(value));
    }
    EXPECT_EQ(compare.mismatches(), 0);
}

TEST(ExtendedAgainstNative, NativeBitsRoundTrip)
{
    for (const long double value : { 0.0L, -0.0L, 1.0L, -0.01L, 1e4932L, 0x1p-16445L,
             std::numeric_limits<long double>::infinity(),
             std::numeric_limits<long double>::quiet_NaN() }) {
        const Extended ours = Extended::fromNative(value);
        const long double back = ours.toNative();
        EXPECT_EQ(std::memcmp(&back, &value, 10), 0);
        EXPECT_EQ(ours.signBit(), std::signbit(value));
        EXPECT_EQ(ours.isNaN(), std::isnan(value));
    }
}

#else

TEST(ExtendedAgainstNative, RandomChainsOfAmounts)
{
    GTEST_SKIP() << "no native extended format to compare with on this platform";
}

#endif

} // namespace
} // namespace monit12
