/*
 * Table-driven checks of decimalText and appendDecimal: for each row, both must produce the same
 * text, rounded on the stored binary value, half to even, with trailing zeros and a bare point
 * removed. A second table lists values whose scaled digits do not fit the writer, or decimal
 * counts such as -1 or 10, and expects a runtime_error reading "number out of range".
 */
#include "encoding/decimal_text.h"

#include "tests/data/table_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace monit12 {
namespace {

using test::PrintTo;
// One row: the name test::rowName gives the instantiated case, the value, the decimals to keep and
// the exact expected text.
struct DecimalRow
{
    std::string name;
    double value;
    int decimals;
    std::string text;
};

class DecimalText : public testing::TestWithParam<DecimalRow>
{
};

TEST_P(DecimalText, WritesTheNearestDecimalWithoutTrailingZeros)
{
    const DecimalRow &row = GetParam();
    EXPECT_EQ(decimalText(row.value, row.decimals), row.text);
    // Appending after existing text must keep the prefix and add the same digits decimalText
    // returns.
    std::string appended = "x ";
    appendDecimal(appended, row.value, row.decimals);
    EXPECT_EQ(appended, "x " + row.text);
}

INSTANTIATE_TEST_SUITE_P(Rows, DecimalText,
    testing::Values(
        // 0.125 and 0.375 are exact in binary: true halfway cases, to the even last digit.
        DecimalRow { "HalfwayDownToEven", 0.125, 2, "0.12" },
        DecimalRow { "HalfwayUpToEven", 0.375, 2, "0.38" },
        DecimalRow { "HalfAtNoDecimalsToZero", 0.5, 0, "0" },
        DecimalRow { "HalfAtNoDecimalsToTwo", 1.5, 0, "2" },
        DecimalRow { "TwoAndAHalfToTwo", 2.5, 0, "2" },
        // 1.005 is stored a little below itself: rounded as stored, not as written.
        DecimalRow { "StoredValueDecides", 1.005, 2, "1" },
        DecimalRow { "NotExactTenth", 0.1, 9, "0.1" },
        DecimalRow { "TrailingZerosDropped", 12.5, 3, "12.5" },
        DecimalRow { "PointDroppedWithTheZeros", 7.0004, 3, "7" },
        DecimalRow { "IntegerZerosKept", 100, 3, "100" },
        DecimalRow { "LeadingZeroBeforeThePoint", 0.05, 3, "0.05" },
        DecimalRow { "Negative", -3.25, 3, "-3.25" }, DecimalRow { "NegativeZero", -0.0, 3, "0" },
        DecimalRow { "NegativeRoundedToZero", -0.0004, 3, "0" }, DecimalRow { "Zero", 0, 0, "0" },
        DecimalRow { "Tiny", 1e-300, 9, "0" },
        DecimalRow { "SmallestShown", 0.0000000005000001, 9, "0.000000001" },
        DecimalRow { "Sheet", 29700, 2, "29700" },
        DecimalRow { "Millions", 123456789.125, 2, "123456789.12" },
        // 1e30 is stored as this integer: every digit written, none made up.
        DecimalRow { "LargeExactInteger", 1e30, 3, "1000000000000000019884624838656" },
        DecimalRow { "LargeWithTwoDecimals", 1e29, 2, "99999999999999991433150857216" },
        // Scaled by 10^9 these fill more than 127 of the writer's 128 bits.
        DecimalRow { "LargeWithNineDecimals", 3.4e29, 9, "339999999999999981428024541184" },
        DecimalRow {
            "LargeNegativeWithSevenDecimals", -3e31, 7, "-29999999999999998907688884895744" },
        DecimalRow { "LargestThatFits", std::ldexp(0x1FFFFFFFFFFFFF, 75), 0,
            "340282366920938425684442744474606501888" }),
    test::rowName<DecimalRow>);

// Values the writer must refuse; there is no text field because nothing is to be written.
struct OutOfRangeRow
{
    std::string name;
    double value;
    int decimals;
};

class DecimalOutOfRange : public testing::TestWithParam<OutOfRangeRow>
{
};

// A number whose digits the writer cannot hold is refused, never written wrong.
TEST_P(DecimalOutOfRange, Throws)
{
    const OutOfRangeRow &row = GetParam();
    // Reaching ADD_FAILURE means decimalText returned, and the text it wrote is reported so a
    // wrong result shows.
    try {
        const std::string text = decimalText(row.value, row.decimals);
        ADD_FAILURE() << "wrote " << text;
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "number out of range");
    }
}

// 2^128 is just past the writer's range, while LargestThatFits above is (2^53-1)*2^75, the largest
// double below it; 6e29 and -4e31 overflow only once scaled by 10^9 and 10^7, giving 6e38 and
// 4e38.
INSTANTIATE_TEST_SUITE_P(Rows, DecimalOutOfRange,
    testing::Values(OutOfRangeRow { "Huge", 1e300, 0 },
        OutOfRangeRow { "TwoToThe128", std::ldexp(1, 128), 0 },
        OutOfRangeRow { "TooManyDigitsAtNineDecimals", 6e29, 9 },
        OutOfRangeRow { "TooManyDigitsAtSevenDecimals", -4e31, 7 },
        OutOfRangeRow { "NegativeDecimals", 1, -1 }, OutOfRangeRow { "TenDecimals", 1, 10 }),
    test::rowName<OutOfRangeRow>);

} // namespace
} // namespace monit12
