/*
 * Builds the summaries' column table once, as function-local statics. Each column pairs a name and
 * a cell kind with a plain function that takes a row's cell from a SummaryCells, plus an optional
 * flag test. The fixed text columns surround one amount column per name from
 * summaryAmountColumns(). summaryColumns chooses between that table and a copy with a signer
 * column added, and both are returned by reference.
 */
#include "app/batch/summary_columns.h"

#include "app/batch/summary_amounts.h"
#include "data/figures.h"

#include <algorithm>

namespace monit12 {

namespace {

// "written", "error", "not attempted", "interrupted".
QString statusText(OutcomeStatus status)
{
    // An OutcomeStatus not named below falls through to the empty text after the switch.
    switch (status) {
    case OutcomeStatus::Written:
        return QStringLiteral("written");
    case OutcomeStatus::Failed:
        return QStringLiteral("error");
    case OutcomeStatus::NotAttempted:
        return QStringLiteral("not attempted");
    case OutcomeStatus::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}

// "10-23" for a field, "17" for one character; empty when the error has no place.
QString positionsText(const BatchOutcome &o)
{
    // A non-positive first position means the error has no place: errorFirst 0 gives an empty cell
    // whatever errorLast holds.
    if (o.errorFirst <= 0)
        return {};
    // A last position at or before the first collapses to one number: first 17 with last 17 or 0
    // gives "17"; first 10 with last 23 gives "10-23".
    if (o.errorLast <= o.errorFirst)
        return QString::number(o.errorFirst);
    return QStringLiteral("%1-%2").arg(o.errorFirst).arg(o.errorLast);
}

QString amountCell(const SummaryCells &cells, std::size_t amount)
{
    // A row with fewer amounts than there are amount columns leaves the later cells empty rather
    // than reading past the vector.
    if (amount >= cells.amounts.size())
        return {};
    const std::string_view text = cells.amounts[amount];
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

const std::vector<SummaryColumn> &plainColumns()
{
    static const std::vector<SummaryColumn> table = [] {
        std::vector<SummaryColumn> list {
            { QStringLiteral("file"), SummaryCellKind::Text,
                [](const SummaryCells &c, std::size_t) { return c.row.fileName; } },
            { QStringLiteral("status"), SummaryCellKind::Text,
                [](const SummaryCells &c, std::size_t) { return statusText(c.row.outcome.status); },
                0, [](const SummaryCells &c) { return !c.row.outcome.written(); } },
            { QStringLiteral("municipality"), SummaryCellKind::Text,
                [](const SummaryCells &c, std::size_t) { return c.row.outcome.municipality; } },
            { QStringLiteral("year"), SummaryCellKind::Text,
                [](const SummaryCells &c, std::size_t) { return c.row.outcome.year; } },
        };
        const std::vector<QString> &amounts = summaryAmountColumns();
        for (std::size_t i = 0; i < amounts.size(); ++i)
            list.push_back({ amounts[i], SummaryCellKind::Amount, amountCell, i });
        list.insert(list.end(),
            {
                { QStringLiteral("verdict"), SummaryCellKind::Text,
                    [](const SummaryCells &c, std::size_t) { return c.row.outcome.verdict; }, 0,
                    [](const SummaryCells &c) {
                        // Only a verdict equal to kPattoNonRispettato is flagged; any other
                        // verdict text, an empty one included, is not.
                        return c.row.outcome.verdict == QLatin1String(kPattoNonRispettato);
                    } },
                { QStringLiteral("output"), SummaryCellKind::Text,
                    [](const SummaryCells &c, std::size_t) {
                        // A failed row leaves this cell empty even when outputName was filled in.
                        return c.row.outcome.written() ? c.row.outputName : QString();
                    } },
                { QStringLiteral("error"), SummaryCellKind::Text,
                    [](const SummaryCells &c, std::size_t) { return c.row.outcome.error; } },
                { QStringLiteral("line"), SummaryCellKind::Count,
                    [](const SummaryCells &c, std::size_t) {
                        const int line = c.row.outcome.errorLine;
                        return line > 0 ? QString::number(line) : QString();
                    } },
                { QStringLiteral("positions"), SummaryCellKind::Text,
                    [](const SummaryCells &c, std::size_t) {
                        return positionsText(c.row.outcome);
                    } },
            });
        return list;
    }();
    return table;
}

} // namespace

const std::vector<SummaryColumn> &summaryColumns(bool signedOutputs)
{
    static const std::vector<SummaryColumn> signedTable = [] {
        // The plain table is copied, so adding the signer never changes what plainColumns() keeps
        // returning.
        std::vector<SummaryColumn> list = plainColumns();
        const auto output = std::find_if(list.begin(), list.end(),
            [](const SummaryColumn &column) { return column.name == QLatin1String("output"); });
        // Signer goes straight after output; find_if finds the output column that plainColumns
        // builds.
        list.insert(output + 1,
            { QStringLiteral("signer"), SummaryCellKind::Text,
                [](const SummaryCells &c, std::size_t) {
                    return c.row.outcome.written() ? c.row.signer : QString();
                } });
        return list;
    }();
    return signedOutputs ? signedTable : plainColumns();
}

} // namespace monit12
