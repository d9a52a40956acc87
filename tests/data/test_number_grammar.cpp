/*
 * Table-driven checks of parseNumber. Each GrammarCase row gives a text, a decimal separator byte,
 * and either the Extended the parse must yield or the empty optional for a refusal. One
 * parameterised test runs over two suites, Accepted and Rejected, whose rows are named through
 * test::rowName. Accepted rows cover blanks around the number, a single leading sign, an optional
 * separator and exponent, range limits and correct rounding. Rejected rows cover other blanks,
 * misplaced signs, the wrong separator, incomplete exponents, overflow, words and embedded NUL
 * bytes.
 */
#include "data/data_fields.h"

#include "extended_literal.h"
#include "table_rows.h"

#include <gtest/gtest.h>

namespace monit12 {
namespace {

using test::PrintTo;

using namespace std::string_literals;

// One grammar row. The parser is handed text with separator as its decimal mark, and value is the
// result expected, empty when the text must be refused.
struct GrammarCase
{
    const char *name;
    std::string text;
    char separator;
    std::optional<Extended> value;
};

// Empty fixture that only binds GrammarCase as the parameter type for TEST_P and
// INSTANTIATE_TEST_SUITE_P.
class ParseNumber : public testing::TestWithParam<GrammarCase>
{
};

TEST_P(ParseNumber, AcceptsExactlyTheGrammar)
{
    const GrammarCase &c = GetParam();
    const std::optional<Extended> value = parseNumber(c.text, c.separator);
    // Presence is asserted first and fatally, so a row expecting rejection never reaches the
    // dereference below. The text is quoted in the message so that leading and trailing blanks
    // show.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << "'" << c.text << "'";
    if (value) {
        // Compared for equality, not within a tolerance. A row such as OneTenthCorrectlyRounded
        // passes only if the parse gives exactly the Extended of its _x literal.
        EXPECT_EQ(*value, *c.value) << "'" << c.text << "'";
    }
}

// Named empty optional so that refused rows read as such in the table.
const std::optional<Extended> rejected;

// A separator may stand alone, lead or trail the digits, and an exponent may follow even a bare
// separator. Exponents of twenty digits still parse, giving zero on underflow or a zero mantissa.
// With '\0' as separator, plain integers still parse.
INSTANTIATE_TEST_SUITE_P(Accepted, ParseNumber,
    testing::Values(GrammarCase { "Digits", "12345", ',', 12345.0_x },
        GrammarCase { "BlanksBeforeAndAfter", "   12   ", ',', 12.0_x },
        GrammarCase { "PlusSign", "+5", ',', 5.0_x },
        GrammarCase { "MinusSignAndZeros", "-0000000001250", ',', -1250.0_x },
        GrammarCase { "DecimalComma", "12,5", ',', 12.5_x },
        GrammarCase { "DecimalPoint", "12.5", '.', 12.5_x },
        GrammarCase { "SeparatorAloneIsZero", "      ,       ", ',', 0.0_x },
        GrammarCase { "SignThenSeparator", "-,5", ',', -0.5_x },
        GrammarCase { "MinusZero", "-0", ',', 0.0_x },
        GrammarCase { "SeparatorAfterDigits", "5,", ',', 5.0_x },
        GrammarCase { "Exponent", "15E-1", ',', 1.5_x },
        GrammarCase { "LowerCaseSignedExponent", "1,5e+2", ',', 150.0_x },
        GrammarCase { "SeparatorThenExponent", ",E5", ',', 0.0_x },
        GrammarCase { "ExponentFarInRange", "1E4000", ',', 1e4000_x },
        GrammarCase { "UnderflowIsZero", "1E-5000", ',', 0.0_x },
        GrammarCase { "HugeNegativeExponentIsZero", "1E-99999999999999999999", ',', 0.0_x },
        GrammarCase { "ZeroWithHugeExponent", "0E99999999999999999999", ',', 0.0_x },
        GrammarCase { "NoSeparatorByteStillTakesIntegers", "42", '\0', 42.0_x },
        // Correct rounding of the accepted text, not digit-by-digit accumulation.
        GrammarCase { "OneTenthCorrectlyRounded", "0,1", ',', 0.1_x },
        GrammarCase { "ManyDigits", "12345678901234567890123", ',', 12345678901234567890123.0_x },
        // 2^64 + 1 is halfway between two Extendeds: ties to even, down to 2^64.
        GrammarCase { "HalfwayTiesToEven", "18446744073709551617", ',', 18446744073709551616.0_x },
        GrammarCase { "JustAboveHalfwayRoundsUp", "18446744073709551617,000001", ',',
            18446744073709551618.0_x },
        GrammarCase {
            "ManyFractionDigits", "0,30000000000000000001", ',', 0.30000000000000000001_x }),
    test::rowName<GrammarCase>);

// Only the space counts as a blank, so a tab or a non-breaking byte is refused. The sign must
// touch the digits, and there is one separator at most with no grouping. An exponent needs digits
// of its own and a mantissa before it. Values beyond Extended's range are refused rather than made
// infinite. The s literals keep the NUL byte inside the std::string, so NulIsNoSeparator shows a
// NUL is never read as the '\0' separator.
INSTANTIATE_TEST_SUITE_P(Rejected, ParseNumber,
    testing::Values(GrammarCase { "Empty", "", ',', rejected },
        GrammarCase { "Blanks", "   ", ',', rejected },
        GrammarCase { "SignAlone", " - ", ',', rejected },
        GrammarCase { "BlankBetweenSignAndDigits", "- 5", ',', rejected },
        GrammarCase { "TwoSigns", "--5", ',', rejected },
        GrammarCase { "SignAfterNumber", "5-", ',', rejected },
        GrammarCase { "TabBefore", "\t5", ',', rejected },
        GrammarCase { "TabAfter", "5\t", ',', rejected },
        GrammarCase { "InnerBlank", "1 2", ',', rejected },
        GrammarCase { "DecimalPointUnderComma", "12.5", ',', rejected },
        GrammarCase { "DecimalCommaUnderPoint", "12,5", '.', rejected },
        GrammarCase { "ThousandsSeparator", "1.234,5", ',', rejected },
        GrammarCase { "TwoSeparators", "1,2,3", ',', rejected },
        GrammarCase { "ExponentWithoutDigits", "1E", ',', rejected },
        GrammarCase { "ExponentSignWithoutDigits", "1E+", ',', rejected },
        GrammarCase { "BlankBeforeExponent", "1 E3", ',', rejected },
        GrammarCase { "ExponentWithoutMantissa", "E5", ',', rejected },
        GrammarCase { "Overflow", "1E5000", ',', rejected },
        GrammarCase { "HugeExponentOverflows", "1E99999999999999999999", ',', rejected },
        GrammarCase { "Letters", "12a", ',', rejected },
        GrammarCase { "Hexadecimal", "0x10", ',', rejected },
        GrammarCase { "Infinity", "inf", ',', rejected },
        GrammarCase { "NotANumber", "nan", ',', rejected },
        GrammarCase { "NulAfterDigits", "5\0"s, ',', rejected },
        GrammarCase { "NulIsNoSeparator",
            "5\0"s
            "5",
            '\0', rejected },
        GrammarCase { "NonBreakingSpace",
            "\xa0"
            "5",
            ',', rejected }),
    test::rowName<GrammarCase>);

} // namespace
} // namespace monit12
