// The report of a data file's check, as text for people and as JSON for programs.
#pragma once

#include "data/data_file_check.h"
#include "data/separators.h"

#include <QString>

#include <string>

namespace monit12 {

// In Italian: the file, the encoding it was read in, the separators it was read with and their
// locale, the lines beyond 38, every problem with its line and positions, whether the
// statement would be complete, then its figures with those separators when they could be
// computed.
QString checkReportText(const QString &file, const DataFileCheck &check,
    const Separators &separators, const std::string &localeName);

// The same as one JSON object; amounts as printed on the statement, every digit.
std::string checkReportJson(const QString &file, const DataFileCheck &check,
    const Separators &separators, const std::string &localeName);

} // namespace monit12
