#include "svg/sheet_svg.h"

#include "encoding/decimal_text.h"
#include "encoding/utf16.h"
#include "encoding/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace monit12 {

namespace {

// Bars thinner than one pixel of a 1200-dpi device also get a hairline outline, so that they show
// as at least one device pixel, as on every other device the sheets are drawn on.
constexpr double kThinnestBar = 2540.0 / 1200.0;
// Coordinates to a ten-thousandth of a millimetre: finer than any device shows.
constexpr int kDecimals = 2;

void appendNumber(std::string &out, double value)
{
    appendDecimal(out, std::isfinite(value) ? value : 0, kDecimals);
}

void appendColour(std::string &out, Rgb rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", unsigned(rgb & 0xFFFFFF));
    out += text;
}

void appendBox(std::string &out, const SheetBox &box)
{
    out += "x=\"";
    appendNumber(out, box.left);
    out += "\" y=\"";
    appendNumber(out, box.top);
    out += "\" width=\"";
    appendNumber(out, std::max(box.width, 0.0));
    out += "\" height=\"";
    appendNumber(out, std::max(box.height, 0.0));
    out += '"';
}

// Characters XML cannot hold; they draw nothing on any device either.
bool outsideXml(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0xD800 && c < 0xE000) || c == 0xFFFE || c == 0xFFFF;
}

void appendEscaped(std::string &out, char32_t c)
{
    switch (c) {
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '\t': // drawn as a space, as the layout measured it
        out += ' ';
        return;
    default:
        appendUtf8(out, c);
    }
}

class SheetWriter
{
public:
    explicit SheetWriter(std::string &out)
        : m_out(out)
    {
    }

    void operator()(const SheetRectangle &rectangle) const
    {
        m_out += rectangle.outlined() ? "<rect class=\"o\" " : "<rect ";
        appendBox(m_out, rectangle.box);
        m_out += " fill=\"";
        appendColour(m_out, rectangle.fill);
        m_out += "\"/>\n";
    }

    void operator()(const FrameBar &bar) const
    {
        const double thick = std::max(bar.thickness, 0.0);
        m_out += thick < kThinnestBar ? "<rect class=\"o\" " : "<rect ";
        appendBox(m_out, barBox(bar, thick));
        m_out += "/>\n";
    }

    // The line starts where the layout put it; its characters follow at the font's own
    // advances, which are the layout's (no kerning, no hinting). A position per character would
    // say the same and make the browser lay out each one apart, many times slower.
    void operator()(const TextLine &line) const
    {
        std::string characters;
        double start = line.x;
        double pen = line.x;
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const char16_t unit = line.text[i];
            const double advance = i < line.advances.size() ? line.advances[i] : 0;
            char32_t c = unit;
            if (isHighSurrogate(unit) && i + 1 < line.text.size()
                && isLowSurrogate(line.text[i + 1])) {
                c = surrogatePairCodePoint(unit, line.text[i + 1]);
                ++i; // the second unit has no advance of its own
            }
            if (outsideXml(c)) {
                // Nothing drawn; where no character came before, the line starts after it.
                if (characters.empty())
                    start = pen + advance;
            } else {
                appendEscaped(characters, c);
            }
            pen += advance;
        }
        if (characters.empty())
            return;
        m_out += line.font.bold ? "<text class=\"b\" x=\"" : "<text x=\"";
        appendNumber(m_out, start);
        m_out += "\" y=\"";
        appendNumber(m_out, line.baseline);
        m_out += "\" font-size=\"";
        appendNumber(m_out, toUnits(line.font.sizePt * kMmPerPt));
        m_out += "\">";
        m_out += characters;
        m_out += "</text>\n";
    }

private:
    std::string &m_out;
};

} // namespace

std::string sheetSvg(const LaidOutDocument &document, std::size_t sheet)
{
    std::string out;
    out.reserve(65536);
    const auto dimension = [&](double units) {
        std::string text;
        appendDecimal(text, units / kUnitsPerMm, 4);
        return text;
    };
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"sheet\" width=\"";
    out += dimension(document.paperWidth);
    out += "mm\" height=\"";
    out += dimension(document.paperHeight);
    out += "mm\" viewBox=\"0 0 ";
    appendNumber(out, document.paperWidth);
    out += ' ';
    appendNumber(out, document.paperHeight);
    // Outlines are hairlines, one screen pixel at any zoom; spaces inside a text are kept, so
    // that every character gets its own position.
    out += "\">\n<style>.o{stroke:#000;stroke-width:1px;vector-effect:non-scaling-stroke}"
           "text{font-family:'";
    out += kSheetFontFamily;
    out += "';white-space:pre;font-kerning:none}.b{font-weight:bold}</style>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    const SheetWriter write(out);
    for (const SheetElement &element : document.sheets.at(sheet).elements)
        std::visit(write, element);
    out += "</svg>\n";
    return out;
}

} // namespace monit12
