// The separators a run reads and prints with: --locale over the locale variables in every mode,
// named in --check's and both JSON outputs, refused when unknown or when the statement's fonts
// cannot draw them, and said once by a batch under C. Runs the built program.
#include "tests/data/table_rows.h"
#include "tests/support/sample_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace monit12 {
namespace {

using test::PrintTo;

struct LocaleRow
{
    std::string name;
    std::string environment; // LC_ALL
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> out; // each found in standard output
    std::vector<std::string> err; // each found in standard error
};

class LocaleRun : public testing::TestWithParam<LocaleRow>
{
};

TEST_P(LocaleRun, ReadsPrintsAndNamesTheSeparators)
{
    const LocaleRow &row = GetParam();
    const test::SampleFolder folder;
    const test::ByteRun run = folder.run(MONIT12_BINARY, row.arguments, row.environment);
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    for (const std::string &text : row.out)
        EXPECT_NE(run.out.find(text), std::string::npos) << text << " not in\n" << run.out;
    for (const std::string &text : row.err)
        EXPECT_NE(run.err.find(text), std::string::npos) << text << " not in\n" << run.err;
    if (row.err.empty()) {
        EXPECT_EQ(run.err, "");
    }
    if (row.exitCode != 0) {
        EXPECT_NE(access(folder.path("out.pdf").c_str(), F_OK), 0) << "a refused run wrote";
    }
}

const std::vector<std::string> kItalianJson = { "\"E1\": \"22.187.345,12\"",
    "\"locale\": \"it_IT\"", "\"decimal\": \",\"", "\"group\": \".\"" };

INSTANTIATE_TEST_SUITE_P(Rows, LocaleRun,
    testing::Values(LocaleRow { "JsonOptionOverC", "C", { "--json", "--locale", "it_IT" }, 0,
                        kItalianJson, {} },
        LocaleRow { "JsonOptionAfterTheMode", "C.UTF-8", { "--locale", "it_IT", "--json" }, 0,
            kItalianJson, {} },
        LocaleRow { "JsonCOverItalian", "it_IT.UTF-8", { "--json", "--locale", "C" }, 0,
            { "\"E1\": \"22187345.12\"", "\"locale\": \"C\"", "\"decimal\": \".\"",
                "\"group\": \"\"" },
            {} },
        LocaleRow { "JsonNamesTheEnvironmentsLocale", "it_IT.UTF-8", { "--json" }, 0,
            { "\"E1\": \"22.187.345,12\"", "\"locale\": \"it_IT.UTF-8\"" }, {} },
        LocaleRow { "CheckText", "C", { "--check", "--locale", "it_IT" }, 0,
            { "Separatori: decimale ',', migliaia '.' (lingua it_IT)\n", "968.341,53" }, {} },
        LocaleRow { "CheckTextUnderC", "C", { "--check" }, 0,
            { "Separatori: decimale '.', migliaia nessuno (lingua C)\n", "968341.53" }, {} },
        LocaleRow { "CheckJson", "it_IT.UTF-8", { "--check", "--json", "--locale", "en_US" }, 0,
            { "\"locale\": \"en_US\"", "\"decimal\": \".\"", "\"group\": \",\"" }, {} },
        LocaleRow { "PdfWithOption", "C", { "--pdf", "out.pdf", "--locale", "it_IT" }, 0, {}, {} },
        LocaleRow { "UnknownName", "C", { "--json", "--locale", "xx_YY" }, 2, {},
            { "monit12: unknown locale: xx_YY", "Usage: " } },
        LocaleRow {
            "NoName", "C", { "--json", "--locale" }, 2, {}, { "--locale needs a locale name" } },
        // Their marks are missing from the fonts: boxes on the sheets, gaps in the PDF's text.
        LocaleRow { "ArabicRefused", "C", { "--pdf", "out.pdf", "--locale", "ar_EG" }, 2, {},
            { "lingua ar_EG", "U+066B, U+066C", "--locale it_IT" } },
        LocaleRow { "PersianFromTheEnvironmentRefused", "fa_IR.UTF-8", { "--pdf", "out.pdf" }, 2,
            {}, { "lingua fa_IR.UTF-8", "--locale" } },
        LocaleRow { "PashtoRefused", "C", { "--png", "pages", "--locale", "ps_AF" }, 2, {},
            { "lingua ps_AF" } },
        LocaleRow { "KurdishBatchRefused", "ckb_IQ.UTF-8", { "--batch", "in", "--out", "out" }, 2,
            {}, { "lingua ckb_IQ.UTF-8" } },
        LocaleRow { "FrenchNarrowSpaceRefused", "C", { "--pdf", "out.pdf", "--locale", "fr_FR" }, 2,
            {}, { "lingua fr_FR", "(U+202F)" } },
        // Text alone: the marks are written as themselves.
        LocaleRow { "ArabicJsonKept", "C", { "--json", "--locale", "ar_EG" }, 0,
            { "\"decimal\": \"\u066B\"" }, {} }),
    test::rowName<LocaleRow>);

struct ExtractedRow
{
    std::string name;
    std::string locale;
    std::string amount; // E1 as pdftotext gives it back
};

class PrintedSeparators : public testing::TestWithParam<ExtractedRow>
{
};

// Every separator that is drawn comes back from the PDF's text as itself.
TEST_P(PrintedSeparators, ExtractAsThemselves)
{
    const ExtractedRow &row = GetParam();
    const test::SampleFolder folder;
    const test::ByteRun run
        = folder.run(MONIT12_BINARY, { "--pdf", "out.pdf", "--locale", row.locale }, "C");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const test::ByteRun text = folder.run("/usr/bin/pdftotext", { "out.pdf", "-" }, "C.UTF-8");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(row.amount), std::string::npos) << text.out;
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintedSeparators,
    testing::Values(ExtractedRow { "Italian", "it_IT", "22.187.345,12" },
        ExtractedRow { "SwissApostrophe", "de_CH", "22\u2019187\u2019345.12" },
        ExtractedRow { "Plain", "C", "22187345.12" }),
    test::rowName<ExtractedRow>);

// A batch under C says once, before its work, how it reads and prints amounts and how to
// choose the Italian separators; under another locale it says nothing of the kind.
TEST(BatchLocaleNotice, OnceUnderCOnly)
{
    const std::string notice = "monit12: lingua C: gli importi si leggono e si stampano con il "
                               "punto come separatore decimale e senza separatore delle migliaia "
                               "(1234567.89); per quelli italiani (1.234.567,89) aggiungere "
                               "--locale it_IT\n";
    const test::SampleFolder folder;
    const test::ByteRun plain = folder.run(MONIT12_BINARY, { "--batch", "in", "--out", "c" }, "C");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(plain.err.find(notice), 0u) << plain.err;
    EXPECT_EQ(plain.err.find("lingua", notice.size()), std::string::npos) << "said twice";
    const test::ByteRun chosen
        = folder.run(MONIT12_BINARY, { "--batch", "in", "--out", "it", "--locale", "it_IT" }, "C");
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_EQ(chosen.err.find("lingua"), std::string::npos) << chosen.err;
    // The workers got the option: the statement is the Italian one, byte for byte.
    const test::ByteRun single = folder.run(
        MONIT12_BINARY, { "--pdf", "single.pdf", "--data", "in/A.TXT", "--locale", "it_IT" }, "C");
    ASSERT_EQ(single.exitCode, 0) << single.err;
    EXPECT_EQ(test::fileBytes(folder.path("it/A.pdf")), test::fileBytes(folder.path("single.pdf")));
    EXPECT_NE(test::fileBytes(folder.path("c/A.pdf")), test::fileBytes(folder.path("single.pdf")));
}

} // namespace
} // namespace monit12
