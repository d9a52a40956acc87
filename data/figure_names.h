// The statement's figures under the names the check of a data file and a batch's summaries give
// them, in the order each lists them.
#pragma once

#include "data/figures.h"

#include <span>

namespace monit12 {

struct NamedFigure
{
    const char *name; // "EF N"
    decltype(&s10Dif) value;
};

// The eight computed figures, in the order of a summary's columns: "TotEntrCorrNette",
// "TotEntrateContoCapi", "EF N", "S1Spesecorr", "S2TotSpeseConCap", "SF N", "SFIN", "DIF".
std::span<const NamedFigure> computedFigures();

// The figures a complete statement's check reports: "EF N", "SF N", "SFIN", "OB", "DIF".
std::span<const NamedFigure> checkedFigures();

} // namespace monit12
