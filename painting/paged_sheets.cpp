/*
 * Counts the sheets as beginSheet is called and starts the painter on the device only at the first
 * sheet inside the range, turning a new device page for each later one, so skipped sheets leave no
 * blank pages. end finishes painting only if it ever started.
 */
#include "painting/paged_sheets.h"

#include <QPagedPaintDevice>

namespace monit12 {

QPageLayout fullPageA4()
{
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

PagedSheets::PagedSheets(QPagedPaintDevice &device, SheetRange range)
    : m_device(device)
    , m_range(range)
{
}

QPainter *PagedSheets::beginSheet()
{
    ++m_sheet;
    if (!m_range.contains(m_sheet))
        return nullptr;
    if (m_sheetsSent == 0) {
        if (!m_painter.begin(&m_device))
            throw SheetOutputError("Impossibile disegnare sul dispositivo di uscita");
    } else {
        m_device.newPage();
    }
    ++m_sheetsSent;
    // Clears the transform the previous sheet's painting applied to this shared painter.
    m_painter.resetTransform();
    return &m_painter;
}

void PagedSheets::end()
{
    if (m_painter.isActive())
        m_painter.end();
}

} // namespace monit12
