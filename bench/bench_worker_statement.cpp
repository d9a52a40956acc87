// A batch worker's work on one statement apart from writing the file: reading the data file,
// filling the statement, laying out both sheets, measured from the font files as the worker
// does (no GUI application object); and loading those metrics, once per process.
#include "data/posix_data_file.h"
#include "data/separators.h"
#include "fonts/font_file_reading.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace monit12;

namespace {

const QString kSample = QStringLiteral(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT");
const Separators kItalian { ",", "." };

} // namespace

static void LoadFontFileMetrics(benchmark::State &state)
{
    for (auto _ : state) {
        const FontFileMetrics metrics(readTypefaceFiles());
        benchmark::DoNotOptimize(&metrics);
    }
}
BENCHMARK(LoadFontFileMetrics)->Unit(benchmark::kMillisecond);

static void StatementWithoutWriting(benchmark::State &state)
{
    const FontFileMetrics metrics(readTypefaceFiles());
    for (auto _ : state) {
        TFStampa form(metrics, existingDataFileOpener(kSample.toStdString()), kItalian, {});
        const LaidOutDocument document = layOutStatement(form, metrics);
        benchmark::DoNotOptimize(document.sheets.size());
    }
}
BENCHMARK(StatementWithoutWriting)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
