/*
 * Tests the SVG that sheetSvg writes, element by element and for the sheet's own size.
 * elementMarkup places one element alone on a one-sheet document, renders it, and cuts out what
 * lies between the white paper rectangle and the closing tag. Each ElementRow pairs an element
 * with that exact markup, covering rectangles outlined or not by kind, frame bars by side and
 * thickness, and text lines whose characters are escaped, replaced, skipped or shift the start.
 * The last test checks the svg tag's millimetre size and viewBox, and the error for a sheet index
 * past the end.
 */
#include "svg/sheet_svg.h"

#include "tests/data/table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace monit12 {
namespace {

using test::PrintTo;
// Written before every sheet's elements; elementMarkup uses it as the marker where the element's
// own markup begins.
const std::string kPaper = "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";

// What the sheet writes for one element: the lines between the paper and the end.
std::string elementMarkup(const SheetElement &element)
{
    LaidOutDocument document;
    document.sheets.push_back({ { element } });
    const std::string svg = sheetSvg(document, 0);
    const std::size_t begin = svg.find(kPaper);
    const std::size_t end = svg.rfind("</svg>\n");
    // 7 is the length of "</svg>\n", so this also checks that nothing follows the closing tag.
    if (begin == std::string::npos || end == std::string::npos || end + 7 != svg.size())
        throw std::runtime_error("no paper or end in " + svg);
    return svg.substr(begin + kPaper.size(), end - begin - kPaper.size());
}

// Rows that leave x and baseline unset expect x="0" y="0". The advances are one per UTF-16 unit,
// as the surrogate-pair row shows.
TextLine textLine(std::u16string text, std::vector<double> advances, FontStyle font = {})
{
    TextLine line;
    line.font = font;
    line.text = std::move(text);
    line.advances = std::move(advances);
    return line;
}

struct ElementRow
{
    std::string name;
    SheetElement element;
    std::string markup;
};

class SheetSvgElement : public testing::TestWithParam<ElementRow>
{
};

TEST_P(SheetSvgElement, WritesItsMarkup)
{
    EXPECT_EQ(elementMarkup(GetParam().element), GetParam().markup);
}

// A frame bar lies inside its box against the chosen side: the bottom bar of thickness 20 starts
// at y 200 + 500 - 20 = 680, and the right bar of 2.2 at x 100 + 1000 - 2.2 = 1097.8.
const SheetBox kFrame { 100, 200, 1000, 500 };
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Numbers are written with at most two decimals and no trailing zeros: 1234.567 gives 1234.57.
// Bars up to 2.1 and shapes get class "o", and a negative size is written as 0. Leading undrawable
// characters move x by their advances, 7 + 3 = 10, and a tab becomes a space. Text with nothing
// drawable writes no element at all.
INSTANTIATE_TEST_SUITE_P(Rows, SheetSvgElement,
    testing::Values(
        ElementRow { "ShapeIsOutlined",
            SheetRectangle { { 100, 200.5, 300, 40 }, kLightYellow, RectangleKind::Shape },
            "<rect class=\"o\" x=\"100\" y=\"200.5\" width=\"300\" height=\"40\" "
            "fill=\"#ffffce\"/>\n" },
        ElementRow { "BandBackgroundIsNotOutlined",
            SheetRectangle { { 0, 0, 21000, 1234.567 }, kWhite, RectangleKind::BandBackground },
            "<rect x=\"0\" y=\"0\" width=\"21000\" height=\"1234.57\" fill=\"#ffffff\"/>\n" },
        ElementRow { "LabelBackgroundNegativeWidthIsEmpty",
            SheetRectangle { { 10, 20, -5, 30 }, 0x123456, RectangleKind::LabelBackground },
            "<rect x=\"10\" y=\"20\" width=\"0\" height=\"30\" fill=\"#123456\"/>\n" },
        ElementRow { "NotANumberWrittenAsZero",
            SheetRectangle { { kNan, 20, 5, 30 }, 0, RectangleKind::LabelBackground },
            "<rect x=\"0\" y=\"20\" width=\"5\" height=\"30\" fill=\"#000000\"/>\n" },
        ElementRow { "ThickBottomBar", FrameBar { kFrame, FrameSide::Bottom, 20 },
            "<rect x=\"100\" y=\"680\" width=\"1000\" height=\"20\"/>\n" },
        // One pixel of a 1200-dpi device is 2.1167 sheet units.
        ElementRow { "RightBarJustThickerThanAFinePixel",
            FrameBar { kFrame, FrameSide::Right, 2.2 },
            "<rect x=\"1097.8\" y=\"200\" width=\"2.2\" height=\"500\"/>\n" },
        ElementRow { "LeftBarThinnerThanAFinePixel", FrameBar { kFrame, FrameSide::Left, 2.1 },
            "<rect class=\"o\" x=\"100\" y=\"200\" width=\"2.1\" height=\"500\"/>\n" },
        ElementRow { "TopBarOfNoThickness", FrameBar { kFrame, FrameSide::Top, -1 },
            "<rect class=\"o\" x=\"100\" y=\"200\" width=\"1000\" height=\"0\"/>\n" },
        ElementRow { "RegularText",
            [] {
                // The baseline 2000.125 comes out as y="2000.12". The default font gives font-size
                // 282.22, and the bold row with {10, true} gives 352.78.
                TextLine line = textLine(u"Ab c", { 50, 60.004, 25, 40 });
                line.x = 1000;
                line.baseline = 2000.125;
                return line;
            }(),
            "<text x=\"1000\" y=\"2000.12\" font-size=\"282.22\">Ab c</text>\n" },
        ElementRow { "BoldText", textLine(u"X", { 9 }, { 10, true }),
            "<text class=\"b\" x=\"0\" y=\"0\" font-size=\"352.78\">X</text>\n" },
        ElementRow { "MarkupCharactersEscaped", textLine(u"a&<>\"'b", { 1, 1, 1, 1, 1, 1, 1 }),
            "<text x=\"0\" y=\"0\" font-size=\"282.22\">a&amp;&lt;&gt;\"'b</text>\n" },
        ElementRow { "TabDrawnAsASpace", textLine(u"a\tb", { 10, 30, 10 }),
            "<text x=\"0\" y=\"0\" font-size=\"282.22\">a b</text>\n" },
        // The second unit of a pair has no advance of its own.
        ElementRow { "SurrogatePairIsOneCharacter", textLine(u"a\U0001F600b", { 10, 20, 0, 10 }),
            "<text x=\"0\" y=\"0\" font-size=\"282.22\">a\U0001F600b</text>\n" },
        ElementRow { "ControlSkippedItsAdvanceKept", textLine(u"a\u0001\u001Fb", { 10, 7, 3, 10 }),
            "<text x=\"0\" y=\"0\" font-size=\"282.22\">ab</text>\n" },
        ElementRow { "LoneSurrogatesSkipped",
            textLine(std::u16string { u'a', char16_t(0xDC00), char16_t(0xD800), u'b' },
                { 10, 5, 6, 10 }),
            "<text x=\"0\" y=\"0\" font-size=\"282.22\">ab</text>\n" },
        ElementRow { "NonCharactersSkipped", textLine(u"\uFFFEa\uFFFF", { 4, 10, 5 }),
            "<text x=\"4\" y=\"0\" font-size=\"282.22\">a</text>\n" },
        ElementRow { "LeadingControlsMoveTheStart", textLine(u"\u0001\u0002ab", { 7, 3, 10, 10 }),
            "<text x=\"10\" y=\"0\" font-size=\"282.22\">ab</text>\n" },
        ElementRow { "NothingDrawableNoElement", textLine(u"\u0001\u0002", { 5, 5 }), "" },
        ElementRow { "MissingAdvancesCountAsNone", textLine(u"abc", { 10 }),
            "<text x=\"0\" y=\"0\" font-size=\"282.22\">abc</text>\n" }),
    test::rowName<ElementRow>);

// The viewBox counts 100 units per millimetre, so 21000 by 29700 is 210 by 297 mm. Letter's 21590
// by 27940.004 becomes 215.9 by 279.4 mm with a viewBox of 21590 by 27940. Index 2 of two sheets
// throws out_of_range.
TEST(SheetSvg, SizedAsThePaperInMillimetresAndSheetUnits)
{
    LaidOutDocument document;
    document.sheets.resize(2);
    const std::string a4 = sheetSvg(document, 1);
    EXPECT_EQ(a4.substr(0, a4.find('\n')),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"sheet\" width=\"210mm\" "
        "height=\"297mm\" viewBox=\"0 0 21000 29700\">");
    EXPECT_NE(a4.find("font-family:'monit12 Liberation Sans'"), std::string::npos);
    EXPECT_NE(a4.find(kPaper), std::string::npos);

    document.paperWidth = 21590;
    document.paperHeight = 27940.004;
    const std::string letter = sheetSvg(document, 0);
    EXPECT_EQ(letter.substr(0, letter.find('\n')),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"sheet\" width=\"215.9mm\" "
        "height=\"279.4mm\" viewBox=\"0 0 21590 27940\">");
    EXPECT_THROW(sheetSvg(document, 2), std::out_of_range);
}

} // namespace
} // namespace monit12
