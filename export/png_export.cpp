#include "export/png_export.h"

#include "export/export_error.h"
#include "export/local_folders.h"
#include "export/output_formats.h"
#include "files/atomic_file.h"
#include "painting/sheet_image.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace monit12 {

namespace {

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
        throw ExportError(writeErrorText(path, writer.errorString()).toStdString());
    return bytes;
}

} // namespace

void writeStatementPngs(const LaidOutDocument &document, const QString &dir, int dpi)
{
    // Each sheet is compressed as soon as it is drawn, so that only one full-size image is held
    // at a time; the folder is made only once there is something to put in it, and no sheet
    // replaces an earlier one unless all of them could be written.
    std::vector<FileToWrite> pages;
    for (std::size_t i = 0; i < document.sheets.size(); ++i) {
        const QString path = QDir(dir).filePath(
            QString::fromLatin1(outputFormat(OutputKind::Png).sheetPattern).arg(i + 1));
        const QByteArray png = pngOf(renderSheetImage(document, i, dpi), path);
        pages.push_back({ localPath(path), png.toStdString() });
    }
    // The outermost folder this run makes, if any, goes again when nothing could be written.
    QString made;
    for (QString folder = QDir::cleanPath(dir); !folder.isEmpty() && !localPathExists(folder);) {
        made = folder;
        const QString parent = QFileInfo(folder).path();
        folder = parent == folder ? QString() : parent;
    }
    if (!makeLocalFolders(dir))
        throwExportError(QStringLiteral("Impossibile creare la cartella"), dir,
            QStringLiteral("permesso negato"));
    try {
        writeFilesAtomically(pages);
    } catch (const AtomicFileError &error) {
        for (QString folder = QDir::cleanPath(dir); !made.isEmpty();
             folder = QFileInfo(folder).path()) {
            removeEmptyLocalFolder(folder);
            if (folder == made)
                break;
        }
        throwWriteError(error);
    }
}

} // namespace monit12
