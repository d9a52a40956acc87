#include "svg/sheet_svg.h"

#include "data/memory_data_file.h"
#include "encoding/utf8.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"
#include "tests/data/table_rows.h"
#include "tests/data/temp_dir.h"
#include "tests/web/page_test_files.h"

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
const std::string kPaper = "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";

// What the sheet writes for one element: the lines between the paper and the end.
std::string elementMarkup(const SheetElement &element)
{
    LaidOutDocument document;
    document.sheets.push_back({ { element } });
    const std::string svg = sheetSvg(document, 0);
    const std::size_t begin = svg.find(kPaper);
    const std::size_t end = svg.rfind("</svg>\n");
    if (begin == std::string::npos || end == std::string::npos || end + 7 != svg.size())
        throw std::runtime_error("no paper or end in " + svg);
    return svg.substr(begin + kPaper.size(), end - begin - kPaper.size());
}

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

const SheetBox kFrame { 100, 200, 1000, 500 };
const double kNan = std::numeric_limits<double>::quiet_NaN();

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

// What the parser reads from one sheet's SVG: svg_texts.py's lines.
std::vector<std::string> parsedLines(const std::string &svg)
{
    const test::TempDir dir;
    const std::string file = dir.write("sheet.svg", svg);
    const std::string command
        = "python3 " MONIT12_SOURCE_DIR "/tests/svg/svg_texts.py '" + file + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("the sheet is not well-formed XML:\n" + out);
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// What the parser must read for a text line: its drawable characters, starting where the first of
// them is placed (the line's start plus the advances before it); the browser places the others at
// the font's own advances, which are the layout's.
struct ExpectedText
{
    std::string line; // "text <class>\t" without the x list
    std::string characters;
    std::vector<double> x;
};

std::vector<ExpectedText> expectedTexts(const LaidOutSheet &sheet)
{
    std::vector<ExpectedText> texts;
    for (const SheetElement &element : sheet.elements) {
        const TextLine *line = std::get_if<TextLine>(&element);
        if (!line)
            continue;
        ExpectedText expected { line->font.bold ? "text b\t" : "text -\t", {}, {} };
        const std::string utf8 = utf8FromUtf16(line->text);
        std::size_t unit = 0;
        for (std::string_view rest = utf8; !rest.empty();) {
            const Utf8Step step = decodeUtf8(rest);
            double before = line->x;
            for (std::size_t i = 0; i < unit; ++i)
                before += line->advances.at(i);
            if (step.codePoint >= 0x20 || step.codePoint == '\t') {
                expected.characters += step.codePoint == '\t' ? " " : rest.substr(0, step.length);
                if (expected.x.empty())
                    expected.x.push_back(before);
            }
            unit += step.codePoint >= 0x10000 ? 2 : 1;
            rest.remove_prefix(step.length);
        }
        if (!expected.x.empty())
            texts.push_back(expected);
    }
    return texts;
}

std::vector<double> numbers(const std::string &list)
{
    std::vector<double> values;
    std::istringstream stream(list);
    for (double value; stream >> value;)
        values.push_back(value);
    return values;
}

// The sample's sheets read by an XML parser give back every text the layout placed, each line
// where its first character goes, and every rectangle and bar.
TEST(SheetSvg, SampleSheetsParseAsTheLayoutPlacedThem)
{
    const FontFileMetrics metrics(test::statementFonts());
    TFStampa form(
        metrics, memoryDataFileOpener(test::shared(test::sampleFile())), { ",", "." }, {});
    ASSERT_TRUE(form.complete());
    const LaidOutDocument document = layOutStatement(form, metrics);
    ASSERT_EQ(document.sheets.size(), 2u);
    for (std::size_t s = 0; s < document.sheets.size(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s + 1));
        const LaidOutSheet &sheet = document.sheets[s];
        const std::vector<std::string> lines = parsedLines(sheetSvg(document, s));
        const std::vector<ExpectedText> texts = expectedTexts(sheet);
        ASSERT_GT(texts.size(), 100u);
        ASSERT_EQ(lines.size(), 2 + texts.size());
        EXPECT_EQ(lines[0], "svg 210mm 297mm 0 0 21000 29700");
        const auto drawnText
            = [](const SheetElement &element) { return std::holds_alternative<TextLine>(element); };
        const std::size_t boxes = sheet.elements.size()
            - std::size_t(std::count_if(sheet.elements.begin(), sheet.elements.end(), drawnText));
        EXPECT_EQ(lines[1], "rect " + std::to_string(boxes + 1));
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const std::string &line = lines[2 + t];
            const std::size_t tab = line.find('\t', texts[t].line.size());
            ASSERT_EQ(line.substr(0, texts[t].line.size()), texts[t].line) << line;
            ASSERT_NE(tab, std::string::npos) << line;
            EXPECT_EQ(line.substr(tab + 1), texts[t].characters);
            const std::vector<double> x
                = numbers(line.substr(texts[t].line.size(), tab - texts[t].line.size()));
            ASSERT_EQ(x.size(), texts[t].x.size()) << line;
            for (std::size_t i = 0; i < x.size(); ++i)
                EXPECT_NEAR(x[i], texts[t].x[i], 0.0051) << line << " character " << i;
        }
    }
}

} // namespace
} // namespace monit12
