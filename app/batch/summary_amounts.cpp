/*
 * Builds the summary's amount column names and the matching row of amounts in the same order: 19 E
 * lines, 19 S lines, OB, then each computed figure. The two functions must change together to keep
 * each value under its name.
 */
#include "app/batch/summary_amounts.h"

#include "data/extended.h"
#include "data/figure_names.h"
#include "data/plain_amount.h"

namespace monit12 {

namespace {

constexpr int kLinesPerSide = 19;

void append(std::string &amounts, Extended amount)
{
    if (!amounts.empty())
        amounts += ' ';
    // Each amount after the first gets a single space before it, giving a space-separated row with
    // no trailing space.
    amounts += plainAmountText(amount);
}

} // namespace

const std::vector<QString> &summaryAmountColumns()
{
    // Built once on first use and shared by every later call.
    static const std::vector<QString> columns = [] {
        std::vector<QString> names;
        for (int k = 1; k <= kLinesPerSide; ++k)
            names.push_back(QStringLiteral("E%1").arg(k));
        for (int k = 1; k <= kLinesPerSide; ++k)
            names.push_back(QStringLiteral("S%1").arg(k));
        names.push_back(QStringLiteral("OB"));
        for (const NamedFigure &computed : computedFigures())
            names.push_back(QString::fromLatin1(computed.name));
        return names;
    }();
    return columns;
}

std::string summaryAmounts(const MonitoringData &data)
{
    std::string amounts;
    for (int k = 1; k <= kLinesPerSide; ++k)
        append(amounts, data.E(k));
    for (int k = 1; k <= kLinesPerSide; ++k)
        append(amounts, data.S(k));
    append(amounts, data.Obiettivo);
    // computedFigures() is walked in the same order as for the column names, keeping each value
    // under its column.
    for (const NamedFigure &computed : computedFigures())
        append(amounts, computed.value(data));
    return amounts;
}

} // namespace monit12
