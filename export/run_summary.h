// A run's summary as its writers read it: the columns, and the rows' cells as UTF-8 texts, asked
// for one row at a time so that a large batch never holds them all as texts.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace monit12 {

enum class SummaryCellKind {
    Text, // any text, never a formula
    Amount, // an amount's decimal text with a full stop ("-1234.50"), or "INF"; empty for none
    Count, // a whole number; empty for none
};

struct SummaryColumnHead
{
    std::string name;
    SummaryCellKind kind;
};

struct SummaryCell
{
    std::string text;
    // A failed file's status, a pact not kept: a spreadsheet makes it stand out.
    bool flagged = false;
};

struct RunSummary
{
    std::vector<SummaryColumnHead> columns;
    std::size_t rowCount = 0;
    // The cells of row `index`, one per column.
    std::function<std::vector<SummaryCell>(std::size_t index)> row;
};

} // namespace monit12
