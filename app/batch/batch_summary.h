// The batch's summaries, one row per data file in name order, written beside the statements as
// the rows of export/output_formats.h name them: summary.xlsx for people with spreadsheets,
// summary.csv and summary.json for programs. They are one result: all are in place or none.
#pragma once

#include "app/batch/summary_columns.h"
#include "export/run_summary.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace monit12 {

// Installs the summaries' writers in the outputs table; the batch does so when it starts.
void provideSummaryWriters();

// The rows are asked for one at a time, so that a large batch never holds them all as texts.
using SummaryRowAt = std::function<SummaryRow(std::size_t index)>;
// A signing batch names its signer in a column of its own beside each file written.
RunSummary batchRunSummary(std::size_t rowCount, SummaryRowAt rowAt, const QString &signer = {});

// Every summary of the table into `outDir` as one group: each is written and synced unnamed;
// if one cannot be, the earlier summaries stay as they were; else they are removed and the new
// ones named, and if one cannot be named the others are taken back. Throws RunError (exit
// status 2) naming the summary that could not be written and the reason.
void writeSummaries(const QString &outDir, const RunSummary &summary);

} // namespace monit12
