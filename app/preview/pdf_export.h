// The preview's PDF export: the file name it proposes and the one place that writes the file.
#pragma once

#include "document/laid_out_document.h"

#include <QString>

namespace monit12 {

// "<municipality> <year>.pdf" in the data file's folder, blanks run together and characters
// that file systems refuse replaced; "prospetto.pdf" when the reading got no name or year.
QString proposedPdfPath(const QString &dataFile, const QString &municipality, const QString &year);

// Writes the whole file or leaves any earlier one untouched; throws ExportError naming `path`.
// `title` is the PDF's document title ("MONIT/12 <year> - <municipality>").
void exportStatementPdf(const LaidOutDocument &document, const QString &title, const QString &path);

} // namespace monit12
