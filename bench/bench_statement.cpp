// Building the statement (designs loaded, laid out, filled), laying out both sheets, and writing
// them as PDF (the whole file, and our writer alone in memory) and PNG.
#include "data/posix_data_file.h"
#include "data/separators.h"
#include "document/report_file.h"
#include "export/png_export.h"
#include "export/statement_export.h"
#include "fonts/font_file_reading.h"
#include "painting/private_font_config.h"
#include "pdf/statement_pdf.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace monit12;

namespace {

const QString kSample = QStringLiteral(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT");
const Separators kItalian { ",", "." };

// The program's one measure of text, with the statement's fonts made drawable for Qt.
const FontFileMetrics &fonts()
{
    static const FontFileMetrics metrics = [] {
        makeStatementFontsDrawable();
        return FontFileMetrics(readTypefaceFiles());
    }();
    return metrics;
}

} // namespace

static void BuildStatement(benchmark::State &state)
{
    for (auto _ : state) {
        TFStampa form(fonts(), existingDataFileOpener(kSample.toStdString()), kItalian, {});
        benchmark::DoNotOptimize(form.complete());
    }
}
BENCHMARK(BuildStatement)->Unit(benchmark::kMillisecond);

static void LayOutSheets(benchmark::State &state)
{
    TFStampa form(fonts(), existingDataFileOpener(kSample.toStdString()), kItalian, {});
    for (auto _ : state) {
        const LaidOutDocument document = layOutStatement(form, fonts());
        benchmark::DoNotOptimize(document.sheets.size());
    }
}
BENCHMARK(LayOutSheets)->Unit(benchmark::kMillisecond);

static void ReportFileRoundTrip(benchmark::State &state)
{
    TFStampa form(fonts(), existingDataFileOpener(kSample.toStdString()), kItalian, {});
    const LaidOutDocument document = layOutStatement(form, fonts());
    for (auto _ : state) {
        const LaidOutDocument back = decodeReportFile(encodeReportFile(document), "bench.qrp");
        benchmark::DoNotOptimize(back.sheets.size());
    }
}
BENCHMARK(ReportFileRoundTrip)->Unit(benchmark::kMillisecond);

static void WritePdf(benchmark::State &state)
{
    TFStampa form(fonts(), existingDataFileOpener(kSample.toStdString()), kItalian, {});
    QTemporaryDir dir;
    for (auto _ : state)
        writeStatementPdf(layOutStatement(form, fonts()), form.captions(), dir.filePath("s.pdf"));
}
BENCHMARK(WritePdf)->Unit(benchmark::kMillisecond);

// Our PDF writer alone, in memory: a laid-out statement to the bytes of its file. The fonts are
// prepared once per process, before the timing, as in a batch worker.
static void PdfWriterAlone(benchmark::State &state)
{
    TFStampa form(fonts(), existingDataFileOpener(kSample.toStdString()), kItalian, {});
    const LaidOutDocument document = layOutStatement(form, fonts());
    const TypefaceFiles files = readTypefaceFiles();
    const StatementPdfInfo info {
        statementPdfTitle(form.captions().year, form.captions().municipality), 0
    };
    benchmark::DoNotOptimize(statementPdf(document, info, files).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(statementPdf(document, info, files).size());
}
BENCHMARK(PdfWriterAlone)->Unit(benchmark::kMillisecond);

static void WritePng150(benchmark::State &state)
{
    TFStampa form(fonts(), existingDataFileOpener(kSample.toStdString()), kItalian, {});
    QTemporaryDir dir;
    for (auto _ : state)
        writeStatementPngs(layOutStatement(form, fonts()), dir.path(), 150);
}
BENCHMARK(WritePng150)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    usePrivateFontConfig();
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
