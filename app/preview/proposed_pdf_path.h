// The file name the preview's PDF export proposes.
#pragma once

#include <QString>

namespace monit12 {

// "<municipality> <year>.pdf" in the data file's folder, blanks run together and characters
// that file systems refuse replaced; "prospetto.pdf" when the reading got no name or year.
QString proposedPdfPath(const QString &dataFile, const QString &municipality, const QString &year);

} // namespace monit12
