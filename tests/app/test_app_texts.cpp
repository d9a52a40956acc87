#include "app/common/application_title.h"
#include "app/common/command_line.h"
#include "app/common/message_texts.h"
#include "app/common/run_error.h"

#include "tests/data/table_rows.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace monit12 {
namespace {

using test::PrintTo;

struct TitleRow
{
    std::string name;
    QString executablePath;
    QString title;
};

class ApplicationTitle : public testing::TestWithParam<TitleRow>
{
};

TEST_P(ApplicationTitle, DerivedFromTheExecutableName)
{
    EXPECT_EQ(applicationTitleFor(GetParam().executablePath), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Rows, ApplicationTitle,
    testing::Values(TitleRow { "FolderDropped", "/usr/bin/monit12", "monit12" },
        // The first character keeps its case, the rest go lower case.
        TitleRow { "FirstCharacterKeepsItsCase", "MONIT12.EXE", "Monit12" },
        TitleRow { "CutAtTheFirstFullStop", "./Monit12.old.bin", "Monit12" },
        TitleRow { "RestLowerCase", "/opt/x/mOnIt", "monit" },
        TitleRow { "NothingBeforeTheFullStop", "/usr/bin/.hidden", "" }),
    test::rowName<TitleRow>);

TEST(MessageTexts, MissingFile)
{
    EXPECT_EQ(missingFileMessage("KESTRAVO.TXT"),
        QStringLiteral("Non trovo il file KESTRAVO.TXT impossibile proseguire."));
}

struct FullStopRow
{
    std::string name;
    QString errorText;
    QString boxText;
};

class ErrorBoxText : public testing::TestWithParam<FullStopRow>
{
};

TEST_P(ErrorBoxText, GetsAFullStopAfterCharactersSortingAfterIt)
{
    EXPECT_EQ(errorBoxText(GetParam().errorText), GetParam().boxText);
}

INSTANTIATE_TEST_SUITE_P(Rows, ErrorBoxText,
    testing::Values(FullStopRow { "Letter", "File access denied", "File access denied." },
        FullStopRow { "Digit", "I/O error 32", "I/O error 32." },
        FullStopRow { "FullStopAlready", "it ended.", "it ended." },
        // "!", "'" and ")" sort before ".".
        FullStopRow { "Exclamation", "value!", "value!" },
        FullStopRow { "Quote", "'x' is not a valid floating point value'",
            "'x' is not a valid floating point value'" },
        FullStopRow { "Parenthesis", "value)", "value)" }, FullStopRow { "Empty", "", "" }),
    test::rowName<FullStopRow>);

struct ParseRow
{
    std::string name;
    QStringList args;
    RunMode mode;
    QString dataFile = QStringLiteral("KESTRAVO.TXT");
    QString output = {};
    QString input = {};
    int jobs = 0;
    bool png = false;
    int dpi = 150;
};

class ParseCommandLine : public testing::TestWithParam<ParseRow>
{
};

TEST_P(ParseCommandLine, GivesThisRun)
{
    const ParseRow &row = GetParam();
    const CommandLine line = parseCommandLine(row.args);
    EXPECT_EQ(line.mode, row.mode);
    EXPECT_EQ(line.dataFile, row.dataFile);
    EXPECT_EQ(line.output, row.output);
    EXPECT_EQ(line.batchInput, row.input);
    EXPECT_EQ(line.jobs, row.jobs);
    EXPECT_EQ(line.batchPng, row.png);
    EXPECT_EQ(line.dpi, row.dpi);
}

INSTANTIATE_TEST_SUITE_P(Rows, ParseCommandLine,
    testing::Values(ParseRow { "NoArgumentsIsTheDesktop", {}, RunMode::Desktop },
        ParseRow { "JsonWithData", { "--json", "--data", "x.txt" }, RunMode::Json, "x.txt" },
        ParseRow { "PdfToAFile", { "--pdf", "a.pdf" }, RunMode::Pdf, "KESTRAVO.TXT", "a.pdf" },
        ParseRow { "PngWithResolution", { "--png", "out", "--dpi", "300" }, RunMode::Png,
            "KESTRAVO.TXT", "out", {}, 0, false, 300 },
        ParseRow { "BatchFoldersOnly", { "--batch", "in", "--out", "out" }, RunMode::Batch,
            "KESTRAVO.TXT", "out", "in" },
        ParseRow { "BatchJobsSheetsAndResolution",
            { "--batch", "in", "--out", "out", "--jobs", "3", "--png", "--dpi", "300" },
            RunMode::Batch, "KESTRAVO.TXT", "out", "in", 3, true, 300 },
        // With --batch, --png is a switch wherever it stands; it takes no folder.
        ParseRow { "BatchPngBeforeBatch", { "--png", "--out", "o", "--batch", "i" }, RunMode::Batch,
            "KESTRAVO.TXT", "o", "i", 0, true },
        ParseRow { "BatchWorkerWithSheets", { "--batch-worker", "--png", "--dpi", "72" },
            RunMode::BatchWorker, "KESTRAVO.TXT", {}, {}, 0, true, 72 },
        ParseRow { "Help", { "--help" }, RunMode::Help },
        ParseRow { "ShortHelp", { "-h" }, RunMode::Help },
        ParseRow { "Version", { "--version" }, RunMode::Version }),
    test::rowName<ParseRow>);

struct MisuseRow
{
    std::string name;
    QStringList args;
    QString message;
};

class CommandLineMisuse : public testing::TestWithParam<MisuseRow>
{
};

TEST_P(CommandLineMisuse, IsAUsageErrorWithItsReason)
{
    const MisuseRow &row = GetParam();
    try {
        parseCommandLine(row.args);
        ADD_FAILURE() << "no usage error";
    } catch (const UsageError &error) {
        EXPECT_EQ(userText(error), row.message);
        EXPECT_EQ(error.exitStatus(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, CommandLineMisuse,
    testing::Values(MisuseRow { "UnknownOption", { "--bogus" }, "unknown option: --bogus" },
        MisuseRow { "StrayArgument", { "stray" }, "unknown option: stray" },
        MisuseRow { "PdfWithoutItsFile", { "--pdf" }, "--pdf needs an output name" },
        MisuseRow { "PngWithAnEmptyFolder", { "--png", "" }, "--png needs an output name" },
        MisuseRow { "DataWithoutItsFile", { "--data" }, "--data needs a file name" },
        MisuseRow { "TwoModes", { "--json", "--pdf", "a.pdf" },
            "only one of --json, --pdf, --png, --batch may be given" },
        MisuseRow { "DpiNotANumber", { "--png", "d", "--dpi", "x" },
            "--dpi needs a whole number from 30 to 1200" },
        MisuseRow { "DpiBelowThirty", { "--png", "d", "--dpi", "29" },
            "--dpi needs a whole number from 30 to 1200" },
        MisuseRow { "DpiAbove1200", { "--png", "d", "--dpi", "1201" },
            "--dpi needs a whole number from 30 to 1200" },
        MisuseRow { "DpiWithPdf", { "--pdf", "a.pdf", "--dpi", "200" }, "--dpi goes with --png" },
        MisuseRow { "BatchWithoutOut", { "--batch", "in" }, "--batch needs --out OUT_DIR" },
        MisuseRow { "BatchWithoutItsFolder", { "--batch" }, "--batch needs a folder name" },
        MisuseRow {
            "OutWithoutItsFolder", { "--batch", "in", "--out" }, "--out needs a folder name" },
        MisuseRow { "OutWithoutBatch", { "--out", "o" }, "--out goes with --batch" },
        MisuseRow {
            "JobsWithoutBatch", { "--pdf", "a.pdf", "--jobs", "2" }, "--jobs goes with --batch" },
        MisuseRow { "JobsZero", { "--batch", "in", "--out", "o", "--jobs", "0" },
            "--jobs needs a whole number from 1 to 256" },
        MisuseRow { "JobsAbove256", { "--batch", "in", "--out", "o", "--jobs", "257" },
            "--jobs needs a whole number from 1 to 256" },
        MisuseRow { "JobsNotANumber", { "--batch", "in", "--out", "o", "--jobs", "two" },
            "--jobs needs a whole number from 1 to 256" },
        MisuseRow { "BatchDpiWithoutPng", { "--batch", "in", "--out", "o", "--dpi", "200" },
            "--dpi goes with --png" },
        MisuseRow { "BatchWithData", { "--batch", "in", "--out", "o", "--data", "x.txt" },
            "--batch reads every data file of its folder: no --data" },
        MisuseRow { "BatchAndJson", { "--batch", "in", "--out", "o", "--json" },
            "only one of --json, --pdf, --png, --batch may be given" },
        MisuseRow { "BatchWithAStrayArgument", { "--batch", "in", "--out", "o", "extra" },
            "unknown option: extra" }),
    test::rowName<MisuseRow>);

} // namespace
} // namespace monit12
