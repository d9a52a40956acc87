#include "app/batch/summary_amounts.h"

#include "data/figures.h"
#include "data/plain_amount.h"

namespace monit12 {

namespace {

constexpr int kLinesPerSide = 19;

using Figure = long double (*)(const MonitoringData &);

struct ComputedFigure
{
    const char *column;
    Figure figure;
};

const ComputedFigure kComputedFigures[] = {
    { "TotEntrCorrNette", totEntrCorrNette },
    { "TotEntrateContoCapi", totEntrateContoCapi },
    { "EF N", entrateFinaliNette },
    { "S1Spesecorr", s1Spesecorr },
    { "S2TotSpeseConCap", s2TotSpeseConCap },
    { "SF N", s3Spesefin },
    { "SFIN", s5SaldoFin },
    { "DIF", s10Dif },
};

void append(std::string &amounts, long double amount)
{
    if (!amounts.empty())
        amounts += ' ';
    amounts += plainAmountText(amount);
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
        for (const ComputedFigure &computed : kComputedFigures)
            names.push_back(QString::fromLatin1(computed.column));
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
    for (const ComputedFigure &computed : kComputedFigures)
        append(amounts, computed.figure(data));
    return amounts;
}

} // namespace monit12
