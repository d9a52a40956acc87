#include "app/batch/summary_amounts.h"

#include "data/extended.h"
#include "data/figure_names.h"
#include "data/plain_amount.h"

namespace monit12 {

namespace {

constexpr int kLinesPerSide = 19;

QString plain(Extended amount)
{
    return QString::fromStdString(plainAmountText(amount));
}

} // namespace

const std::vector<QString> &summaryAmountColumns()
{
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

std::vector<QString> summaryAmounts(const MonitoringData &data)
{
    std::vector<QString> amounts;
    for (int k = 1; k <= kLinesPerSide; ++k)
        amounts.push_back(plain(data.E(k)));
    for (int k = 1; k <= kLinesPerSide; ++k)
        amounts.push_back(plain(data.S(k)));
    amounts.push_back(plain(data.Obiettivo));
    for (const NamedFigure &computed : computedFigures())
        amounts.push_back(plain(computed.value(data)));
    return amounts;
}

} // namespace monit12
