// A laid-out sheet as an image: the PNG export's pages and the tests' renderings.
#pragma once

#include "document/laid_out_document.h"

#include <QImage>

namespace monit12 {

// The sheet on white paper of `document`'s size, at dpi dots per inch.
QImage renderSheetImage(const LaidOutDocument &document, std::size_t sheet, int dpi);

} // namespace monit12
