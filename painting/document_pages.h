// A laid-out document on a PDF writer or a printer: A4 portrait from the paper's edge, one
// device page per sheet sent, sheets outside the range laid out but not sent.
#pragma once

#include "document/laid_out_document.h"
#include "painting/paged_sheets.h"

class QPagedPaintDevice;

namespace monit12 {

// Returns the number of sheets sent; throws SheetOutputError.
int paintDocumentPages(
    QPagedPaintDevice &device, const LaidOutDocument &document, SheetRange range = {});

} // namespace monit12
