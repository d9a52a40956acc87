/*
 * Tests the text formatAmount makes from an Extended value: two decimals, and integer digits
 * grouped by three with the chosen thousands separator. Rounding follows an 18-significant-digit
 * form of the value, ties go away from zero, and a result that rounds to zero is printed without a
 * minus. isPrintedNegative must agree with the sign that formatAmount writes. decimalSeparatorByte
 * gives the single code page byte for a separator, or '\0' when there is none.
 */
#include "data/number_format.h"

#include "extended_literal.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <limits>

namespace monit12 {
namespace {

using test::PrintTo;

// Separators are given as decimal first and thousands second, as the expected texts show: kItalian
// turns 1234567.89 into "1.234.567,89".
const Separators kItalian { ",", "." };
const Separators kEnglish { ".", "," };
// An empty thousands separator turns grouping off, so the integer digits run together.
const Separators kNoGrouping { ".", "" };
// Separators are UTF-8 strings inserted whole, so a character of several bytes works as well as a
// single byte.
const Separators kSwiss { ".", "\u2019" };
const Separators kFrench { ",", "\u202f" };

struct FormatCase
{
    const char *name;
    Extended value;
    Separators separators;
    std::string text;
};

class FormatAmount : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatAmount, WritesTheHashCommaPattern)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(formatAmount(c.value, c.separators), c.text);
}

// Grouping follows rounding: 999.995 rounds up to 1000.00, which gains a fourth digit and so a
// separator, giving "1.000,00". Values that round to zero, such as -0.004, -0.0 and 2^-68 below
// zero, print as "0,00" with no sign.
INSTANTIATE_TEST_SUITE_P(Values, FormatAmount,
    testing::Values(FormatCase { "ItalianMillions", 1234567.89_x, kItalian, "1.234.567,89" },
        FormatCase { "ItalianCents", 0.07_x, kItalian, "0,07" },
        FormatCase { "ItalianZero", 0.0_x, kItalian, "0,00" },
        FormatCase { "ItalianNegative", -1234.5_x, kItalian, "-1.234,50" },
        // -0.005_x lies a hair above -0.005; its 18-digit form is -0.00500000000000000.
        FormatCase { "HalfCentRoundsAwayFromZero", -0.005_x, kItalian, "-0,01" },
        FormatCase { "ExactHalfUp", 0.125_x, kItalian, "0,13" },
        FormatCase { "ExactHalfDown", -0.125_x, kItalian, "-0,13" },
        // 2.675_x is 2.67499999999999999996: the exact binary value would round to 2,67.
        FormatCase { "EighteenDigitFormDecides", 2.675_x, kItalian, "2,68" },
        FormatCase { "BelowHalfInEighteenDigits", 1.0049999999999999_x, kItalian, "1,00" },
        FormatCase { "CarryIntoANewGroup", 999.995_x, kItalian, "1.000,00" },
        FormatCase { "CarryThroughNines", 999999.999_x, kItalian, "1.000.000,00" },
        FormatCase { "NoMinusZero", -0.004_x, kItalian, "0,00" },
        FormatCase { "NegativeZero", -0.0_x, kItalian, "0,00" },
        FormatCase { "TinyResidue", -0x1.0p-68_x, kItalian, "0,00" },
        FormatCase { "ThreeDigitsNoSeparator", 999.0_x, kItalian, "999,00" },
        FormatCase { "FourDigitsOneSeparator", 1000.0_x, kItalian, "1.000,00" },
        FormatCase { "SixDigitsOneSeparator", 123456.0_x, kItalian, "123.456,00" },
        FormatCase { "EnglishSeparators", 1234567.891_x, kEnglish, "1,234,567.89" },
        FormatCase {
            "EmptyThousandsSeparatorNoGrouping", -1234567.891_x, kNoGrouping, "-1234567.89" },
        FormatCase { "MultiByteSeparators", 1234567.5_x, kSwiss, "1\u2019234\u2019567.50" },
        FormatCase { "NarrowNoBreakSpace", -9876543.21_x, kFrench, "-9\u202f876\u202f543,21" },
        // Twelve integer digits: still exact at 18 significant digits.
        FormatCase {
            "LargestTwelveDigitAmount", 999999999999.99_x, kItalian, "999.999.999.999,99" },
        // Past 18 significant digits the remaining integer digits are zeros.
        FormatCase { "BeyondEighteenDigits", 12345678901234567890123.0_x, kEnglish,
            "12,345,678,901,234,567,900,000.00" }),
    test::rowName<FormatCase>);

TEST(FormatAmount, PrintsEveryIntegerDigitOfAHugeValue)
{
    // 10^3998 has 3999 digits: "100" and then 1332 groups of "000".
    std::string expected = "100";
    // 3999 digits split into a leading "100" plus 1332 groups of three, since 3 + 1332 × 3 = 3999.
    for (int i = 0; i < 1332; ++i)
        expected += ".000";
    EXPECT_EQ(formatAmount(1e3998_x, kItalian), expected + ",00");
    EXPECT_EQ(formatAmount(-1e3998_x, kItalian), "-" + expected + ",00");
}

TEST(FormatAmount, LargestLongDoubleDoesNotOverflowTheText)
{
    // The largest long double has 4933 integer digits; only the first 18 are significant, so the
    // other 4915 print as zeros, and ".00" brings the length to 4936.
    const std::string text = formatAmount(Extended::largestFinite(), kNoGrouping);
    EXPECT_EQ(text.size(), 4933u + 3u);
    EXPECT_EQ(text.substr(0, 18), "118973149535723177");
    EXPECT_EQ(text.substr(18, 4915), std::string(4915, '0'));
}

TEST(FormatAmount, NonFiniteValuesDoNotCrash)
{
    // Non-finite values print as INF, -INF or NAN, with no separators and no decimals.
    EXPECT_EQ(formatAmount(Extended::infinity(), kItalian), "INF");
    EXPECT_EQ(formatAmount(-Extended::infinity(), kItalian), "-INF");
    EXPECT_EQ(formatAmount(Extended::quietNaN(), kItalian), "NAN");
}

struct NegativeCase
{
    const char *name;
    Extended value;
    bool negative;
};

class IsPrintedNegative : public testing::TestWithParam<NegativeCase>
{
};

// Must agree with the minus sign formatAmount writes.
TEST_P(IsPrintedNegative, AgreesWithThePrintedSign)
{
    const NegativeCase &c = GetParam();
    // Both are checked so the two stay in step: -0.004 prints as "0,00" and is not negative, while
    // -0.005 rounds to "-0,01" and is.
    EXPECT_EQ(isPrintedNegative(c.value), c.negative);
    EXPECT_EQ(formatAmount(c.value, kItalian).front() == '-', c.negative);
}

INSTANTIATE_TEST_SUITE_P(Values, IsPrintedNegative,
    testing::Values(NegativeCase { "Zero", 0.0_x, false },
        NegativeCase { "MinusZero", -0.0_x, false },
        NegativeCase { "ResidueBelowZero", -3.4e-21_x, false },
        NegativeCase { "MinusFourTenthsOfACent", -0.004_x, false },
        NegativeCase { "MinusHalfCent", -0.005_x, true },
        NegativeCase { "MinusOneCent", -0.01_x, true }, NegativeCase { "Positive", 12.0_x, false }),
    test::rowName<NegativeCase>);

struct SeparatorByteCase
{
    const char *name;
    Separators separators;
    char byte;
};

class DecimalSeparatorByte : public testing::TestWithParam<SeparatorByteCase>
{
};

TEST_P(DecimalSeparatorByte, IsTheCodePageByteOfTheSeparator)
{
    // A single character from the code page maps to its byte, e.g. U+00B7 to B7 and U+201A to 82;
    // a character outside it, two characters or an empty string give '\0'.
    EXPECT_EQ(decimalSeparatorByte(GetParam().separators), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Separators, DecimalSeparatorByte,
    testing::Values(SeparatorByteCase { "Comma", kItalian, ',' },
        SeparatorByteCase { "FullStop", kEnglish, '.' },
        SeparatorByteCase { "MiddleDot", { "\u00b7", "" }, '\xb7' },
        SeparatorByteCase { "SingleLowQuote", { "\u201a", "" }, '\x82' },
        SeparatorByteCase { "ArabicDecimalHasNoByte", { "\u066b", "\u066c" }, '\0' },
        SeparatorByteCase { "TwoCharactersHaveNoByte", { ",,", "" }, '\0' },
        SeparatorByteCase { "EmptyHasNoByte", { "", "" }, '\0' }),
    test::rowName<SeparatorByteCase>);

} // namespace
} // namespace monit12
