// The columns of the batch's summaries, one table for summary.xlsx, .csv and .json alike: each
// column's name, how its cells are written, and how a row gives its cell.
#pragma once

#include "app/batch/batch_outcome.h"
#include "export/run_summary.h"

#include <QString>

#include <cstddef>
#include <string_view>
#include <vector>

namespace monit12 {

struct SummaryRow
{
    QString fileName; // below the input folder, as batch_inputs.h shows it
    QString outputName; // below the output folder; given only when written
    BatchOutcome outcome;
    QString signer = {}; // who signed the batch's PDFs; empty when they are not signed
};

// One row as the columns read it: the amounts cut out once.
struct SummaryCells
{
    const SummaryRow &row;
    std::vector<std::string_view> amounts;
};

struct SummaryColumn
{
    QString name;
    SummaryCellKind kind;
    // The row's cell; `amount` is the column's own `amount`, which amount an amount column shows.
    QString (*cell)(const SummaryCells &cells, std::size_t amount);
    std::size_t amount = 0;
    // The cell stands out: a file without its statement, a pact not kept. Null: never.
    bool (*flagged)(const SummaryCells &cells) = nullptr;
};

// In the summaries' order: file, status, municipality, year, the amounts of
// summary_amounts.h, verdict, output, (signer, when `signed`), error, line, positions.
const std::vector<SummaryColumn> &summaryColumns(bool signedOutputs = false);

} // namespace monit12
