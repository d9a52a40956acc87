// Writing the laid-out statement to files: a two-page PDF/A-1b document, or one PNG per sheet.
// Each file is written under a temporary name and renamed into place, so that a failure never
// leaves a half-written file behind.
#pragma once

#include "statement/laid_out_document.h"

#include <QString>

#include <stdexcept>

namespace monit12 {

class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void writeStatementPdf(const LaidOutDocument &document, const QString &path);
// The same file's bytes, for a caller that writes them itself.
QByteArray statementPdfBytes(const LaidOutDocument &document);

// "<what> <path>: <why>", the text of an ExportError.
QString exportErrorText(const QString &what, const QString &path, const QString &why);

// DIR/page-1.png, DIR/page-2.png ...; the folder is created when missing.
void writeStatementPngs(const LaidOutDocument &document, const QString &dir, int dpi);

} // namespace monit12
