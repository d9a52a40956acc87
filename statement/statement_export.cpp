#include "statement/statement_export.h"

#include "pdf/statement_pdf.h"
#include "statement/atomic_file.h"
#include "statement/font_files.h"
#include "statement/sheet_image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace monit12 {

namespace {

[[noreturn]] void fail(const QString &what, const QString &path, const QString &why)
{
    throw ExportError(exportErrorText(what, path, why).toStdString());
}

StatementPdfInfo pdfInfo(const QString &title)
{
    return { title.toStdU16String(), pdfDocumentTime() };
}

StatementPdfFonts pdfFonts()
{
    return { regularFontPath().toStdString(), boldFontPath().toStdString() };
}

[[noreturn]] void failToWrite(const AtomicFileError &error)
{
    fail(QStringLiteral("Impossibile scrivere"), QFile::decodeName(QByteArray::fromStdString(error.path())),
         QString::fromLocal8Bit(error.what()));
}

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray pngOf(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt maps 0..100 onto the zlib levels: 20 is level 1, fast, and the mostly white
    // sheets still shrink about twentyfold.
    writer.setCompression(20);
    if (!writer.write(image))
        fail(QStringLiteral("Impossibile scrivere"), path, writer.errorString());
    return bytes;
}

} // namespace

QString exportErrorText(const QString &what, const QString &path, const QString &why)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), why);
}

QString statementPdfTitle(const StatementCaptions &captions)
{
    return QString::fromStdU16String(
        statementPdfTitle(captions.year.toStdU16String(), captions.municipality.toStdU16String()));
}

void writeStatementPdf(const LaidOutDocument &document, const StatementCaptions &captions, const QString &path)
{
    writeStatementPdf(document, statementPdfTitle(captions), path);
}

void writeStatementPdf(const LaidOutDocument &document, const QString &title, const QString &path)
{
    try {
        writeStatementPdfFile(document, pdfInfo(title), pdfFonts(), localPath(path));
    } catch (const AtomicFileError &error) {
        failToWrite(error);
    }
}

std::string statementPdfBytes(const LaidOutDocument &document, const StatementCaptions &captions)
{
    return statementPdf(document, pdfInfo(statementPdfTitle(captions)), pdfFonts());
}

void writeStatementPngs(const LaidOutDocument &document, const QString &dir, int dpi)
{
    // Each sheet is compressed as soon as it is drawn, so that only one full-size image is held
    // at a time; the folder is made only once there is something to put in it, and no sheet
    // replaces an earlier one unless all of them could be written.
    std::vector<FileToWrite> pages;
    for (std::size_t i = 0; i < document.sheets.size(); ++i) {
        const QString path = QDir(dir).filePath(QStringLiteral("page-%1.png").arg(i + 1));
        const QByteArray png = pngOf(renderSheetImage(document, i, dpi), path);
        pages.push_back({ localPath(path), png.toStdString() });
    }
    // The outermost folder this run makes, if any, goes again when nothing could be written.
    QString made;
    for (QString folder = QDir::cleanPath(dir); !folder.isEmpty() && !QFileInfo::exists(folder);) {
        made = folder;
        const QString parent = QFileInfo(folder).path();
        folder = parent == folder ? QString() : parent;
    }
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("Impossibile creare la cartella"), dir, QStringLiteral("permesso negato"));
    try {
        writeFilesAtomically(pages);
    } catch (const AtomicFileError &error) {
        for (QString folder = QDir::cleanPath(dir); !made.isEmpty(); folder = QFileInfo(folder).path()) {
            QDir().rmdir(folder);
            if (folder == made)
                break;
        }
        failToWrite(error);
    }
}

} // namespace monit12
