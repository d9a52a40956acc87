// Why a folder cannot be made where the batch needs one: an entry that is no folder stands at its
// place or at the place of a folder above it.
#pragma once

#include <QString>

namespace monit12 {

// "OUT/ROMA è un file, non una cartella" for the nearest such entry on the path, the path's own
// place first; empty when there is none.
QString folderInTheWay(const QString &path);

} // namespace monit12
