#include "pdf/sheet_content.h"

#include "encoding/utf16.h"
#include "pdf/pdf_syntax.h"
#include "pdf/statement_fonts.h"

#include <algorithm>
#include <cmath>

namespace monit12::pdf {

namespace {

// One pixel of a 1200-dpi device: the thinnest bar a device draws (see the sheet painter).
constexpr double kThinnestBar = 2540.0 / 1200.0;
// Paths may reach this far past the paper's edges; further out nothing shows.
constexpr double kMargin = 100;
constexpr double kLargestNumber = 30000;
// The longest run of glyphless characters a line carries as numbers, in thousandths of an em.
constexpr double kLargestJump = 8 * kLargestNumber;

class ContentWriter
{
public:
    ContentWriter(double paperWidth, double paperHeight, DocumentFont &regular, DocumentFont &bold)
        : m_width(paperWidth)
        , m_height(paperHeight)
        , m_regular(regular)
        , m_bold(bold)
    {
        m_out.reserve(32768);
        // Outlines are black hairlines: one device pixel on any device.
        m_out += "0 0 0 RG 0 w\n";
    }

    void rectangle(const SheetRectangle &rectangle)
    {
        paint(rectangle.box, rectangle.fill, rectangle.outlined());
    }

    void bar(const FrameBar &bar)
    {
        const double thick = std::max(bar.thickness, 0.0);
        // A bar thinner than a device pixel still shows as one, as on every Qt device.
        paint(barBox(bar, thick), 0x000000, thick < kThinnestBar);
    }

    int text(const TextLine &line)
    {
        const std::optional<VisibleText> visible = visiblePart(line, m_width, m_height);
        // A size no number in the file may hold cannot be shown, nor can a size of nothing.
        if (!visible || !(line.font.sizePt > 0 && line.font.sizePt <= kLargestNumber))
            return -1;
        DocumentFont &font = line.font.bold ? m_bold : m_regular;
        const double size = line.font.sizePt;
        endArtifact();
        const int mcid = m_nextMcid++;
        m_out += "/Span <</MCID ";
        m_out += std::to_string(mcid);
        m_out += ">> BDC\n";
        fill(0x000000);
        m_out += line.font.bold ? "BT /F2 " : "BT /F1 ";
        appendDecimal(m_out, size);
        m_out += " Tf ";
        appendDecimal(m_out, visible->x * kPointsPerUnit);
        m_out += ' ';
        appendDecimal(m_out, (m_height - line.baseline) * kPointsPerUnit);
        m_out += " Td [";
        bool inString = false;
        double adjustment = 0; // thousandths of an em, after the glyph just shown
        const double em = size / kPointsPerUnit;
        double origin = visible->x; // where the line's last Td put it, in sheet units
        double pen = visible->x; // where the layout puts the next character
        bool placeNext = false; // the next glyph starts a run of its own where the layout puts it
        const auto closeString = [&] {
            if (inString)
                m_out += ')';
            inString = false;
        };
        const auto flushAdjustment = [&] {
            if (std::abs(adjustment) >= 0.0005) {
                closeString();
                // Glyphless characters add up; no number may pass PDF/A-1's 32,767.
                while (std::abs(adjustment) > kLargestNumber) {
                    appendDecimal(m_out, std::copysign(kLargestNumber, adjustment));
                    m_out += ' ';
                    adjustment -= std::copysign(kLargestNumber, adjustment);
                }
                appendDecimal(m_out, adjustment);
            }
            adjustment = 0;
        };
        // After a jump further than a few numbers carry, or glyphs left out off the paper, the
        // glyph is placed anew: the output stays bounded whatever the line holds.
        const auto placeAnew = [&] {
            closeString();
            m_out += "] TJ ";
            appendDecimal(m_out, (pen - origin) * kPointsPerUnit);
            m_out += " 0 Td [";
            origin = pen;
            adjustment = 0;
            placeNext = false;
        };
        // Codes as two raw bytes in a literal string: half the size of hex, less to compress.
        const auto appendByte = [&](unsigned byte) {
            if (byte == '(' || byte == ')' || byte == '\\')
                m_out += '\\';
            if (byte == '\r') // a bare carriage return would be read as a line feed
                m_out += "\\r";
            else
                m_out += char(byte);
        };
        const std::u16string &t = line.text;
        for (std::size_t i = visible->begin; i < visible->end; ++i) {
            char32_t character = t[i];
            double advance = i < line.advances.size() ? line.advances[i] : 0;
            if (isHighSurrogate(t[i]) && i + 1 < visible->end && isLowSurrogate(t[i + 1])) {
                character = surrogatePairCodePoint(t[i], t[i + 1]);
                if (i + 1 < line.advances.size())
                    advance += line.advances[i + 1];
                ++i;
            }
            const double at = pen;
            pen += advance;
            const double measured = advance * kPointsPerUnit * 1000 / size;
            const std::uint16_t code = font.codeFor(character);
            if (code == 0) {
                // No glyph in the font: nothing is shown, the rest stays where it was measured.
                adjustment -= measured;
                continue;
            }
            if (!(at + advance + em >= 0 && at - em <= m_width)) {
                placeNext = true; // off the paper, as a line of a hostile file can come back
                continue;
            }
            if (placeNext || !(std::abs(adjustment) <= kLargestJump)) {
                pen = at;
                placeAnew();
                pen += advance;
            }
            flushAdjustment();
            if (!inString)
                m_out += '(';
            inString = true;
            appendByte(code >> 8);
            appendByte(code & 0xFF);
            adjustment = font.width(code) - measured;
        }
        if (inString)
            m_out += ')';
        m_out += "] TJ ET\nEMC\n";
        return mcid;
    }

    std::string finish()
    {
        endArtifact();
        return std::move(m_out);
    }

private:
    // Fills the box, clipped near the paper, and outlines it with a hairline if asked; nothing
    // when the box lies wholly off the paper.
    void paint(const SheetBox &box, Rgb colour, bool outlined)
    {
        const double left = std::max(box.left, -kMargin);
        const double right = std::min(box.left + box.width, m_width + kMargin);
        const double top = std::max(box.top, -kMargin);
        const double bottom = std::min(box.top + box.height, m_height + kMargin);
        if (!(right >= 0 && left <= m_width && bottom >= 0 && top <= m_height && right >= left
                && bottom >= top))
            return;
        beginArtifact();
        fill(colour);
        appendDecimal(m_out, left * kPointsPerUnit);
        m_out += ' ';
        appendDecimal(m_out, (m_height - bottom) * kPointsPerUnit);
        m_out += ' ';
        appendDecimal(m_out, (right - left) * kPointsPerUnit);
        m_out += ' ';
        appendDecimal(m_out, (bottom - top) * kPointsPerUnit);
        m_out += outlined ? " re B\n" : " re f\n";
    }

    void fill(Rgb rgb)
    {
        if (rgb == m_fill)
            return;
        m_fill = rgb;
        for (const int shift : { 16, 8, 0 }) {
            appendDecimal(m_out, ((rgb >> shift) & 0xFF) / 255.0, 4);
            m_out += ' ';
        }
        m_out += "rg\n";
    }

    void beginArtifact()
    {
        if (!m_inArtifact)
            m_out += "/Artifact BMC\n";
        m_inArtifact = true;
    }

    void endArtifact()
    {
        if (m_inArtifact)
            m_out += "EMC\n";
        m_inArtifact = false;
    }

    double m_width;
    double m_height;
    DocumentFont &m_regular;
    DocumentFont &m_bold;
    std::string m_out;
    Rgb m_fill = 0x000000; // the initial graphics state's
    bool m_inArtifact = false;
    int m_nextMcid = 0;
};

} // namespace

std::optional<VisibleText> visiblePart(const TextLine &line, double paperWidth, double paperHeight)
{
    // A glyph may reach about an em past its advance; an em is the font size.
    const double em = line.font.sizePt / kPointsPerUnit;
    if (!(line.baseline >= -em && line.baseline <= paperHeight + em) || line.text.empty())
        return std::nullopt;
    VisibleText visible;
    visible.begin = line.text.size();
    double x = line.x;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const double advance = i < line.advances.size() ? line.advances[i] : 0;
        const bool onPaper = x + advance + em >= 0 && x - em <= paperWidth;
        // The second half of a surrogate pair goes with the first.
        if (onPaper && visible.begin == line.text.size()) {
            visible.begin = isLowSurrogate(line.text[i]) && i > 0 ? i - 1 : i;
            visible.x = isLowSurrogate(line.text[i]) && i > 0 ? x - line.advances[i - 1] : x;
        }
        if (onPaper)
            visible.end = i + 1;
        x += advance;
    }
    if (visible.begin >= visible.end)
        return std::nullopt;
    if (visible.end < line.text.size() && isLowSurrogate(line.text[visible.end]))
        ++visible.end;
    return visible;
}

SheetContent sheetContent(const LaidOutSheet &sheet, double paperWidth, double paperHeight,
    DocumentFont &regular, DocumentFont &bold)
{
    ContentWriter writer(paperWidth, paperHeight, regular, bold);
    SheetContent content;
    content.markedContent.reserve(sheet.elements.size());
    for (const SheetElement &element : sheet.elements) {
        int mcid = -1;
        if (const auto *rectangle = std::get_if<SheetRectangle>(&element))
            writer.rectangle(*rectangle);
        else if (const auto *bar = std::get_if<FrameBar>(&element))
            writer.bar(*bar);
        else
            mcid = writer.text(std::get<TextLine>(element));
        content.markedContent.push_back(mcid);
    }
    content.stream = writer.finish();
    return content;
}

} // namespace monit12::pdf
