// The statement laid out for drawing: for every sheet, in drawing order, each rectangle, text
// line and frame bar placed in hundredths of a millimetre from the paper's top-left corner.
// Everything that needs measuring has been measured; a device only converts units. Standard
// C++ only, so that the report files that hold it can be read without any drawing library.
#pragma once

#include "document/font_style.h"
#include "document/rgb.h"
#include "document/sheet_units.h"
#include "document/table_place.h"
#include "document/text_role.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace monit12 {

// A rectangle in sheet units.
struct SheetBox
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const SheetBox &) const = default;
};

enum class RectangleKind : std::uint8_t {
    BandBackground, // a band paints its rectangle white before its elements
    LabelBackground, // an opaque label paints its box before its text
    Shape, // a cell or rule of the templates: filled, with a hairline outline
};

struct SheetRectangle
{
    SheetBox box;
    Rgb fill = kWhite;
    RectangleKind kind = RectangleKind::Shape;

    bool outlined() const { return kind == RectangleKind::Shape; }
    bool operator==(const SheetRectangle &) const = default;
};

// One printed line of a label, in black.
struct TextLine
{
    FontStyle font;
    double x = 0; // start of the baseline
    double baseline = 0;
    std::u16string text;
    // One advance per UTF-16 code unit as the layout measured it (the second unit of a
    // surrogate pair has none of its own); they add up to where the line ends.
    std::vector<double> advances;
    std::string label; // the name of the label it comes from
    TextRole role = TextRole::Text;
    TablePlace table {}; // its label's place in the sheet's table
    bool operator==(const TextLine &) const = default;
};

enum class FrameSide : std::uint8_t { Top, Bottom, Left, Right };

// A side of a band's frame: a black bar lying inside `frame` along `side`, `thickness` thick,
// or one device pixel where that is more.
struct FrameBar
{
    SheetBox frame;
    FrameSide side = FrameSide::Top;
    double thickness = 0;
    bool operator==(const FrameBar &) const = default;
};

// The box a frame bar fills when drawn `thick` thick (its thickness, or more on a device whose
// pixel is thicker): inside the frame, along its side.
inline SheetBox barBox(const FrameBar &bar, double thick)
{
    const SheetBox &f = bar.frame;
    switch (bar.side) {
    case FrameSide::Top:
        return { f.left, f.top, f.width, thick };
    case FrameSide::Bottom:
        return { f.left, f.top + f.height - thick, f.width, thick };
    case FrameSide::Left:
        return { f.left, f.top, thick, f.height };
    case FrameSide::Right:
        return { f.left + f.width - thick, f.top, thick, f.height };
    }
    return f;
}

using SheetElement = std::variant<SheetRectangle, TextLine, FrameBar>;

struct LaidOutSheet
{
    std::vector<SheetElement> elements;
    bool operator==(const LaidOutSheet &) const = default;
};

struct LaidOutDocument
{
    // A4 portrait.
    double paperWidth = toUnits(210);
    double paperHeight = toUnits(297);
    std::vector<LaidOutSheet> sheets;
    // False when the data file could not be read to its end: the labels after the failing step
    // still show their template texts.
    bool complete = true;
    std::string error; // UTF-8, as the error was raised; empty when complete
    bool operator==(const LaidOutDocument &) const = default;
};

} // namespace monit12
