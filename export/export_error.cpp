/*
 * Builds the user's error texts for writing outputs. It also converts paths between QString and
 * the byte strings the file system takes, through the escape of file_name_bytes, so a name that is
 * not UTF-8 keeps its bytes.
 */
#include "export/export_error.h"

#include "encoding/file_name_bytes.h"
#include "encoding/utf8.h"
#include "files/atomic_file.h"

namespace monit12 {

QString exportErrorText(const QString &what, const QString &path, const QString &why)
{
    return QStringLiteral("%1 %2: %3").arg(what, shownPath(path), why);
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
    // The error carries the path's bytes, so they are turned back into text through pathFromLocal
    // and shown with U+FFFD where a byte is not UTF-8. The reason is decoded from the local 8-bit
    // encoding.
    throw ExportError(
        writeErrorText(pathFromLocal(error.path()), QString::fromLocal8Bit(error.what()))
            .toStdString());
}

std::string localPath(const QString &path)
{
    return fileNameBytes(path.toStdU16String());
}

QString pathFromLocal(std::string_view bytes)
{
    return QString::fromStdU16String(fileNameText(bytes));
}

QString shownPath(const QString &path)
{
    // utf8FromUtf16 turns each escaped byte, a lone surrogate, into U+FFFD, so the message stays
    // valid text.
    return QString::fromStdString(utf8FromUtf16(path.toStdU16String()));
}

} // namespace monit12
