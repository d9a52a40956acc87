// The batch's parts that need no rendering: the input list, the summary, the worker answers and
// the progress texts.
#include "app/batch/batch_inputs.h"
#include "app/batch/batch_outcome.h"
#include "app/batch/batch_progress.h"
#include "app/batch/batch_summary.h"
#include "app/common/run_error.h"

#include "tests/data/table_rows.h"
#include "tests/support/qstring_printer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace monit12 {
namespace {

using test::PrintTo;

BatchOutcome cantu()
{
    BatchOutcome o;
    o.written = true;
    o.municipality = QStringLiteral("COMUNE DI CANTÙ");
    o.year = QStringLiteral("2012");
    o.efn = QStringLiteral("35.449.153,62");
    o.sfn = QStringLiteral("33.493.158,09");
    o.sfin = QStringLiteral("1.955.995,53");
    o.ob = QStringLiteral("987.654,00");
    o.dif = QStringLiteral("968.341,53");
    o.verdict = QStringLiteral("Patto rispettato");
    return o;
}

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(BatchSummary, HeaderThenOneRowPerFileInRfc4180)
{
    BatchOutcome c = cantu();
    c.municipality = QStringLiteral("COMUNE DI \"SANT'AGATA\"");
    c.efn = QStringLiteral("35449153.62"); // C locale: nothing to quote
    const std::vector<SummaryRow> rows = {
        { QStringLiteral("A.TXT"), cantu() },
        { QStringLiteral("B.TXT"), c },
        { QStringLiteral("C.TXT"),
            failedOutcome(QStringLiteral("'  1\t2' is not a valid floating point value.")) },
        { QStringLiteral("D,E.txt"), failedOutcome(QStringLiteral("two\nlines")) },
    };
    const QByteArray expected
        = "file,municipality,year,EF N,SF N,SFIN,OB,DIF,verdict,error\r\n"
          "A.TXT,COMUNE DI CANTÙ,2012,\"35.449.153,62\",\"33.493.158,09\",\"1.955.995,53\","
          "\"987.654,00\",\"968.341,53\",Patto rispettato,\r\n"
          "B.TXT,\"COMUNE DI \"\"SANT'AGATA\"\"\",2012,35449153.62,\"33.493.158,09\","
          "\"1.955.995,53\",\"987.654,00\",\"968.341,53\",Patto rispettato,\r\n"
          // A tab needs no quotes; a line break does, and stays inside them.
          "C.TXT,,,,,,,,,'  1\t2' is not a valid floating point value.\r\n"
          "\"D,E.txt\",,,,,,,,,\"two\nlines\"\r\n";
    EXPECT_EQ(summaryCsv(rows), expected);
    EXPECT_EQ(summaryCsv({}),
        QByteArray("file,municipality,year,EF N,SF N,SFIN,OB,DIF,verdict,error\r\n"));
}

TEST(BatchSummary, WrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("summary.csv"));
    writeSummary(path, "x\r\n");
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("x\r\n"));

    const QString inMissingFolder = dir.filePath(QStringLiteral("no/summary.csv"));
    try {
        writeSummary(inMissingFolder, "x\r\n");
        ADD_FAILURE() << "no error";
    } catch (const RunError &error) {
        EXPECT_EQ(userText(error),
            QStringLiteral("Impossibile scrivere ") + inMissingFolder
                + QStringLiteral(": No such file or directory"));
        EXPECT_EQ(error.exitStatus(), 2);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QStringLiteral("summary.csv") });
}

TEST(BatchOutcome, EveryTextSurvivesTheOneLineAnswer)
{
    BatchOutcome tricky = cantu();
    tricky.municipality = QStringLiteral("LINE\nBREAK \"QUOTED\" \\ TAB\t È");
    const BatchOutcome cases[] = { cantu(), tricky,
        failedOutcome(QStringLiteral("Non trovo il file X.TXT impossibile proseguire.")) };
    for (const BatchOutcome &outcome : cases) {
        const QByteArray line = encodeOutcome(outcome);
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(decodeOutcome(line), outcome) << line.toStdString();
    }
}

TEST(BatchOutcome, AnythingElseIsNoAnswer)
{
    const char *lines[] = { "", "\n", "garbage\n", "{}\n", "[true]\n", "{\"written\":\"yes\"}\n",
        "{\"written\":tru\n" };
    for (const char *line : lines)
        EXPECT_EQ(decodeOutcome(line), std::nullopt) << line;
}

TEST(BatchInputs, DataFilesOnlyInNameOrderWithTheirOutputs)
{
    QTemporaryDir in;
    for (const char *name : { "b.txt", "A.TXT", "a.txt", "a.TXT", ".hidden.txt", "c.Txt",
             "notes.md", "x.TXT.bak", "TXT" })
        touch(in.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(QDir(in.path()).mkdir(QStringLiteral("D.TXT")));
    ASSERT_TRUE(
        QFile::link(in.filePath(QStringLiteral("A.TXT")), in.filePath(QStringLiteral("link.TXT"))));
    ASSERT_EQ(
        mkfifo(QFile::encodeName(in.filePath(QStringLiteral("pipe.txt"))).constData(), 0600), 0);

    const struct
    {
        const char *file;
        const char *pdf;
        const char *png;
        const char *clash;
    } expected[] = {
        { ".hidden.txt", ".hidden.pdf", ".hidden", "" }, { "A.TXT", "A.pdf", "A", "" },
        { "a.TXT", "a.pdf", "a", "" }, // upper-case T sorts first
        { "a.txt", "a.pdf", "a", "Il prospetto andrebbe in %1, che è già quello di a.TXT." },
        { "b.txt", "b.pdf", "b", "" },
        { "link.TXT", "link.pdf", "link", "" }, // a link to a file is a file
    };
    for (const BatchFormat format : { BatchFormat::Pdf, BatchFormat::Png }) {
        const auto inputs = listBatchInputs(in.path(), QStringLiteral("/out"), format);
        ASSERT_EQ(inputs.size(), std::size(expected));
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            const auto &e = expected[i];
            const QString output = QString::fromUtf8(format == BatchFormat::Pdf ? e.pdf : e.png);
            EXPECT_EQ(inputs[i].fileName, QString::fromUtf8(e.file));
            EXPECT_EQ(inputs[i].inputPath, in.filePath(QString::fromUtf8(e.file)));
            EXPECT_EQ(inputs[i].outputPath, QStringLiteral("/out/") + output);
            const QString clash = QString::fromUtf8(e.clash);
            EXPECT_EQ(inputs[i].clash, clash.isEmpty() ? clash : clash.arg(output)) << e.file;
        }
    }
}

struct ProgressRow
{
    std::string name;
    int done;
    int total;
    double seconds;
    const char *text;
};

class BatchProgressText : public testing::TestWithParam<ProgressRow>
{
};

TEST_P(BatchProgressText, ShowsBarCountRateAndTimeLeft)
{
    const ProgressRow &row = GetParam();
    EXPECT_EQ(progressText(row.done, row.total, row.seconds), QString::fromLatin1(row.text));
}

INSTANTIATE_TEST_SUITE_P(Rows, BatchProgressText,
    testing::Values(
        ProgressRow { "NothingDoneYet", 0, 1000, 0.0, "[....................]     0/1000" },
        ProgressRow { "NearlyHalfway", 450, 1000, 2.0,
            "[#########...........]   450/1000    225.0/s  0:02 left" },
        ProgressRow {
            "AllDone", 1000, 1000, 4.0, "[####################]  1000/1000    250.0/s  0:00 left" },
        // Under one file a second the time left runs past an hour, in minutes.
        ProgressRow { "SlowRunPastAnHour", 1, 7900, 2.5,
            "[....................]     1/7900      0.4/s  329:08 left" },
        ProgressRow { "FewFiles", 2, 3, 0.5, "[#############.......]  2/3      4.0/s  0:00 left" }),
    test::rowName<ProgressRow>);

TEST(BatchProgress, FinalCount)
{
    EXPECT_EQ(finalText(998, 2), QStringLiteral("998 statements, 2 errors"));
}

} // namespace
} // namespace monit12
