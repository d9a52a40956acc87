/*
 * Paints each element of a laid-out sheet by visiting it with a painter object that fills
 * rectangles and bars and draws text lines, on a QPainter already in sheet units. The pen, brush
 * and font changes it makes are undone once the sheet is done.
 */
#include "painting/sheet_painter.h"

#include "painting/sheet_fonts.h"
#include "painting/sheet_transform.h"

#include <QPainter>

#include <algorithm>

namespace monit12 {

namespace {

QRectF rectOf(const SheetBox &box)
{
    return { box.left, box.top, box.width, box.height };
}

QColor colorOf(Rgb rgb)
{
    return QColor::fromRgb(QRgb(rgb));
}

class ElementPainter
{
public:
    // One device pixel is measured once, in sheet units, from the painter's device, so that frame
    // bars can be held to at least that thickness.
    explicit ElementPainter(QPainter &painter)
        : m_painter(painter)
        , m_pixel(toUnits(devicePixelMm(*painter.device())))
    {
    }

    void operator()(const SheetRectangle &rectangle) const
    {
        if (!rectangle.outlined()) {
            m_painter.fillRect(rectOf(rectangle.box), colorOf(rectangle.fill));
            return;
        }
        // A cosmetic pen of width zero draws a one-pixel line on every device, whatever the sheet
        // transform's scale.
        QPen hairline(Qt::black, 0);
        hairline.setCosmetic(true);
        m_painter.setPen(hairline);
        m_painter.setBrush(colorOf(rectangle.fill));
        m_painter.drawRect(rectOf(rectangle.box));
    }

    void operator()(const TextLine &line) const
    {
        m_painter.setFont(
            drawingFont(line.font, sheetFontPointSize(line.font.sizePt, *m_painter.device())));
        m_painter.setPen(Qt::black);
        m_painter.drawText(QPointF(line.x, line.baseline), QString::fromStdU16String(line.text));
    }

    void operator()(const FrameBar &bar) const
    {
        m_painter.fillRect(rectOf(barBox(bar, std::max(bar.thickness, m_pixel))), Qt::black);
    }

private:
    QPainter &m_painter;
    double m_pixel; // one device pixel, in sheet units
};

} // namespace

void paintSheet(QPainter &painter, const LaidOutSheet &sheet)
{
    painter.save();
    const ElementPainter paint(painter);
    for (const SheetElement &element : sheet.elements)
        std::visit(paint, element);
    painter.restore();
}

} // namespace monit12
