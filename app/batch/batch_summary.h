// The batch's summary.csv: RFC 4180 (fields quoted where needed, CR LF line ends), UTF-8, a
// header row, then one row per data file in name order.
#pragma once

#include "app/batch/batch_outcome.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace monit12 {

struct SummaryRow
{
    QString fileName;
    BatchOutcome outcome;
};

QByteArray summaryCsv(const std::vector<SummaryRow> &rows);

// Written under a temporary name and renamed into place; throws RunError (exit status 2).
void writeSummary(const QString &path, const QByteArray &csv);

} // namespace monit12
