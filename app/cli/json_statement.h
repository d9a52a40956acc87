// The statement's texts and figures as one JSON object, filled by the same code as the sheets.
#pragma once

#include "data/separators.h"

#include <QByteArray>
#include <QString>

namespace monit12 {

// The version of the objects below and of the check's: the schemas shipped with the program
// describe it.
inline constexpr int kStatementJsonSchema = 2;

// Fills the statement from `dataFile`; throws RunError with the text the error box would show.
QByteArray statementJson(const QString &dataFile, const Separators &separators);

} // namespace monit12
