/*
 * Writes the statement PDF by drawing it into a temporary folder, reading the bytes back and
 * replacing the destination atomically. Every failure becomes an ExportError naming the
 * destination, not the scratch file. proposedPdfPath builds the default destination name.
 */
#include "app/preview/pdf_export.h"

#include "statement/atomic_file.h"
#include "statement/statement_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace monit12 {

namespace {

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw ExportError(QStringLiteral("Impossibile scrivere %1: %2")
                          .arg(QDir::toNativeSeparators(path), why)
                          .toStdString());
}

// The statement as PDF bytes, through the statement's own PDF writer.
std::string pdfBytes(const LaidOutDocument &document, const QString &path)
{
    // The scratch folder and its drawing are deleted when this function returns, after the bytes
    // have been read.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(path, scratch.errorString());
    const QString drawn = scratch.filePath(QStringLiteral("prospetto.pdf"));
    try {
        writeStatementPdf(document, drawn);
    } catch (const ExportError &error) {
        fail(path, QString::fromUtf8(error.what()));
    }
    QFile file(drawn);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    return file.readAll().toStdString();
}

} // namespace

QString proposedPdfPath(const QString &dataFile, const QString &municipality, const QString &year)
{
    // For example, municipality "Roma " and year "2012" give "Roma 2012"; both empty give "", and
    // so prospetto.pdf.
    QString name = (municipality + QLatin1Char(' ') + year).simplified();
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    // A leading dot would make a hidden file.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("prospetto");
    return QFileInfo(dataFile).absoluteDir().filePath(name + QStringLiteral(".pdf"));
}

void exportStatementPdf(const LaidOutDocument &document, const QString &path)
{
    const std::string bytes = pdfBytes(document, path);
    try {
        // The file is written only once the whole PDF exists, so a drawing failure leaves any
        // earlier file untouched.
        writeFileAtomically(QFile::encodeName(path).toStdString(), bytes);
    } catch (const AtomicFileError &error) {
        fail(path, QString::fromUtf8(error.what()));
    }
}

} // namespace monit12
