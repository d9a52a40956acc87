#include "statement/statement_export.h"

#include "statement/document_pages.h"
#include "statement/sheet_image.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSaveFile>

namespace monit12 {

namespace {

[[noreturn]] void fail(const QString &what, const QString &path, const QString &why)
{
    throw ExportError(exportErrorText(what, path, why).toStdString());
}

} // namespace

QString exportErrorText(const QString &what, const QString &path, const QString &why)
{
    return QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), why);
}

QByteArray statementPdfBytes(const LaidOutDocument &document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Archival PDF: fonts embedded, colours opaque, identification in the metadata.
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setCreator(QStringLiteral("monit12"));
        writer.setResolution(1200);
        paintDocumentPages(writer, document);
    }
    return bytes;
}

void writeStatementPdf(const LaidOutDocument &document, const QString &path)
{
    const QByteArray bytes = statementPdfBytes(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("Impossibile scrivere"), path, file.errorString());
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
