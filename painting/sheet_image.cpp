/*
 * Renders one laid-out sheet as a white RGB image of the document's paper size at a given dpi.
 */
#include "painting/sheet_image.h"

#include "painting/sheet_painter.h"
#include "painting/sheet_transform.h"

#include <QPageSize>
#include <QPainter>

namespace monit12 {

QImage renderSheetImage(const LaidOutDocument &document, std::size_t sheet, int dpi)
{
    const QPageSize paper(
        QSizeF(document.paperWidth / kUnitsPerMm, document.paperHeight / kUnitsPerMm),
        QPageSize::Millimeter);
    QImage image(paper.sizePixels(dpi), QImage::Format_RGB32);
    // Sets the dpi that the sheet transform and font sizes read back: 300 dpi gives 11811 dots per
    // metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    applySheetTransform(painter);
    paintSheet(painter, document.sheets.at(sheet));
    return image;
}

} // namespace monit12
