#include "export/statement_export.h"

#include "export/export_error.h"
#include "files/atomic_file.h"
#include "pdf/statement_pdf.h"
#include "statement/font_files.h"

namespace monit12 {

namespace {

StatementPdfInfo pdfInfo(const QString &title)
{
    return { title.toStdU16String(), pdfDocumentTime() };
}

StatementPdfFonts pdfFonts()
{
    return { regularFontPath().toStdString(), boldFontPath().toStdString() };
}

} // namespace

QString statementPdfTitle(const StatementCaptions &captions)
{
    return QString::fromStdU16String(
        statementPdfTitle(captions.year.toStdU16String(), captions.municipality.toStdU16String()));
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
    return statementPdf(document, pdfInfo(statementPdfTitle(captions)), pdfFonts());
}

} // namespace monit12
