/*
 * Maps sheet units onto a Qt device: a paged device's margins give the paper's corner, and its
 * logical dpi gives the scale, the font size and the size of a pixel.
 */
#include "painting/sheet_transform.h"

#include "document/sheet_units.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace monit12 {

QPointF paperCornerOnDevice(const QPaintDevice &device)
{
    const auto *paged = dynamic_cast<const QPagedPaintDevice *>(&device);
    if (!paged)
        return {};
    const QPageLayout layout = paged->pageLayout();
    if (layout.mode() == QPageLayout::FullPageMode)
        return {};
    return -QPointF(layout.paintRectPixels(device.logicalDpiX()).topLeft());
}

QTransform sheetTransform(const QPaintDevice &device)
{
    const QPointF corner = paperCornerOnDevice(device);
    QTransform t;
    t.translate(corner.x(), corner.y());
    // Pixels per millimetre over units per millimetre. Because it is added after the translation,
    // it scales points first, so the corner offset stays in device pixels.
    t.scale(device.logicalDpiX() / 25.4 / kUnitsPerMm, device.logicalDpiY() / 25.4 / kUnitsPerMm);
    return t;
}

void applySheetTransform(QPainter &painter)
{
    painter.setWorldTransform(sheetTransform(*painter.device()), true);
}

double sheetFontPointSize(double sizePt, const QPaintDevice &device)
{
    // QFont turns points into pixels with the device's dpi; here a pixel is a sheet unit.
    return toUnits(sizePt * kMmPerPt) * 72 / device.logicalDpiY();
}

double devicePixelMm(const QPaintDevice &device)
{
    // The smaller dpi gives the larger pixel, so one pixel is covered on both axes.
    return 25.4 / std::min(device.logicalDpiX(), device.logicalDpiY());
}

} // namespace monit12
