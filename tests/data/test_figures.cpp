/*
 * Checks the statement's figures computed from a MonitoringData built out of whole cents.
 * amounts() fills the record the way the reader does, and each figure function then reads only
 * that record. The Figures rows print eight figures with Italian separators and take the verdict
 * caption from s10Dif. The FiguresExactly rows compare one figure's Extended value with a value
 * that keeps the rounding of every step. The Verdict tests check that the caption follows the
 * printed difference, so a negative residue that prints 0,00 still passes.
 */
#include "data/figures.h"
#include "data/number_format.h"

#include "extended_literal.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <map>

namespace monit12 {
namespace {

using test::PrintTo;

// Comma as the decimal mark and dot for thousands, as the expected strings such as "5.000,00"
// show.
const Separators kItalian { ",", "." };

// Amounts in cents by their codes ("E18", "S19", "OB"), stored as the reader stores them:
// the whole number divided by 100 once; RettificaNetta equals S19.
MonitoringData amounts(const std::map<std::string, long long> &cents)
{
    // The record starts default-constructed, so codes absent from the map keep their untouched
    // slots.
    MonitoringData d;
    for (const auto &[code, value] : cents) {
        // Each amount is one division of an exact integer by 100. For example, 14 cents becomes
        // the extended value nearest 0.14, not an exact 0.14, and the exact-chain rows depend on
        // that.
        const Extended euros = Extended(value) / 100.0_x;
        // "OB" is tested first because stoi on its tail "B" would throw. Otherwise "E18" gives k =
        // 18, which lands in Importi[kRevenueBase + 17].
        const int k = code == "OB" ? 0 : std::stoi(code.substr(1));
        if (code == "OB")
            d.Obiettivo = euros;
        else if (code[0] == 'E')
            d.Importi[kRevenueBase + k - 1] = euros;
        else
            d.Importi[kExpenditureBase + k - 1] = euros;
    }
    // Copied after the loop so that S19 is already stored, whatever order the map yields. Without
    // an S19 entry it copies that slot's untouched value.
    d.RettificaNetta = d.S(19);
    return d;
}

// One row: cent amounts by code, the eight printed figures in the order of the calls below, and
// the expected caption.
struct PrintedCase
{
    const char *name;
    std::map<std::string, long long> cents;
    // TotEntrCorrNette, TotEntrateContoCapi, EF N, S1Spesecorr, S2TotSpeseConCap, SF N, SFIN, DIF
    std::vector<std::string> printed;
    const char *verdict;
};

class Figures : public testing::TestWithParam<PrintedCase>
{
};

TEST_P(Figures, PrintAsTheStatementShowsThem)
{
    const PrintedCase &c = GetParam();
    const MonitoringData d = amounts(c.cents);
    // The vector order must match the row comment: SF N is s3Spesefin, SFIN is s5SaldoFin and DIF
    // is s10Dif.
    const std::vector<std::string> printed = { formatAmount(totEntrCorrNette(d), kItalian),
        formatAmount(totEntrateContoCapi(d), kItalian),
        formatAmount(entrateFinaliNette(d), kItalian), formatAmount(s1Spesecorr(d), kItalian),
        formatAmount(s2TotSpeseConCap(d), kItalian), formatAmount(s3Spesefin(d), kItalian),
        formatAmount(s5SaldoFin(d), kItalian), formatAmount(s10Dif(d), kItalian) };
    EXPECT_EQ(printed, c.printed);
    // The caption is taken from the unformatted difference, so this also checks that the verdict
    // agrees with the printed DIF.
    EXPECT_STREQ(verdictCaption(s10Dif(d)), c.verdict);
}

// Eight "0,00" strings, for rows where no figure moves.
const std::vector<std::string> kAllZero(8, "0,00");

// Worked row: E1 5.000, S1 3.000 and OB 1.000 give SFIN 5.000 - 3.000 = 2.000 and DIF 2.000 -
// 1.000 = 1.000, so the pact is met. With OneCentShort, 999,99 - 1.000,00 prints -0,01 and fails.
// The E18 row shows that amount entering capital and final revenues with a minus sign, and the S19
// row shows it lowering spending while DIF stays 0,00.
INSTANTIATE_TEST_SUITE_P(Amounts, Figures,
    testing::Values(PrintedCase { "AllZero", {}, kAllZero, "Patto rispettato" },
        PrintedCase { "E18CountsInCapitalAndFinalRevenues", { { "E18", 10000 } },
            { "0,00", "-100,00", "-100,00", "0,00", "0,00", "0,00", "-100,00", "-100,00" },
            "Patto NON rispettato" },
        PrintedCase { "E19EntersNoFigure", { { "E19", 100000000 } }, kAllZero, "Patto rispettato" },
        PrintedCase { "S19LowersSpendingButDropsOutOfTheDifference", { { "S19", 5000 } },
            { "0,00", "0,00", "0,00", "0,00", "-50,00", "-50,00", "50,00", "0,00" },
            "Patto rispettato" },
        PrintedCase { "BalanceAboveObjective",
            { { "E1", 500000 }, { "S1", 300000 }, { "OB", 100000 } },
            { "5.000,00", "0,00", "5.000,00", "3.000,00", "0,00", "3.000,00", "2.000,00",
                "1.000,00" },
            "Patto rispettato" },
        PrintedCase { "OneCentShort", { { "E1", 99999 }, { "OB", 100000 } },
            { "999,99", "0,00", "999,99", "0,00", "0,00", "0,00", "999,99", "-0,01" },
            "Patto NON rispettato" },
        PrintedCase { "NegativeObjective", { { "S1", 40000 }, { "OB", -50000 } },
            { "0,00", "0,00", "0,00", "400,00", "0,00", "400,00", "-400,00", "100,00" },
            "Patto rispettato" },
        // Ek and Sk are 2^(k-1) euros: a wrong sign or a missing term anywhere changes a sum.
        PrintedCase { "EveryLineWithItsSign",
            { { "E1", 100 }, { "E2", 200 }, { "E3", 400 }, { "E4", 800 }, { "E5", 1600 },
                { "E6", 3200 }, { "E7", 6400 }, { "E8", 12800 }, { "E9", 25600 }, { "E10", 51200 },
                { "E11", 102400 }, { "E12", 204800 }, { "E13", 409600 }, { "E14", 819200 },
                { "E15", 1638400 }, { "E16", 3276800 }, { "E17", 6553600 }, { "E18", 13107200 },
                { "E19", 26214400 }, { "S1", 100 }, { "S2", 200 }, { "S3", 400 }, { "S4", 800 },
                { "S5", 1600 }, { "S6", 3200 }, { "S7", 6400 }, { "S8", 12800 }, { "S9", 25600 },
                { "S10", 51200 }, { "S11", 102400 }, { "S12", 204800 }, { "S13", 409600 },
                { "S14", 819200 }, { "S15", 1638400 }, { "S16", 3276800 }, { "S17", 6553600 },
                { "S18", 13107200 }, { "S19", 26214400 }, { "OB", 100 } },
            { "-1.009,00", "-259.072,00", "-260.081,00", "-125,00", "-523.904,00", "-524.029,00",
                "263.948,00", "1.803,00" },
            "Patto rispettato" }),
    test::rowName<PrintedCase>);

using Figure = Extended (*)(const MonitoringData &);

// One row: cent amounts, the figure function to evaluate and the exact extended value it must
// produce.
struct ExactCase
{
    const char *name;
    std::map<std::string, long long> cents;
    Figure figure;
    Extended value; // from exact rational arithmetic rounded to 64 bits at every step
};

class FiguresExactly : public testing::TestWithParam<ExactCase>
{
};

TEST_P(FiguresExactly, FollowTheirOwnChainInExtendedPrecision)
{
    const ExactCase &c = GetParam();
    // EXPECT_EQ compares with the numeric ==, and each expected value here is nonzero, so a
    // bit-level match of sign-of-zero is never at stake.
    EXPECT_EQ(c.figure(amounts(c.cents)), c.value);
}

INSTANTIATE_TEST_SUITE_P(Chains, FiguresExactly,
    testing::Values(
        // 0.01 + 0.04 - 0.05 leaves a residue of -2^-68 euros: printed 0,00.
        ExactCase {
            "ResidueOfCents", { { "E1", 1 }, { "E2", 4 }, { "S1", 5 } }, s10Dif, -0x1.0p-68_x },
        // Summing the two revenue subtotals would give 0x1.1eb851eb851eb852p-1.
        ExactCase { "FinalRevenuesAreOneChain",
            { { "E1", 14 }, { "E2", 41 }, { "E11", 4 }, { "E12", 3 } }, entrateFinaliNette,
            0x1.1eb851eb851eb854p-1_x },
        // The same amounts against an objective of 0,56: the subtotals would cancel exactly.
        ExactCase { "DifferenceFromTheChainNotTheSubtotals",
            { { "E1", 14 }, { "E2", 41 }, { "E11", 4 }, { "E12", 3 }, { "OB", 56 } }, s10Dif,
            0x1.0p-64_x },
        // Summing the two expenditure subtotals would give -0x1.eb851eb851eb851p-4.
        ExactCase { "FinalExpenditureIsOneChain",
            { { "S1", 4 }, { "S2", 84 }, { "S8", 70 }, { "S9", 2 } }, s3Spesefin,
            -0x1.eb851eb851eb8514p-4_x },
        // S19 is added in SFIN and taken off again as RettificaNetta, not exactly.
        ExactCase { "S19DropsOutOnlyUpToRounding",
            { { "E1", 5451 }, { "S19", 8206 }, { "OB", 5451 } }, s10Dif, -0x1.0p-58_x },
        ExactCase { "S19RaisesTheBalance", { { "E1", 5451 }, { "S19", 8206 }, { "OB", 5451 } },
            s5SaldoFin, 0x1.1123d70a3d70a3d6p7_x }),
    test::rowName<ExactCase>);

// The verdict reads the difference as printed, so a sub-cent residue never contradicts a 0,00.
TEST(Verdict, ResidueBelowZeroPrintsZeroAndIsRespected)
{
    // Both records have an exact difference of zero, yet their rounded chains end slightly below
    // it: -2^-68 and -2^-58, as the FiguresExactly rows show.
    for (const auto &cents :
        std::vector<std::map<std::string, long long>> { { { "E1", 1 }, { "E2", 4 }, { "S1", 5 } },
            { { "E1", 5451 }, { "S19", 8206 }, { "OB", 5451 } } }) {
        const Extended dif = s10Dif(amounts(cents));
        // ASSERT stops the row if the residue is not negative, since the later checks only mean
        // something for a value below zero.
        ASSERT_LT(dif, 0.0_x);
        EXPECT_EQ(formatAmount(dif, kItalian), "0,00");
        EXPECT_TRUE(pattoRispettato(dif));
        EXPECT_STREQ(verdictCaption(dif), "Patto rispettato");
    }
}

// One row: a difference value and the caption it must produce.
struct VerdictCase
{
    const char *name;
    Extended dif;
    const char *verdict;
};

class Verdict : public testing::TestWithParam<VerdictCase>
{
};

TEST_P(Verdict, FollowsThePrintedDifference)
{
    EXPECT_STREQ(verdictCaption(GetParam().dif), GetParam().verdict);
}

// Worked rows: -0.0049999999999999 prints 0,00 and passes, while -0.005_x rounds to -0,01 and
// fails. -1e3998 lies far beyond double's range, yet it still gets a caption.
INSTANTIATE_TEST_SUITE_P(Differences, Verdict,
    testing::Values(VerdictCase { "Zero", 0.0_x, "Patto rispettato" },
        VerdictCase { "MinusZero", -0.0_x, "Patto rispettato" },
        VerdictCase { "OneCent", 0.01_x, "Patto rispettato" },
        VerdictCase { "MinusOneCent", -0.01_x, "Patto NON rispettato" },
        VerdictCase {
            "JustAboveMinusHalfCentPrintsZero", -0.0049999999999999_x, "Patto rispettato" },
        // -0.005_x is a hair above -0.005, yet it prints -0,01.
        VerdictCase { "MinusHalfCentPrintsMinusOneCent", -0.005_x, "Patto NON rispettato" },
        VerdictCase { "Huge", -1e3998_x, "Patto NON rispettato" }),
    test::rowName<VerdictCase>);

} // namespace
} // namespace monit12
