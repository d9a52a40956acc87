// The outputs table's step on finished bytes runs on every file a batch writes: each PDF of a
// worker's group and each summary.
#include "app/batch/batch_statement.h"
#include "app/batch/batch_summary.h"
#include "batch_test_support.h"
#include "export/output_formats.h"
#include "files/file_group.h"
#include "fonts/font_file_reading.h"
#include "statement/font_file_metrics.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace monit12 {
namespace {

const QString kSample = QStringLiteral(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT");
constexpr std::string_view kMark = "\n% signed\n";

// The step under test: it returns the finished bytes with kMark appended, so a file that went
// through it ends with kMark.
std::string marked(std::string bytes)
{
    return bytes + std::string(kMark);
}

// Installs the step on a row for the test's length only.
struct StepOn
{
    // Installs `marked` for this kind on construction and passes nullptr on destruction, so the
    // step does not outlive the scope that holds it.
    explicit StepOn(OutputKind kind)
        : kind(kind)
    {
        provideBytesStep(kind, marked);
    }
    ~StepOn() { provideBytesStep(kind, nullptr); }
    OutputKind kind;
};

TEST(OutputSteps, EveryPdfOfABatchGroupGetsTheStep)
{
    QTemporaryDir dir;
    const FontFileMetrics fonts(readTypefaceFiles());
    const StepOn step(OutputKind::Pdf);
    FileGroup group;
    std::vector<QString> pdfs;
    for (const char *name : { "A.pdf", "B.pdf" }) {
        const BatchJob job { kSample, dir.filePath(QString::fromLatin1(name)), OutputKind::Pdf };
        const BatchOutcome outcome = renderBatchStatement(fonts, Separators {}, job, group);
        ASSERT_TRUE(outcome.written()) << outcome.error.toStdString();
        pdfs.push_back(job.outputPath);
    }
    // The PDFs are read only after the group's commit, and every string commit returns must be
    // empty.
    for (const std::string &error : group.commit())
        EXPECT_EQ(error, "");
    for (const QString &pdf : pdfs) {
        const QByteArray bytes = test::readFile(pdf);
        EXPECT_TRUE(bytes.startsWith("%PDF-")) << pdf.toStdString();
        // Ending with kMark shows the step ran on each PDF of the group, not only on the first.
        EXPECT_TRUE(bytes.endsWith(QByteArray(kMark.data(), qsizetype(kMark.size()))))
            << pdf.toStdString();
    }
}

TEST(OutputSteps, EverySummaryGetsItsRowsStep)
{
    // The workbook's date, so that writing it twice gives the same bytes.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    provideSummaryWriters();
    const SummaryRow row { QStringLiteral("A.TXT"), {}, failedOutcome(QStringLiteral("x")) };
    for (const OutputKind kind :
        { OutputKind::SummaryCsv, OutputKind::SummaryJson, OutputKind::SummaryXlsx }) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(outputFormat(kind).summaryName));
        // One file, whose index always maps to the same failed row.
        const RunSummary summary = batchRunSummary(1, [&row](std::size_t) { return row; });
        writeSummaries(dir.path(), summary);
        // The bytes written without the step, to compare against the run with it.
        const QByteArray plain = test::readFile(path);
        {
            // Scoped so the destructor removes the step before the next kind, whose plain write
            // must stay unmarked.
            const StepOn step(kind);
            writeSummaries(dir.path(), summary);
        }
        // Expects exactly the plain bytes plus kMark, which for the workbook holds only because
        // SOURCE_DATE_EPOCH fixes its date.
        EXPECT_EQ(test::readFile(path), plain + QByteArray(kMark.data(), qsizetype(kMark.size())))
            << path.toStdString();
    }
}

} // namespace
} // namespace monit12
