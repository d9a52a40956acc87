// The file name the preview's PDF export proposes.
#pragma once

#include <QString>

namespace monit12 {

// statementPdfFileName() (pdf/statement_pdf.h) in the data file's folder.
QString proposedPdfPath(const QString &dataFile, const QString &municipality, const QString &year);

} // namespace monit12
