// Runs the built program with --check, and every command-line run for what it leaves on
// standard error, as a user would from a shell.
#include "tests/data/table_rows.h"
#include "tests/support/data_file_builder.h"
#include "tests/support/program_run.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>

namespace monit12 {
namespace {

using test::PrintTo;

using ProcessResult = test::ProgramRun;

// Every run starts the built program in a data folder holding the given contents. The default
// locale is it_IT.UTF-8, so text reports show ',' as the decimal separator and '.' as the group
// separator; the JSON test passes "C" to get '.' and no group separator.
ProcessResult run(const QByteArray &contents, const QStringList &arguments,
    const QString &locale = QStringLiteral("it_IT.UTF-8"))
{
    return test::runInDataFolder(MONIT12_BINARY, contents, arguments, locale);
}

QByteArray sample()
{
    return test::sampleFileBytes();
}

QByteArray withField(int line, const QByteArray &field, const QByteArray &file = sample())
{
    return test::withAmountField(file, line, field);
}

struct CheckRow
{
    std::string name;
    QByteArray contents; // null: no data file
    // 0 where the report says the statement would be complete, 1 where it lists any problem, as
    // the rows show.
    int exitCode;
    // Compared byte for byte with the whole of standard output.
    QByteArray report;
};

class CheckRun : public testing::TestWithParam<CheckRow>
{
};

TEST_P(CheckRun, ReportsOnStandardOutput)
{
    const CheckRow &row = GetParam();
    // The NoFile row's null contents leave no data file, so the report's only problem is "File not
    // found".
    const ProcessResult result = run(row.contents, { "--check" });
    EXPECT_EQ(result.exitCode, row.exitCode);
    EXPECT_EQ(result.out, row.report);
    // Even a run that reports problems writes nothing to standard error; on failure, what it did
    // write is printed.
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, CheckRun,
    testing::Values(CheckRow { "Sample", sample(), 0,
                        "File: KESTRAVO.TXT\n"
                        "Codifica: Windows-1252\n"
                        "Separatori: decimale ',', migliaia '.' (lingua it_IT.UTF-8)\n"
                        "Righe oltre la 38: nessuna\n"
                        "Problemi: nessuno\n"
                        "Il prospetto sarebbe completo. Le sue cifre:\n"
                        "  EF N           35.449.153,62\n"
                        "  SF N           33.493.158,09\n"
                        "  SFIN            1.955.995,53\n"
                        "  OB                987.654,00\n"
                        "  DIF               968.341,53\n"
                        "  Patto rispettato\n" },
        CheckRow { "EveryProblemAndTheLinesNeverRead",
            withField(30, "     1.234,56 ", withField(5, QByteArray("  12\t34      ", 13) + '\0'))
                + "ignored\r\nlines\r\n",
            1,
            "File: KESTRAVO.TXT\n"
            "Codifica: Windows-1252\n"
            "Separatori: decimale ',', migliaia '.' (lingua it_IT.UTF-8)\n"
            "Righe oltre la 38: 2 (non vengono lette)\n"
            "Problemi: 2\n"
            "  riga 5, posizioni 10-23: '  12\\x0934      \\x00' is not a valid floating point "
            "value.\n"
            "  riga 30, posizioni 10-23: '     1.234,56 ' is not a valid floating point value.\n"
            "Il prospetto sarebbe incompleto.\n" },
        CheckRow { "Utf16", "\xFF\xFE" + test::recodedFromCp1252(sample(), "UTF-16LE"), 1,
            "File: KESTRAVO.TXT\n"
            "Codifica: non determinata\n"
            "Separatori: decimale ',', migliaia '.' (lingua it_IT.UTF-8)\n"
            "Righe oltre la 38: non contate\n"
            "Problemi: 1\n"
            "  riga 1, posizione 1: Il file è in UTF-16, che il programma non legge: va salvato "
            "in UTF-8 o in Windows-1252.\n"
            "Il prospetto sarebbe incompleto.\n" },
        CheckRow { "NoFile", QByteArray(), 1,
            "File: KESTRAVO.TXT\n"
            "Codifica: non determinata\n"
            "Separatori: decimale ',', migliaia '.' (lingua it_IT.UTF-8)\n"
            "Righe oltre la 38: non contate\n"
            "Problemi: 1\n"
            "  file: File not found.\n"
            "Il prospetto sarebbe incompleto.\n" }),
    test::rowName<CheckRow>);

TEST(CheckRun, AsJsonForPrograms)
{
    const QByteArray utf8 = test::recodedFromCp1252(sample(), "UTF-8");
    // Line 7 of the UTF-8 file: "12à" where an amount should be, counted in characters.
    const QByteArray bad = test::withAmountField(utf8, 7, "         12\xC3\xA0  ");
    const ProcessResult result = run(bad.left(bad.lastIndexOf("\r\n", bad.size() - 3) + 2),
        { "--check", "--json", "KESTRAVO.TXT" }, QStringLiteral("C"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
    QJsonParseError error {};
    const QJsonObject report = QJsonDocument::fromJson(result.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    EXPECT_EQ(report.value("schema").toInt(), 2);
    EXPECT_EQ(report.value("encoding").toString(), QStringLiteral("utf-8"));
    const QJsonObject separators = report.value("separators").toObject();
    EXPECT_EQ(separators.value("locale").toString(), QStringLiteral("C"));
    EXPECT_EQ(separators.value("decimal").toString(), QStringLiteral("."));
    // Under C the group separator is an empty string. The "missing" default tells an absent key
    // apart from an empty value, and the defaults on the next two checks do the same.
    EXPECT_EQ(separators.value("group").toString(QStringLiteral("missing")), QString());
    EXPECT_EQ(report.value("complete").toBool(true), false);
    EXPECT_EQ(report.value("lines_beyond_38").toInt(-1), 0);
    // An incomplete statement has no figures, so the key holds null.
    EXPECT_TRUE(report.value("figures").isNull());
    const QJsonArray problems = report.value("problems").toArray();
    ASSERT_EQ(problems.size(), 2);
    const QJsonObject amount = problems[0].toObject();
    EXPECT_EQ(amount.value("kind").toString(), QStringLiteral("amount"));
    EXPECT_EQ(amount.value("line").toInt(), 7);
    // The same columns 10-23 as the text report, even though 'à' takes two bytes in UTF-8.
    EXPECT_EQ(amount.value("first").toInt(), 10);
    EXPECT_EQ(amount.value("last").toInt(), 23);
    EXPECT_EQ(amount.value("found").toString(), QStringLiteral("         12à  "));
    const QJsonObject missing = problems[1].toObject();
    EXPECT_EQ(missing.value("kind").toString(), QStringLiteral("missing-lines"));
    EXPECT_EQ(missing.value("line").toInt(), 38);
    EXPECT_EQ(missing.value("last_line").toInt(), 38);

    const ProcessResult good = run(sample(), { "--json", "--check" }, QStringLiteral("C"));
    EXPECT_EQ(good.exitCode, 0);
    const QJsonObject figures
        = QJsonDocument::fromJson(good.out).object().value("figures").toObject();
    // Checks the raw output text, not the parsed value, so the test pins how the number is
    // written: under C it is plain, with '.' as the decimal separator and no grouping.
    EXPECT_TRUE(good.out.contains("\"DIF\": 968341.53,")) << good.out.toStdString();
    EXPECT_EQ(figures.value("verdict").toString(), QStringLiteral("Patto rispettato"));
}

struct QuietRow
{
    std::string name;
    QStringList arguments;
};

class CommandLineRun : public testing::TestWithParam<QuietRow>
{
};

// Standard error carries the program's own messages only: a successful run leaves it empty,
// even where Qt would complain of the environment (no XDG_RUNTIME_DIR).
TEST_P(CommandLineRun, LeavesStandardErrorEmptyOnSuccess)
{
    // Each row's arguments run on the sample under the default it_IT.UTF-8 locale.
    const ProcessResult result = run(sample(), GetParam().arguments);
    EXPECT_EQ(result.exitCode, 0);
    // Compared with an empty array rather than just tested for emptiness, so that any byte shows
    // in the failure message.
    EXPECT_EQ(result.err, QByteArray());
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineRun,
    testing::Values(QuietRow { "Json", { "--json" } }, QuietRow { "Pdf", { "--pdf", "out.pdf" } },
        QuietRow { "Png", { "--png", "sheets", "--dpi", "30" } },
        QuietRow { "Check", { "--check" } }, QuietRow { "CheckJson", { "--check", "--json" } }),
    test::rowName<QuietRow>);

} // namespace
} // namespace monit12
