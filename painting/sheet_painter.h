// Draws a laid-out sheet on any Qt device: the preview, a printer, a PDF writer, an image.
// The painter must already be in sheet units (applySheetTransform()); only what depends on
// the device is decided here: a frame bar is at least one device pixel thick.
#pragma once

#include "document/laid_out_document.h"

class QPainter;

namespace monit12 {

void paintSheet(QPainter &painter, const LaidOutSheet &sheet);

} // namespace monit12
