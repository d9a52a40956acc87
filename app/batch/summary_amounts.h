// The amounts a summary row gives for a written statement: every amount the data file holds for
// the statement (E1 to E19, S1 to S19, OB) and the eight figures computed from them, each as
// printed (rounded to cents) but with a full stop and no grouping, whatever the locale.
#pragma once

#include "data/monitoring_data.h"

#include <QString>

#include <string>
#include <vector>

namespace monit12 {

// The column names, in order: "E1".."E19", "S1".."S19", "OB", "TotEntrCorrNette",
// "TotEntrateContoCapi", "EF N", "S1Spesecorr", "S2TotSpeseConCap", "SF N", "SFIN", "DIF".
const std::vector<QString> &summaryAmountColumns();

// The amounts in the order of the columns, separated by single spaces: "35449153.62 -0.01 ...".
std::string summaryAmounts(const MonitoringData &data);

} // namespace monit12
