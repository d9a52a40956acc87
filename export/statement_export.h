// Writing the laid-out statement as a two-page PDF/A-1b document (our own writer, see
// pdf/statement_pdf.h). The file goes through writeFileAtomically(): a failure (a full disk, a
// size limit) leaves the earlier file as it was and no temporary file behind, and the message
// names the file and the system's reason.
#pragma once

#include "document/laid_out_document.h"
#include "export/export_error.h"
#include "statement/statement_captions.h"

#include <QString>

#include <string>

namespace monit12 {

// The captions give the document's title: "MONIT/12 <year> - <municipality>".
void writeStatementPdf(
    const LaidOutDocument &document, const StatementCaptions &captions, const QString &path);
QString statementPdfTitle(const StatementCaptions &captions);

// The same with a title of the caller's, for a document whose captions are not at hand (a
// statement loaded from a report file). Throws ExportError naming `path` and the reason.
void writeStatementPdf(const LaidOutDocument &document, const QString &title, const QString &path);

// The file's bytes, for a caller that writes them itself (or signs them first).
std::string statementPdfBytes(const LaidOutDocument &document, const StatementCaptions &captions);
std::string statementPdfBytes(const LaidOutDocument &document, const QString &title);

} // namespace monit12
