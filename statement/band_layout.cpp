/*
 * Turns one band into drawing elements appended to a sheet: a rectangle in the band's colour, then
 * each element in list order, then the frame bars, so later items paint over earlier ones.
 * Positions stay in band-relative millimetres until the corner (xMm, yMm) is added, and are then
 * converted by toUnits. A shape becomes a filled rectangle. A label becomes an optional background
 * rectangle plus one TextLine per caption line that fits its box, or nothing when a later opaque
 * element covers its whole box.
 */
#include "statement/band_layout.h"

#include "statement/text_metrics.h"

namespace monit12 {

namespace {

// Drawing a line is allowed 0.1 mm more than the box: the boxes are stored to a tenth.
constexpr double kLineFitToleranceMm = 0.1 + 1e-9;
// The frame rectangle reaches this far below the band.
constexpr double kFrameExtraHeightMm = 0.1;

SheetBox unitsBox(double leftMm, double topMm, double widthMm, double heightMm)
{
    return { toUnits(leftMm), toUnits(topMm), toUnits(widthMm), toUnits(heightMm) };
}

bool contains(const MmRect &outer, const MmRect &inner)
{
    // Absorbs floating-point error in the right() and bottom() sums, so a cover whose edges equal
    // the label's still counts as containing it.
    constexpr double slack = 1e-6;
    return outer.left <= inner.left + slack && outer.top <= inner.top + slack
        && outer.right() >= inner.right() - slack && outer.bottom() >= inner.bottom() - slack;
}

// A label whose whole box a later opaque element paints over can never show. Leaving it out
// changes no pixel, and keeps covered texts out of a PDF's text layer, where a reader's
// search or copy would otherwise find them.
bool coveredLater(const std::vector<Element> &elements, std::size_t index)
{
    const MmRect &box = elements[index].label()->box;
    for (std::size_t j = index + 1; j < elements.size(); ++j) {
        const Element &later = elements[j];
        const TextLabel *label = later.label();
        // A transparent later label paints no background, so it hides nothing; a later shape
        // always can.
        if (label && label->transparent)
            continue;
        if (contains(label ? label->box : later.shape()->box, box))
            return true;
    }
    return false;
}

void layOutShape(const Shape &shape, double xMm, double yMm, LaidOutSheet &sheet)
{
    sheet.elements.emplace_back(SheetRectangle {
        unitsBox(xMm + shape.box.left, yMm + shape.box.top, shape.box.width, shape.box.height),
        shape.fill, RectangleKind::Shape });
}

void layOutLabel(
    const TextLabel &label, double xMm, double yMm, const TextMetrics &metrics, LaidOutSheet &sheet)
{
    const MmRect &box = label.box;
    if (!label.transparent)
        sheet.elements.emplace_back(
            SheetRectangle { unitsBox(xMm + box.left, yMm + box.top, box.width, box.height),
                label.color, RectangleKind::LabelBackground });
    const double lineHeight = lineHeightMm(label.font);
    for (std::size_t k = 0; k < label.lines.size(); ++k) {
        if ((k + 1) * lineHeight > box.height + kLineFitToleranceMm)
            break;
        const std::u16string &line = label.lines[k];
        const double width = metrics.advanceWidthMm(line, label.font);
        // Left alignment keeps box.left. For centre, a 12 mm line in a box from 10 to 50 mm starts
        // at 30 − 6 = 24 mm.
        double x = box.left;
        if (label.alignment == Alignment::Centre)
            x = box.centreX() - width / 2;
        else if (label.alignment == Alignment::Right)
            x = box.right() - width;
        // Each line sits one line height below the last, with its baseline the font's ascent below
        // that line's top.
        const double baseline = box.top + k * lineHeight + ascentMm(label.font);
        TextLine text;
        text.font = label.font;
        text.x = toUnits(xMm + x);
        text.baseline = toUnits(yMm + baseline);
        text.text = line;
        text.advances = metrics.characterAdvancesMm(line, label.font);
        for (double &advance : text.advances)
            advance = toUnits(advance);
        text.label = label.name;
        text.role = label.role;
        text.table = label.table;
        sheet.elements.emplace_back(std::move(text));
    }
}

void layOutFrame(const Band &band, double xMm, double yMm, LaidOutSheet &sheet)
{
    const Frame &frame = band.frame;
    const SheetBox box = unitsBox(xMm, yMm, band.width, band.height + kFrameExtraHeightMm);
    // The frame width is given in points, converted to millimetres and then to units.
    const double thickness = toUnits(frame.widthPt * kMmPerPt);
    const std::pair<bool, FrameSide> sides[]
        = { { frame.top, FrameSide::Top }, { frame.bottom, FrameSide::Bottom },
              { frame.left, FrameSide::Left }, { frame.right, FrameSide::Right } };
    for (const auto &[on, side] : sides)
        if (on)
            sheet.elements.emplace_back(FrameBar { box, side, thickness });
}

} // namespace

void layOutBand(
    const Band &band, double xMm, double yMm, const TextMetrics &metrics, LaidOutSheet &sheet)
{
    sheet.elements.emplace_back(SheetRectangle {
        unitsBox(xMm, yMm, band.width, band.height), band.color, RectangleKind::BandBackground });
    for (std::size_t i = 0; i < band.elements.size(); ++i) {
        const Element &element = band.elements[i];
        // Shapes are always laid out; only labels are checked for being covered by a later
        // element.
        if (const Shape *shape = element.shape())
            layOutShape(*shape, xMm, yMm, sheet);
        else if (!coveredLater(band.elements, i))
            layOutLabel(*element.label(), xMm, yMm, metrics, sheet);
    }
    layOutFrame(band, xMm, yMm, sheet);
}

} // namespace monit12
