/*
 * Holds two fixed tables that pair each statement figure's label with the function that computes
 * it from a MonitoringData, and returns them as spans over static storage, so callers walk them in
 * column order without copying. Figures that appear in both tables are defined once and reused, so
 * a label cannot differ between a summary and a check.
 */
#include "data/figure_names.h"

#include <array>

namespace monit12 {

namespace {

// The programmed objective, as the figures' lists give it beside the computed ones.
decltype(s10Dif({})) objective(const MonitoringData &d)
{
    return d.Obiettivo;
}

constexpr NamedFigure kNetFinalRevenues { "EF N", entrateFinaliNette };
constexpr NamedFigure kNetFinalExpenditure { "SF N", s3Spesefin };
constexpr NamedFigure kFinancialBalance { "SFIN", s5SaldoFin };
constexpr NamedFigure kObjective { "OB", objective };
constexpr NamedFigure kDifference { "DIF", s10Dif };

constexpr std::array kComputed { NamedFigure { "TotEntrCorrNette", totEntrCorrNette },
    NamedFigure { "TotEntrateContoCapi", totEntrateContoCapi }, kNetFinalRevenues,
    NamedFigure { "S1Spesecorr", s1Spesecorr },
    NamedFigure { "S2TotSpeseConCap", s2TotSpeseConCap }, kNetFinalExpenditure, kFinancialBalance,
    kDifference };

// OB appears only here: the summary's columns hold computed figures alone.
constexpr std::array kChecked { kNetFinalRevenues, kNetFinalExpenditure, kFinancialBalance,
    kObjective, kDifference };

} // namespace

std::span<const NamedFigure> computedFigures()
{
    return kComputed;
}

std::span<const NamedFigure> checkedFigures()
{
    return kChecked;
}

} // namespace monit12
