// Reading, converting and computing one data file; formatting the statement's 60 amounts.
#include "data/data_file_reading.h"
#include "data/decimal_to_binary.h"
#include "data/extended.h"
#include "data/figures.h"
#include "data/number_format.h"
#include "data/posix_data_file.h"

#include <benchmark/benchmark.h>

using namespace monit12;

// Times one full pass over the sample data file: reading it and computing three figures from the
// result.
static void ReadConvertCompute(benchmark::State &state)
{
    const std::string path = MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT";
    for (auto _ : state) {
        const DataFileReading reading = readDataFile(path, '.');
        const MonitoringData &data = reading.data;
        // The figures are summed into one value so that none of the computations is dropped as
        // unused.
        benchmark::DoNotOptimize(s10Dif(data) + entrateFinaliNette(data) + s3Spesefin(data));
    }
}
BENCHMARK(ReadConvertCompute);

static void FormatSixtyAmounts(benchmark::State &state)
{
    const Separators italian { ",", "." };
    // Whole amounts of up to nine digits, both signs.
    Extended values[60];
    // An odd i passes true as the first argument, so the signs alternate; i = 59 gives 467221590,
    // the largest value, with nine digits.
    for (int i = 0; i < 60; ++i)
        values[i] = nearestExtended(i % 2 != 0, std::to_string(i * 7919000 + 10 * i), 0);
    for (auto _ : state)
        for (Extended v : values)
            benchmark::DoNotOptimize(formatAmount(v, italian));
}
BENCHMARK(FormatSixtyAmounts);

BENCHMARK_MAIN();
