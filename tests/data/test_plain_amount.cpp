#include "data/number_format.h"
#include "data/plain_amount.h"

#include "extended_literal.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace monit12 {
namespace {

using test::PrintTo;

// The Italian printed text with its grouping dropped and the decimal comma made a full stop.
std::string printedUngrouped(Extended value)
{
    std::string printed = formatAmount(value, { ",", "." });
    printed.erase(std::remove(printed.begin(), printed.end(), '.'), printed.end());
    std::replace(printed.begin(), printed.end(), ',', '.');
    return printed;
}

struct PlainCase
{
    const char *name;
    Extended value;
    std::string text;
};

class PlainAmountText : public testing::TestWithParam<PlainCase>
{
};

TEST_P(PlainAmountText, IsThePrintedAmountWithAFullStopAndNoGrouping)
{
    const PlainCase &c = GetParam();
    EXPECT_EQ(plainAmountText(c.value), c.text);
    EXPECT_EQ(plainAmountText(c.value), printedUngrouped(c.value));
}

INSTANTIATE_TEST_SUITE_P(Values, PlainAmountText,
    testing::Values(PlainCase { "Millions", 1234567.891_x, "1234567.89" },
        PlainCase { "Zero", 0.0_x, "0.00" }, PlainCase { "Negative", -1234.5_x, "-1234.50" },
        PlainCase { "HalfCentAwayFromZero", -0.005_x, "-0.01" },
        // A negative residue prints as zero, so it has no sign here either.
        PlainCase { "NegativeResidueIsZero", -0.004_x, "0.00" },
        PlainCase { "Tiny", 1e-4000_x, "0.00" },
        PlainCase { "CarryIntoANewDigit", 999999.999_x, "1000000.00" },
        // Rounded to 18 significant digits and zeros after them, as the sheet prints it.
        PlainCase { "ThirtyDigits", 123456789012345678901234567890.0_x,
            "123456789012345679000000000000.00" },
        PlainCase { "NotANumber", Extended::quietNaN(), "NAN" },
        PlainCase { "MinusInfinity", -Extended::infinity(), "-INF" }),
    test::rowName<PlainCase>);

TEST(PlainAmountText, KeepsEveryDigitOf1E4932)
{
    for (const Extended value : { 1e4932_x, -1e4932_x }) {
        const std::string text = plainAmountText(value);
        EXPECT_EQ(text, printedUngrouped(value));
        const std::size_t sign = value.signBit() ? 1 : 0;
        EXPECT_EQ(text.size(), sign + 4933 + 3) << "every integer digit and the cents";
        EXPECT_EQ(text.substr(0, sign + 18),
            std::string(value.signBit() ? "-" : "") + "100000000000000000");
        EXPECT_EQ(text.substr(text.size() - 3), ".00");
    }
}

} // namespace
} // namespace monit12
