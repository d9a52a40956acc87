#include "statement/statement_export.h"

#include "pdf/statement_pdf.h"
#include "statement/atomic_file.h"
#include "statement/font_files.h"
#include "statement/sheet_image.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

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
        writeStatementPdfFile(document, pdfInfo(title), pdfFonts(), QFile::encodeName(path).toStdString());
    } catch (const AtomicFileError &error) {
        fail(QStringLiteral("Impossibile scrivere"), path, QString::fromLocal8Bit(error.what()));
    }
}

std::string statementPdfBytes(const LaidOutDocument &document, const StatementCaptions &captions)
{
    return statementPdf(document, pdfInfo(statementPdfTitle(captions)), pdfFonts());
}

void writeStatementPngs(const LaidOutDocument &document, const QString &dir, int dpi)
{
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("Impossibile creare la cartella"), dir, QStringLiteral("permesso negato"));
    for (std::size_t i = 0; i < document.sheets.size(); ++i) {
        const QString path = QDir(dir).filePath(QStringLiteral("page-%1.png").arg(i + 1));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Impossibile scrivere"), path, file.errorString());
        QImageWriter writer(&file, "png");
        // Qt maps 0..100 onto the zlib levels: 20 is level 1, fast, and the mostly white
        // sheets still shrink about twentyfold.
        writer.setCompression(20);
        if (!writer.write(renderSheetImage(document, i, dpi)) || !file.commit())
            fail(QStringLiteral("Impossibile scrivere"), path, writer.errorString());
    }
}

} // namespace monit12
