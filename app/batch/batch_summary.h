// The batch's summaries, one row per data file in name order, written beside the statements:
// summary.csv for people with spreadsheets (RFC 4180, UTF-8 with a byte order mark, CR LF line
// ends, amounts with a full stop whatever the locale, text cells that a spreadsheet would take
// for a formula neutralised) and summary.json for programs (the same rows, texts unaltered,
// amounts as JSON numbers).
#pragma once

#include "app/batch/summary_columns.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace monit12 {

enum class SummaryFormat { Csv, Json };

// The rows are asked for one at a time, so that a large batch never holds them all; the text
// goes to `out` piece by piece as it grows.
using SummaryRowAt = std::function<SummaryRow(std::size_t index)>;
using SummaryOut = std::function<void(std::string_view bytes)>;
void summaryText(
    SummaryFormat format, std::size_t rowCount, const SummaryRowAt &rowAt, const SummaryOut &out);

QByteArray summaryCsv(const std::vector<SummaryRow> &rows);
// An array of one object per row, keyed by the CSV's column names; null for an empty amount.
QByteArray summaryJson(const std::vector<SummaryRow> &rows);

// Whole or not at all; throws RunError (exit status 2) naming the file and the reason.
void writeSummary(
    const QString &path, SummaryFormat format, std::size_t rowCount, const SummaryRowAt &rowAt);

} // namespace monit12
