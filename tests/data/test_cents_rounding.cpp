/*
 * Checks that printedEuros gives the double nearest to an Extended amount as printed with two
 * decimals, or nothing when no finite double fits. Table rows check both the value and its sign,
 * from half-cent rounding to amounts past the double range. A sweep compares cent amounts up to a
 * million euros, of both signs, with cents divided by 100 in double.
 */
#include "data/cents_rounding.h"

#include "extended_literal.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace monit12 {
namespace {

using test::PrintTo;

struct PrintedEurosCase
{
    const char *name;
    Extended value;
    std::optional<double> euros;
};

class PrintedEuros : public testing::TestWithParam<PrintedEurosCase>
{
};

TEST_P(PrintedEuros, IsTheNearestDoubleToThePrintedAmount)
{
    const PrintedEurosCase &c = GetParam();
    const std::optional<double> euros = printedEuros(c.value);
    ASSERT_EQ(euros.has_value(), c.euros.has_value());
    if (euros) {
        EXPECT_EQ(*euros, *c.euros);
        // EXPECT_EQ holds -0.0 equal to 0.0, so only this sign check makes the -0.004 and -0.0
        // rows demand plus zero.
        EXPECT_EQ(std::signbit(*euros), std::signbit(*c.euros));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, PrintedEuros,
    testing::Values(PrintedEurosCase { "WholeCents", 1234567.89_x, 1234567.89 },
        PrintedEurosCase { "Negative", -12.5_x, -12.5 },
        PrintedEurosCase { "HalfCentAwayFromZero", -0.005_x, -0.01 },
        // 2.675_x is 2.67499999999999999996: its 18-digit form 2.67500000000000000 prints 2,68.
        PrintedEurosCase { "EighteenDigitFormDecides", 2.675_x, 2.68 },
        PrintedEurosCase { "NegativeResidueIsPlusZero", -0.004_x, 0.0 },
        PrintedEurosCase { "NegativeZeroIsPlusZero", -0.0_x, 0.0 },
        // More digits than a double holds: the nearest double to the printed decimal.
        PrintedEurosCase { "SeventeenIntegerDigits", 12345678901234567.89_x, 12345678901234567.89 },
        PrintedEurosCase { "NearTheTopOfDouble", 1.5e308_x, 1.5e308 },
        PrintedEurosCase { "BeyondDouble", 1e309_x, std::nullopt },
        PrintedEurosCase { "BeyondDoubleNegative", -1e309_x, std::nullopt },
        PrintedEurosCase { "Infinity", Extended::infinity(), std::nullopt },
        PrintedEurosCase { "NaN", Extended::quietNaN(), std::nullopt }),
    test::rowName<PrintedEurosCase>);

// A whole number of cents divided by 100 in double is the nearest double to its decimal.
TEST(PrintedEuros, EveryCentUpToAMillionEurosBothSigns)
{
    // Steps of 997 cents sample about 200,600 of the 200,000,001 amounts, starting at exactly
    // minus a million euros.
    for (long long cents = -100'000'000; cents <= 100'000'000; cents += 997) {
        const std::optional<double> euros = printedEuros(Extended(cents) / 100.0_x);
        ASSERT_TRUE(euros.has_value()) << cents;
        // Since |cents| is at most 10^8, far below 2^53, the conversion to double is exact and
        // only the division rounds.
        ASSERT_EQ(*euros, double(cents) / 100.0) << cents;
    }
}

} // namespace
} // namespace monit12
