// The statement's texts and figures as one JSON object, filled by the same code as the sheets.
#pragma once

#include "data/separators.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace monit12 {

// The version of the objects below and of the check's: the schemas shipped with the program
// describe it.
inline constexpr int kStatementJsonSchema = 2;

// Fills the statement from `dataFile` read and printed with `separators`, which it names with
// their locale; throws RunError with the text the error box would show.
QByteArray statementJson(
    const QString &dataFile, const Separators &separators, const std::string &localeName);

} // namespace monit12
