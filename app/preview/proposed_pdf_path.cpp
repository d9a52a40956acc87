#include "app/preview/proposed_pdf_path.h"

#include <QDir>
#include <QFileInfo>

namespace monit12 {

QString proposedPdfPath(const QString &dataFile, const QString &municipality, const QString &year)
{
    QString name = (municipality + QLatin1Char(' ') + year).simplified();
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("prospetto");
    return QFileInfo(dataFile).absoluteDir().filePath(name + QStringLiteral(".pdf"));
}

} // namespace monit12
