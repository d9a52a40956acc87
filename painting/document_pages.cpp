/*
 * Paints a laid-out document sheet by sheet through PagedSheets; every sheet passes through
 * beginSheet, so the range counts from the document's first sheet even when earlier sheets are
 * skipped.
 */
#include "painting/document_pages.h"

#include "painting/sheet_painter.h"
#include "painting/sheet_transform.h"

#include <QPagedPaintDevice>

namespace monit12 {

int paintDocumentPages(QPagedPaintDevice &device, const LaidOutDocument &document, SheetRange range)
{
    // Set before any painting, since PagedSheets starts the painter on the device at the first
    // sheet it sends.
    device.setPageLayout(fullPageA4());
    PagedSheets sheets(device, range);
    for (const LaidOutSheet &sheet : document.sheets) {
        if (QPainter *painter = sheets.beginSheet()) {
            applySheetTransform(*painter);
            paintSheet(*painter, sheet);
        }
    }
    sheets.end();
    return sheets.sheetsSent();
}

} // namespace monit12
