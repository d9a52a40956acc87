#include "export/export_error.h"

#include "files/atomic_file.h"

#include <QDir>
#include <QFile>

namespace monit12 {

QString exportErrorText(const QString &what, const QString &path, const QString &why)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), why);
}

QString writeErrorText(const QString &path, const QString &why)
{
    return exportErrorText(QStringLiteral("Impossibile scrivere"), path, why);
}

void throwExportError(const QString &what, const QString &path, const QString &why)
{
    throw ExportError(exportErrorText(what, path, why).toStdString());
}

void throwWriteError(const AtomicFileError &error)
{
    throw ExportError(writeErrorText(QFile::decodeName(QByteArray::fromStdString(error.path())),
        QString::fromLocal8Bit(error.what()))
                          .toStdString());
}

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace monit12
