/*
 * Table-driven tests of the program's text and command-line helpers. They cover the title taken
 * from the executable path, the missing-file message, the full stop added to error box text, and
 * parseCommandLine's results for valid argument lists. Misuse must raise a UsageError with exit
 * status 2 and the given reason. Further tests check the --sign and --verify options and the
 * column layout of the usage text. Each parameterised suite pairs a row struct with test::rowName,
 * so each row's `name` field names its test case.
 */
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

// The title is taken from the file name: the folder is dropped and the name is cut at its first
// full stop. For example, "/opt/x/mOnIt" keeps its lower-case "m" and lowers the rest, giving
// "monit". "/usr/bin/.hidden" leaves nothing before the full stop, so the title is empty.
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
    // The expected Italian text must match exactly, down to the missing punctuation between its
    // two clauses.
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

// In ASCII, letters and digits sort after "." (0x2E), so they get a full stop. "!" (0x21), "'"
// (0x27) and ")" (0x29) sort before it, so those texts stay unchanged. An empty text stays empty.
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

// The defaults describe a plain run: data file KESTRAVO.TXT, no output or input, jobs 0, 150 dpi,
// every switch off. Rows are initialised in field order, so a row that sets a later field must
// spell out every earlier one.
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
    bool checkJson = false;
    bool choose = false;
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
    EXPECT_EQ(line.checkJson, row.checkJson);
    EXPECT_EQ(line.chooseFile, row.choose);
    // dataFileGiven is expected to be true exactly when the row names a file other than
    // KESTRAVO.TXT. A row that passed KESTRAVO.TXT explicitly would therefore expect false.
    EXPECT_EQ(line.dataFileGiven, row.dataFile != QStringLiteral("KESTRAVO.TXT"));
}

// In "PngWithResolution", for example, "out" becomes the output, jobs stays 0, and "300" replaces
// the default of 150 dpi.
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
        ParseRow { "Version", { "--version" }, RunMode::Version },
        ParseRow {
            "FileAloneIsTheDesktopOnIt", { "/home/a/K.TXT" }, RunMode::Desktop, "/home/a/K.TXT" },
        ParseRow {
            "DataWithoutAModeIsTheDesktopOnIt", { "--data", "x.txt" }, RunMode::Desktop, "x.txt" },
        ParseRow { "ChooseFromTheMenu", { "--choose" }, RunMode::Desktop, "KESTRAVO.TXT", {}, {}, 0,
            false, 150, false, true },
        // The menu entry's "%f" gives the file when the program is opened with one.
        ParseRow { "ChooseWithAFile", { "--choose", "b.txt" }, RunMode::Desktop, "b.txt", {}, {}, 0,
            false, 150, false, true },
        ParseRow { "CheckTheWorkingFoldersFile", { "--check" }, RunMode::Check },
        ParseRow { "CheckAFile", { "--check", "c.txt" }, RunMode::Check, "c.txt" },
        ParseRow { "CheckAsJsonEitherOrder", { "--json", "c.txt", "--check" }, RunMode::Check,
            "c.txt", {}, {}, 0, false, 150, true },
        ParseRow { "PdfOfAFile", { "--pdf", "a.pdf", "d.txt" }, RunMode::Pdf, "d.txt", "a.pdf" },
        ParseRow { "VerifyAsJsonEitherOrder", { "--json", "s.pdf", "--verify" }, RunMode::Verify,
            "s.pdf", {}, {}, 0, false, 150, true },
        ParseRow {
            "DoubleDashEndsTheOptions", { "--", "--odd.txt" }, RunMode::Desktop, "--odd.txt" }),
    test::rowName<ParseRow>);

// Every --ca counts, in the order given.
TEST(ParseCommandLine, VerifyTrustsEachCaGiven)
{
    const CommandLine line
        = parseCommandLine({ "--verify", "s.pdf", "--ca", "a.pem", "--ca", "b.pem" });
    EXPECT_EQ(line.mode, RunMode::Verify);
    // Repeated --ca options accumulate in a list rather than the last one replacing the others.
    EXPECT_EQ(line.caFiles, QStringList({ "a.pem", "b.pem" }));
}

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
    // A parse that returns adds a failure. An exception of another type than UsageError escapes to
    // gtest, which also fails the test.
    try {
        parseCommandLine(row.args);
        ADD_FAILURE() << "no usage error";
    } catch (const UsageError &error) {
        EXPECT_EQ(userText(error), row.message);
        EXPECT_EQ(error.exitStatus(), 2);
    }
}

// The range limits are checked just outside their bounds: 29 and 1201 for --dpi (30 to 1200), and
// 0 and 257 for --jobs (1 to 256). A second data file, whether bare or given with --data, is named
// in the message.
INSTANTIATE_TEST_SUITE_P(Rows, CommandLineMisuse,
    testing::Values(MisuseRow { "UnknownOption", { "--bogus" }, "unknown option: --bogus" },
        MisuseRow { "TwoFiles", { "a.txt", "b.txt" }, "only one data file may be given: b.txt" },
        MisuseRow { "FileAndData", { "a.txt", "--data", "b.txt" },
            "only one data file may be given: b.txt" },
        MisuseRow { "ChooseWithJson", { "--choose", "--json" },
            "--choose goes with the desktop program only" },
        MisuseRow { "CheckAndPdf", { "--check", "--pdf", "a.pdf" },
            "only one of --json, --pdf, --png, --check, --batch, --sign, --verify may be given" },
        MisuseRow { "PdfWithoutItsFile", { "--pdf" }, "--pdf needs an output name" },
        MisuseRow { "PngWithAnEmptyFolder", { "--png", "" }, "--png needs an output name" },
        MisuseRow { "DataWithoutItsFile", { "--data" }, "--data needs a file name" },
        MisuseRow { "TwoModes", { "--json", "--pdf", "a.pdf" },
            "only one of --json, --pdf, --png, --check, --batch, --sign, --verify may be given" },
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
        MisuseRow { "OutWithoutBatch", { "--out", "o" }, "--out goes with --batch or --sign" },
        MisuseRow { "SignWithoutOut", { "--sign", "a.pdf", "--p12", "k.p12" },
            "--sign needs --out OUT.pdf" },
        MisuseRow { "SignWithoutKey", { "--sign", "a.pdf", "--out", "b.pdf" },
            "--sign needs one of --p12 FILE and --pkcs11 MODULE.so" },
        MisuseRow { "SignWithTwoKeys",
            { "--sign", "a.pdf", "--out", "b.pdf", "--p12", "k.p12", "--pkcs11", "m.so" },
            "--sign needs one of --p12 FILE and --pkcs11 MODULE.so" },
        MisuseRow { "TokenLabelWithP12",
            { "--sign", "a.pdf", "--out", "b.pdf", "--p12", "k.p12", "--token", "t" },
            "--token and --key go with --pkcs11" },
        MisuseRow { "SignWithDataFile",
            { "--sign", "a.pdf", "--out", "b.pdf", "--p12", "k", "x.txt" },
            "--sign takes no data file" },
        MisuseRow { "P12WithoutSign", { "--pdf", "a.pdf", "--p12", "k.p12" },
            "--p12 goes with --sign or --batch" },
        MisuseRow { "SigningBatchWithoutKey",
            { "--batch", "in", "--out", "o", "--tsa", "http://t" },
            "a signing --batch needs one of --p12 FILE and --pkcs11 MODULE.so" },
        MisuseRow { "SigningBatchOfPngSheets",
            { "--batch", "in", "--out", "o", "--png", "--p12", "k.p12" },
            "--batch signs PDF files, not --png sheets" },
        MisuseRow { "PinFileWithoutItsName", { "--sign", "a.pdf", "--pin-file" },
            "--pin-file needs a value" },
        MisuseRow { "SignAndPdf", { "--sign", "a.pdf", "--pdf", "b.pdf" },
            "only one of --json, --pdf, --png, --check, --batch, --sign, --verify may be given" },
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
            "--batch reads every data file of its folder: no --data or FILE" },
        MisuseRow { "BatchAndJson", { "--batch", "in", "--out", "o", "--json" },
            "only one of --json, --pdf, --png, --check, --batch, --sign, --verify may be given" },
        MisuseRow { "BatchWithAStrayArgument", { "--batch", "in", "--out", "o", "extra" },
            "--batch reads every data file of its folder: no --data or FILE" },
        MisuseRow { "VerifyWithoutItsFile", { "--verify", "--json" },
            "--verify needs the PDF file to check" },
        MisuseRow { "CaWithoutItsFile", { "--verify", "a.pdf", "--ca" },
            "--ca needs a file of certificates (PEM)" },
        MisuseRow {
            "CaWithoutVerify", { "--json", "--ca", "root.pem" }, "--ca goes with --verify" },
        MisuseRow { "VerifyAndCheck", { "--verify", "a.pdf", "--check" },
            "only one of --json, --pdf, --png, --check, --batch, --sign, --verify may be given" }),
    test::rowName<MisuseRow>);

// Every option of --sign lands in its own place; the value after --sign is the input.
TEST(ParseSignCommandLine, TakesTheKeyAndItsOptions)
{
    const CommandLine line = parseCommandLine({ "--sign", "in.pdf", "--out", "out.pdf", "--pkcs11",
        "m.so", "--token", "T", "--key", "K", "--pin-file", "pin", "--tsa", "http://t/" });
    EXPECT_EQ(line.mode, RunMode::Sign);
    EXPECT_EQ(line.sign.input, "in.pdf");
    EXPECT_EQ(line.output, "out.pdf");
    EXPECT_EQ(line.sign.p12File, "");
    EXPECT_EQ(line.sign.pkcs11Module, "m.so");
    EXPECT_EQ(line.sign.tokenLabel, "T");
    EXPECT_EQ(line.sign.keyLabel, "K");
    EXPECT_EQ(line.sign.pinFile, "pin");
    EXPECT_EQ(line.sign.timestampUrl, "http://t/");
    // --p12 placed before --sign still fills the sign options, so their order on the line does not
    // matter.
    EXPECT_EQ(
        parseCommandLine({ "--p12", "k.p12", "--sign", "a.pdf", "--out", "b.pdf" }).sign.p12File,
        "k.p12");
}

// The usage text fits a terminal of 80 columns and every description starts in one column.
TEST(UsageText, ColumnsAligned)
{
    // The lines before the first blank one are the synopsis. The first begins with "Usage: monit12
    // " and each following line indents "monit12 " by seven blanks, so all of them line up.
    const QStringList lines = usageText(QStringLiteral("monit12")).split(QLatin1Char('\n'));
    const qsizetype blank = lines.indexOf(QString());
    ASSERT_GT(blank, 0);
    for (qsizetype i = 0; i < blank; ++i)
        EXPECT_TRUE(lines[i].startsWith(i == 0 ? "Usage: monit12 " : "       monit12 ")) << i;
    int options = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        EXPECT_LE(line.size(), 80) << line.toStdString();
        // Only the option lines after the blank line are checked for columns; the 80-column limit
        // applies to every line.
        if (i <= blank || line.isEmpty())
            continue;
        ++options;
        // Option, blanks to column 18, description; or blanks to column 18 and more of it.
        EXPECT_TRUE(
            line.size() > 18 && line[17] == QLatin1Char(' ') && line[18] != QLatin1Char(' '))
            << line.toStdString();
    }
    // At least 12 option lines must follow, so a truncated usage text fails.
    EXPECT_GE(options, 12);
}

} // namespace
} // namespace monit12
