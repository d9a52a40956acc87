// Writing the laid-out statement to files: a two-page PDF/A-1b document, or one PNG per sheet.
// Every file goes through writeFileAtomically(): a failure (a full disk, a size limit) leaves
// the earlier file as it was and no temporary file behind, and the message names the file and
// the system's reason.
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

// DIR/page-1.png, DIR/page-2.png ...; the folder is created when missing, once the sheets are
// drawn (a run stopped before that leaves no empty folder), and removed again if nothing could
// be written into it.
void writeStatementPngs(const LaidOutDocument &document, const QString &dir, int dpi);

} // namespace monit12
