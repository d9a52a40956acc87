// The extended number type at its edges. Expected fields come from exact rational arithmetic
// rounded to 64 bits (and agree with x86-64's own long double).
#include "data/decimal_to_binary.h"
#include "data/extended.h"
#include "data/scientific_digits.h"

#include "extended_literal.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace monit12 {
namespace {

using test::PrintTo;

constexpr std::uint64_t kLead = Extended::kLeadingBit;

constexpr Extended fields(bool negative, int biasedExponent, std::uint64_t significand)
{
    return Extended::fromFields(negative, biasedExponent, significand);
}

constexpr Extended kPlusZero = fields(false, 0, 0);
constexpr Extended kMinusZero = fields(true, 0, 0);
constexpr Extended kOne = fields(false, 0x3fff, kLead);
constexpr Extended kTwo = fields(false, 0x4000, kLead);
constexpr Extended kHalf = fields(false, 0x3ffe, kLead);
constexpr Extended kSmallestSubnormal = fields(false, 0, 1);
constexpr Extended kLargestSubnormal = fields(false, 0, kLead - 1);
constexpr Extended kSmallestNormal = fields(false, 1, kLead);
constexpr Extended kLargest = Extended::largestFinite();
constexpr Extended kInfinity = Extended::infinity();
// What an invalid operation gives: the negative quiet NaN with the two top bits set.
constexpr Extended kIndefinite = fields(true, 0x7fff, 0xc000000000000000);
// Half and a quarter of the largest number's last place, 2^16320.
constexpr Extended kHalfUlpOfLargest = fields(false, 16383 + 16319, kLead);
constexpr Extended kQuarterUlpOfLargest = fields(false, 16383 + 16318, kLead);

struct ArithmeticCase
{
    const char *name;
    Extended a;
    char operation;
    Extended b;
    Extended expected; // compared bit for bit, the sign of a zero included
};

class ExtendedArithmetic : public testing::TestWithParam<ArithmeticCase>
{
};

TEST_P(ExtendedArithmetic, GivesTheCorrectlyRoundedBits)
{
    const ArithmeticCase &c = GetParam();
    const Extended result = c.operation == '+' ? c.a + c.b
        : c.operation == '-'                   ? c.a - c.b
                                               : c.a / c.b;
    EXPECT_TRUE(result.sameBits(c.expected)) << testing::PrintToString(result);
}

INSTANTIATE_TEST_SUITE_P(Sums, ExtendedArithmetic,
    testing::Values(
        // 2^63 + 1/2 lies halfway between 2^63 and 2^63 + 1: the even significand wins.
        ArithmeticCase { "TieAtThe64thBitStaysEven", 0x1p63_x, '+', 0x1p-1_x, 0x1p63_x },
        ArithmeticCase { "TieFromAnOddSignificandGoesUp", 0x1.0000000000000002p63_x, '+', 0x1p-1_x,
            0x1.0000000000000004p63_x },
        ArithmeticCase { "JustAboveTheTieGoesUp", 0x1p63_x, '+', 0x1.000000000000002p-1_x,
            0x1.0000000000000002p63_x },
        ArithmeticCase {
            "CarryOutOfTheSignificand", 0x1.fffffffffffffffep63_x, '+', 0x1p-1_x, 0x1p64_x },
        // 1 - 3*2^-66 is nearer 1 - 2^-64 than 1; the lost bits must borrow.
        ArithmeticCase { "SubtractionBorrowsFromLostBits", kOne, '-', 0x1.8p-65_x,
            fields(false, 0x3ffe, ~std::uint64_t(0)) },
        ArithmeticCase { "HalfAnUlpBelowOneTiesToOne", kOne, '-', 0x1p-65_x, kOne },
        ArithmeticCase { "FarSmallerTermIsLost", kOne, '+', kSmallestSubnormal, kOne },
        ArithmeticCase { "ExactCancellationIsPlusZero", 0.3_x, '-', 0.3_x, kPlusZero },
        ArithmeticCase { "NegativeCancellationIsPlusZero", -0.3_x, '+', 0.3_x, kPlusZero },
        ArithmeticCase { "MinusZeroPlusMinusZero", kMinusZero, '+', kMinusZero, kMinusZero },
        ArithmeticCase { "MinusZeroMinusPlusZero", kMinusZero, '-', kPlusZero, kMinusZero },
        ArithmeticCase { "PlusZeroMinusPlusZero", kPlusZero, '-', kPlusZero, kPlusZero },
        ArithmeticCase { "MinusZeroPlusPlusZero", kMinusZero, '+', kPlusZero, kPlusZero },
        ArithmeticCase {
            "ZeroKeepsTheOtherTerm", kMinusZero, '+', kLargestSubnormal, kLargestSubnormal },
        ArithmeticCase { "SubnormalsAddUpToTheSmallestNormal", kLargestSubnormal, '+',
            kSmallestSubnormal, kSmallestNormal },
        ArithmeticCase { "SmallestNormalLessTheLeastStepIsSubnormal", kSmallestNormal, '-',
            kSmallestSubnormal, kLargestSubnormal },
        ArithmeticCase { "LargestTwiceOverflows", kLargest, '+', kLargest, kInfinity },
        ArithmeticCase { "NegativeOverflow", -kLargest, '-', kLargest, -kInfinity },
        // The largest significand is odd: half its last place rounds up, out of range.
        ArithmeticCase {
            "HalfAnUlpAboveTheLargestOverflows", kLargest, '+', kHalfUlpOfLargest, kInfinity },
        ArithmeticCase {
            "AQuarterUlpAboveTheLargestStays", kLargest, '+', kQuarterUlpOfLargest, kLargest },
        ArithmeticCase { "InfinityMinusInfinityIsInvalid", kInfinity, '-', kInfinity, kIndefinite },
        ArithmeticCase { "InfinityAbsorbsTheLargest", -kInfinity, '+', kLargest, -kInfinity },
        ArithmeticCase {
            "NaNPassesThrough", Extended::quietNaN(), '-', kOne, Extended::quietNaN() }),
    test::rowName<ArithmeticCase>);

INSTANTIATE_TEST_SUITE_P(Quotients, ExtendedArithmetic,
    testing::Values(ArithmeticCase { "OneHundredth", kOne, '/', Extended(100),
                        fields(false, 0x3ff8, 0xa3d70a3d70a3d70a) },
        ArithmeticCase { "TenThirds", Extended(10), '/', Extended(3),
            fields(false, 0x4000, 0xd555555555555555) },
        // Divisors whose significand has more than 32 significant bits take the long route.
        ArithmeticCase { "WideDivisor", kOne, '/', 0x1.fffffffffffffffep63_x,
            fields(false, 0x3fbf, 0x8000000000000001) },
        ArithmeticCase { "WideDivisorNearOne", 0x1.fffffffffffffffep63_x, '/',
            0x1.fffffffffffffffap63_x, fields(false, 0x3fff, 0x8000000000000001) },
        ArithmeticCase { "SmallestNormalHalvedIsSubnormal", kSmallestNormal, '/', kTwo,
            fields(false, 0, kLead >> 1) },
        ArithmeticCase {
            "SmallestSubnormalHalvedTiesToZero", kSmallestSubnormal, '/', kTwo, kPlusZero },
        ArithmeticCase {
            "ThreeLeastStepsHalvedTieToEven", fields(false, 0, 3), '/', kTwo, fields(false, 0, 2) },
        ArithmeticCase { "QuotientOverflows", kLargest, '/', kHalf, kInfinity },
        ArithmeticCase { "ByZero", -kOne, '/', kPlusZero, -kInfinity },
        ArithmeticCase { "ByMinusZero", kOne, '/', kMinusZero, -kInfinity },
        ArithmeticCase { "ZeroByZeroIsInvalid", kPlusZero, '/', kPlusZero, kIndefinite },
        ArithmeticCase { "ByInfinity", kOne, '/', -kInfinity, kMinusZero }),
    test::rowName<ArithmeticCase>);

struct DecimalCase
{
    const char *name;
    bool negative;
    std::string digits;
    std::int64_t power;
    Extended expected;
};

class NearestExtended : public testing::TestWithParam<DecimalCase>
{
};

TEST_P(NearestExtended, IsTheCorrectlyRoundedValue)
{
    const DecimalCase &c = GetParam();
    const Extended result = nearestExtended(c.negative, c.digits, c.power);
    EXPECT_TRUE(result.sameBits(c.expected)) << testing::PrintToString(result);
}

INSTANTIATE_TEST_SUITE_P(Decimals, NearestExtended,
    testing::Values(DecimalCase { "OneTenth", false, "1", -1, 0x1.999999999999999ap-4_x },
        // 2^65 + 2 and 2^65 + 6 lie halfway between neighbours four apart.
        DecimalCase { "TieAtThe64thBitStaysEven", false, "36893488147419103234", 0, 0x1p65_x },
        DecimalCase { "TieFromAnOddSignificandGoesUp", false, "36893488147419103238", 0,
            0x1.0000000000000004p65_x },
        DecimalCase { "LeadingAndTrailingZeros", true, "000500", -3, -0.5_x },
        DecimalCase { "NoDigitsIsZero", false, "", 0, kPlusZero },
        DecimalCase { "ZerosKeepTheirSign", true, "000", 7, kMinusZero },
        DecimalCase { "LargestFastPowerAbove", false, "123456789", 27,
            fields(false, 0x4073, 0xbe371dfe66cc9296) },
        DecimalCase { "FirstExactPowerAbove", false, "123456789", 28,
            fields(false, 0x4076, 0xedc4e57e007fb73c) },
        DecimalCase { "LargestFastPowerBelow", false, "987654321", -13,
            fields(false, 0x3ff1, 0xcf2049a0854ac3b0) },
        DecimalCase { "FirstExactPowerBelow", false, "987654321", -14,
            fields(false, 0x3fee, 0xa5b36e1a043bcfc0) },
        DecimalCase { "TwentyDigits", false, "30000000000000000001", -20,
            fields(false, 0x3ffd, 0x999999999999999a) },
        DecimalCase { "NineteenDigitsFarBelowOne", false, "1234567890123456789", -30,
            fields(false, 0x3fd7, 0xadbffef492b3a45b) },
        DecimalCase { "TenToThe4932", false, "1", 4932, fields(false, 0x7ffe, 0xd72cb2a95c7ef6cd) },
        DecimalCase { "Largest", false, "118973149535723176502", 4912, kLargest },
        // Around the midpoint between the largest number and 2^16384.
        DecimalCase {
            "JustBelowTheOverflowMidpoint", false, "118973149535723176505351158", 4906, kLargest },
        DecimalCase {
            "JustAboveTheOverflowMidpoint", true, "118973149535723176505351159", 4906, -kInfinity },
        DecimalCase { "TenToThe4933Overflows", false, "1", 4933, kInfinity },
        DecimalCase { "HugeExponentOverflows", true, "7", 1'000'000'000'000, -kInfinity },
        DecimalCase {
            "SmallestSubnormal", false, "36451995318824746025", -4970, kSmallestSubnormal },
        // Around half the smallest subnormal, 1.8225997659412373012642...e-4951.
        DecimalCase {
            "JustBelowHalfTheSmallestSubnormal", false, "182259976594123730126", -4971, kPlusZero },
        DecimalCase { "JustAboveHalfTheSmallestSubnormal", false, "182259976594123730127", -4971,
            kSmallestSubnormal },
        DecimalCase { "FarBelowIsMinusZero", true, "1", -5000, kMinusZero },
        DecimalCase { "SmallestNormal", false, "33621031431120935062627", -4954, kSmallestNormal }),
    test::rowName<DecimalCase>);

struct DigitsCase
{
    const char *name;
    Extended value;
    std::string digits;
    int exponent;
};

class ScientificForm : public testing::TestWithParam<DigitsCase>
{
};

TEST_P(ScientificForm, HasEighteenCorrectlyRoundedDigits)
{
    const DigitsCase &c = GetParam();
    const ScientificDigits form = scientificDigits(c.value);
    EXPECT_EQ(std::string(form.digits.begin(), form.digits.end()), c.digits);
    EXPECT_EQ(form.exponent, c.exponent);
}

INSTANTIATE_TEST_SUITE_P(Values, ScientificForm,
    testing::Values(DigitsCase { "Zero", kPlusZero, "000000000000000000", 0 },
        DigitsCase { "MinusZero", kMinusZero, "000000000000000000", 0 },
        DigitsCase { "SignIgnored", -kOne, "100000000000000000", 0 },
        DigitsCase {
            "OneTenth", fields(false, 0x3ffb, 0xcccccccccccccccd), "100000000000000000", -1 },
        DigitsCase { "Cents", fields(false, 0x4013, 0x96b43f1eb851eb85), "123456789000000000", 6 },
        // Exact values whose 19th digit is a 5 with nothing after it: ties to the even digit.
        DigitsCase {
            "TieStaysEven", fields(false, 0x4037, 0xb1a2bc2ec5000040), "100000000000000000", 17 },
        DigitsCase { "TieFromAnOddDigitGoesUp", fields(false, 0x4037, 0xb1a2bc2ec50000c0),
            "100000000000000002", 17 },
        DigitsCase { "IntegerTieStaysEven", fields(false, 0x403a, 0xde0b6b3a76400050),
            "100000000000000000", 18 },
        DigitsCase { "TieBeyond2To64StaysEven", fields(false, 0x403f, 0x8ac7230489e80019),
            "200000000000000000", 19 },
        DigitsCase { "TieBeyond2To64GoesUp", fields(false, 0x403f, 0x8ac7230489e8004b),
            "200000000000000002", 19 },
        DigitsCase { "TwoTo64", 0x1p64_x, "184467440737095516", 19 },
        DigitsCase { "ResidueOfCents", 0x1p-68_x, "338813178901720136", -21 },
        DigitsCase {
            "TenToThe4932", fields(false, 0x7ffe, 0xd72cb2a95c7ef6cd), "100000000000000000", 4932 },
        DigitsCase { "Largest", kLargest, "118973149535723177", 4932 },
        DigitsCase { "SmallestNormal", kSmallestNormal, "336210314311209351", -4932 },
        DigitsCase { "SmallestSubnormal", kSmallestSubnormal, "364519953188247460", -4951 }),
    test::rowName<DigitsCase>);

struct OrderCase
{
    const char *name;
    Extended a;
    Extended b;
    std::partial_ordering order;
};

class ExtendedOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(ExtendedOrder, ComparesNumerically)
{
    const OrderCase &c = GetParam();
    EXPECT_TRUE((c.a <=> c.b) == c.order);
    EXPECT_TRUE((c.b <=> c.a) == (0 <=> c.order));
    EXPECT_EQ(c.a == c.b, c.order == std::partial_ordering::equivalent);
    EXPECT_EQ(c.a < c.b, c.order == std::partial_ordering::less);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ExtendedOrder,
    testing::Values(OrderCase { "Equal", 0.3_x, 0.3_x, std::partial_ordering::equivalent },
        OrderCase {
            "PlusZeroEqualsMinusZero", kPlusZero, kMinusZero, std::partial_ordering::equivalent },
        OrderCase {
            "NaNIsUnordered", Extended::quietNaN(), kOne, std::partial_ordering::unordered },
        OrderCase {
            "NaNIsNotEvenItself", kIndefinite, kIndefinite, std::partial_ordering::unordered },
        OrderCase { "NegativesReverseTheMagnitudes", -kTwo, -kOne, std::partial_ordering::less },
        OrderCase { "SubnormalBelowNormal", kLargestSubnormal, kSmallestNormal,
            std::partial_ordering::less },
        OrderCase { "NegativeSubnormalBelowZero", -kSmallestSubnormal, kPlusZero,
            std::partial_ordering::less },
        OrderCase {
            "InfinityAboveTheLargest", kInfinity, kLargest, std::partial_ordering::greater },
        OrderCase {
            "MinusInfinityBelowEverything", -kInfinity, -kLargest, std::partial_ordering::less }),
    test::rowName<OrderCase>);

struct KindCase
{
    const char *name;
    Extended value;
    bool finite;
    bool nan;
    bool signBit;
};

class ExtendedKind : public testing::TestWithParam<KindCase>
{
};

TEST_P(ExtendedKind, IsToldApart)
{
    const KindCase &c = GetParam();
    EXPECT_EQ(c.value.isFinite(), c.finite);
    EXPECT_EQ(c.value.isNaN(), c.nan);
    EXPECT_EQ(c.value.isInfinite(), !c.finite && !c.nan);
    EXPECT_EQ(c.value.signBit(), c.signBit);
    // Negation changes the sign bit and nothing else, for zeros and NaNs too.
    const Extended negated = -c.value;
    EXPECT_EQ(negated.signBit(), !c.signBit);
    EXPECT_EQ(negated.biasedExponent(), c.value.biasedExponent());
    EXPECT_EQ(negated.significand(), c.value.significand());
}

INSTANTIATE_TEST_SUITE_P(Values, ExtendedKind,
    testing::Values(KindCase { "PlusZero", kPlusZero, true, false, false },
        KindCase { "MinusZero", kMinusZero, true, false, true },
        KindCase { "NegativeSubnormal", -kSmallestSubnormal, true, false, true },
        KindCase { "Largest", kLargest, true, false, false },
        KindCase { "Infinity", kInfinity, false, false, false },
        KindCase { "MinusInfinity", -kInfinity, false, false, true },
        KindCase { "QuietNaN", Extended::quietNaN(), false, true, false },
        KindCase { "Indefinite", kIndefinite, false, true, true }),
    test::rowName<KindCase>);

struct IntegerCase
{
    const char *name;
    std::int64_t integer;
    Extended expected;
};

class ExtendedFromInteger : public testing::TestWithParam<IntegerCase>
{
};

TEST_P(ExtendedFromInteger, IsExact)
{
    const IntegerCase &c = GetParam();
    EXPECT_TRUE(Extended(c.integer).sameBits(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Values, ExtendedFromInteger,
    testing::Values(IntegerCase { "Zero", 0, kPlusZero }, IntegerCase { "One", 1, kOne },
        IntegerCase { "Hundred", 100, fields(false, 0x4005, 0xc800000000000000) },
        IntegerCase { "MinusOne", -1, -kOne },
        IntegerCase { "Largest", std::numeric_limits<std::int64_t>::max(),
            fields(false, 0x403d, 0xfffffffffffffffe) },
        IntegerCase { "Smallest", std::numeric_limits<std::int64_t>::min(), -0x1p63_x }),
    test::rowName<IntegerCase>);

struct DoubleCase
{
    const char *name;
    std::string digits;
    std::int64_t power;
    double expected;
};

class NearestDouble : public testing::TestWithParam<DoubleCase>
{
};

TEST_P(NearestDouble, IsTheCorrectlyRoundedDouble)
{
    const DoubleCase &c = GetParam();
    EXPECT_EQ(nearestDouble(false, c.digits, c.power), c.expected);
    EXPECT_EQ(nearestDouble(true, c.digits, c.power), -c.expected);
}

constexpr double kDoubleInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Decimals, NearestDouble,
    testing::Values(DoubleCase { "OneTenth", "1", -1, 0.1 },
        DoubleCase { "Cents", "123456789", -2, 1234567.89 },
        DoubleCase {
            "SeventeenIntegerDigitsAndCents", "1234567890123456789", -2, 12345678901234567.89 },
        // 2^53 + 1 and 2^53 + 3 lie halfway between neighbours two apart.
        DoubleCase { "TieStaysEven", "9007199254740993", 0, 9007199254740992.0 },
        DoubleCase { "TieFromAnOddSignificandGoesUp", "9007199254740995", 0, 9007199254740996.0 },
        DoubleCase { "Largest", "17976931348623157", 292, 1.7976931348623157e308 },
        // Around the midpoint between the largest double and 2^1024.
        DoubleCase { "JustBelowTheOverflowMidpoint", "179769313486231580793728971405", 279,
            1.7976931348623157e308 },
        DoubleCase { "JustAboveTheOverflowMidpoint", "179769313486231580793728971406", 279,
            kDoubleInfinity },
        DoubleCase { "SmallestSubnormal", "5", -324, std::numeric_limits<double>::denorm_min() },
        // Around half the smallest subnormal, 2.4703282292062327208828...e-324.
        DoubleCase { "JustBelowHalfTheSmallestSubnormal", "2470328229206232720882843", -348, 0.0 },
        DoubleCase { "JustAboveHalfTheSmallestSubnormal", "2470328229206232720882844", -348,
            std::numeric_limits<double>::denorm_min() }),
    test::rowName<DoubleCase>);

} // namespace
} // namespace monit12
