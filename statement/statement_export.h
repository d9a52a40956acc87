// Writing the laid-out statement to files: a two-page PDF/A-1b document (our own writer,
// see pdf/statement_pdf.h), or one PNG per sheet. Every file goes through writeFileAtomically(): a failure (a full disk, a size limit) leaves
// the earlier file as it was and no temporary file behind, and the message names the file and
// the system's reason.
#pragma once

#include "statement/laid_out_document.h"
#include "statement/statement_captions.h"

#include <QString>

#include <stdexcept>
#include <string>

namespace monit12 {

class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The captions give the document's title: "MONIT/12 <year> - <municipality>".
void writeStatementPdf(const LaidOutDocument &document, const StatementCaptions &captions, const QString &path);
QString statementPdfTitle(const StatementCaptions &captions);

// The same with a title of the caller's, for a document whose captions are not at hand (a
// statement loaded from a report file). Throws ExportError naming `path` and the reason.
void writeStatementPdf(const LaidOutDocument &document, const QString &title, const QString &path);

// The file's bytes, for a caller that writes them itself.
std::string statementPdfBytes(const LaidOutDocument &document, const StatementCaptions &captions);

// "<what> <path>: <why>", the text of an ExportError.
QString exportErrorText(const QString &what, const QString &path, const QString &why);

// DIR/page-1.png, DIR/page-2.png ...; the folder is created when missing, once the sheets are
// drawn (a run stopped before that leaves no empty folder), and removed again if nothing could
// be written into it.
void writeStatementPngs(const LaidOutDocument &document, const QString &dir, int dpi);

} // namespace monit12
