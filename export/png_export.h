// The laid-out statement as one PNG image per sheet, drawn by Qt. Every sheet goes through
// writeFilesAtomically(): a failure leaves the earlier files as they were and names the file.
#pragma once

#include "document/laid_out_document.h"

#include <QString>

namespace monit12 {

// DIR/page-1.png, DIR/page-2.png ...; the folder is created when missing, once the sheets are
// drawn (a run stopped before that leaves no empty folder), and removed again if nothing could
// be written into it. Throws ExportError.
void writeStatementPngs(const LaidOutDocument &document, const QString &dir, int dpi);

} // namespace monit12
