/*
 * Puts statementPdfFileName()'s name for the municipality and year in the data file's folder.
 */
#include "app/preview/proposed_pdf_path.h"

#include "pdf/statement_pdf.h"

#include <QDir>
#include <QFileInfo>

namespace monit12 {

QString proposedPdfPath(const QString &dataFile, const QString &municipality, const QString &year)
{
    const std::string name
        = statementPdfFileName(municipality.toStdU16String(), year.toStdU16String());
    // A relative data file path is resolved against the current directory first.
    return QFileInfo(dataFile).absoluteDir().filePath(QString::fromStdString(name));
}

} // namespace monit12
