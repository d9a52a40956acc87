// The writers of the batch's summaries, one per row of the outputs table; each returns the whole
// file's bytes.
#pragma once

#include "export/run_summary.h"

#include <string>

namespace monit12 {

// RFC 4180, UTF-8 with a byte order mark, CR LF line ends; a text cell that a spreadsheet would
// take for a formula gets a leading single quote; amounts as written.
std::string summaryCsvBytes(const RunSummary &summary, const std::string &path);

// An array of one object per row, keyed by the column names: texts as they are, amounts and
// counts as JSON numbers with all their digits, null for an empty one.
std::string summaryJsonBytes(const RunSummary &summary, const std::string &path);

// A workbook of one sheet: amounts as numbers shown "#,##0.00" (or as marked text where a
// spreadsheet number cannot hold them), texts as text cells, the header frozen and filtered.
// Made in a temporary file beside `path`, which is gone when it returns.
std::string summaryXlsxBytes(const RunSummary &summary, const std::string &path);

} // namespace monit12
