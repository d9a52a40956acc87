/*
 * Turns a laid-out statement into PDF bytes, which are either returned or written through
 * writeFileAtomically. The overloads taking captions only build the title and call the ones taking
 * a title. Every call takes the document time from pdfDocumentTime() and the fonts from a
 * per-process cache keyed by font folder, so fonts are read once per folder.
 */
#include "export/statement_export.h"

#include "export/export_error.h"
#include "export/pdf_document_time.h"
#include "files/atomic_file.h"
#include "fonts/font_file_reading.h"
#include "pdf/statement_pdf.h"

#include <map>
#include <mutex>

namespace monit12 {

namespace {

StatementPdfInfo pdfInfo(const QString &title)
{
    return { title.toStdU16String(), pdfDocumentTime() };
}

// Read once per process and folder, as the PDF writer keeps what it makes of them.
TypefaceFiles pdfFonts()
{
    static std::mutex mutex;
    static std::map<std::string, TypefaceFiles> read;
    const std::lock_guard lock(mutex);
    // Keyed by the folder at the time of the call, so a changed MONIT12_FONT_DIR gets its own
    // entry. An entry missing either face, as a new one is, gets filled.
    TypefaceFiles &files = read[fontDirectory()];
    if (!files.regular || !files.bold)
        files = readTypefaceFiles();
    return files;
}

} // namespace

QString statementPdfTitle(const StatementCaptions &captions)
{
    return QString::fromStdU16String(statementPdfTitle(captions.year, captions.municipality));
}

void writeStatementPdf(
    const LaidOutDocument &document, const StatementCaptions &captions, const QString &path)
{
    writeStatementPdf(document, statementPdfTitle(captions), path);
}

void writeStatementPdf(const LaidOutDocument &document, const QString &title, const QString &path)
{
    try {
        writeFileAtomically(localPath(path), statementPdf(document, pdfInfo(title), pdfFonts()));
    } catch (const AtomicFileError &error) {
        throwWriteError(error);
    }
}

std::string statementPdfBytes(const LaidOutDocument &document, const StatementCaptions &captions)
{
    return statementPdfBytes(document, statementPdfTitle(captions));
}

std::string statementPdfBytes(const LaidOutDocument &document, const QString &title)
{
    return statementPdf(document, pdfInfo(title), pdfFonts());
}

} // namespace monit12
