/*
 * Measures text from the font files. Each Face caches the advances of the first 256 code points
 * when it is built and looks others up through the font. The metrics pick the regular or bold face
 * by style and scale design units by unitsPerEm, point size and millimetres per point. Text
 * holding any surrogate is measured whole, so each pair counts as one character.
 */
#include "statement/font_file_metrics.h"

#include "encoding/utf16.h"

namespace monit12 {

FontFileMetrics::Face::Face(std::shared_ptr<const TrueTypeFont> file)
    : file(std::move(file))
    , font(*this->file)
{
    for (std::size_t code = 0; code < latin1.size(); ++code) {
        // A tab takes the space's advance.
        const char32_t drawn = code == '\t' ? U' ' : char32_t(code);
        latin1[code] = font.horizontalMetric(font.glyphForCodePoint(drawn)).advanceWidth;
    }
}

double FontFileMetrics::Face::designAdvance(char16_t code) const
{
    if (code < latin1.size())
        return latin1[code];
    return font.horizontalMetric(font.glyphForCodePoint(code)).advanceWidth;
}

double FontFileMetrics::Face::wholeTextDesignAdvance(const std::u16string &text) const
{
    double designUnits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A surrogate without a following low surrogate is measured as the lone code unit.
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            code = surrogatePairCodePoint(text[i], text[i + 1]);
            ++i;
        }
        if (code < 0x10000)
            designUnits += designAdvance(char16_t(code));
        else
            designUnits += font.horizontalMetric(font.glyphForCodePoint(code)).advanceWidth;
    }
    return designUnits;
}

FontFileMetrics::FontFileMetrics(const TypefaceFiles &files)
    : m_regular(files.regular)
    , m_bold(files.bold)
{
}

// The same sums, term by term and in the same order, as the font book's.
double FontFileMetrics::advanceWidthMm(const std::u16string &text, const FontStyle &style) const
{
    const Face &f = face(style);
    double designUnits = 0;
    for (const char16_t c : text) {
        if (isSurrogate(c)) {
            // The partial sum is dropped and the whole text summed again, so no pair is counted as
            // two units.
            designUnits = f.wholeTextDesignAdvance(text);
            break;
        }
        designUnits += f.designAdvance(c);
    }
    // E.g. 1024 design units at 2048 per em and 10 pt give 0.5 em, that is 5 pt converted by
    // kMmPerPt.
    return designUnits / f.font.head().unitsPerEm * style.sizePt * kMmPerPt;
}

std::vector<double> FontFileMetrics::characterAdvancesMm(
    const std::u16string &text, const FontStyle &style) const
{
    for (const char16_t c : text)
        if (isSurrogate(c))
            return TextMetrics::characterAdvancesMm(text, style);
    const Face &f = face(style);
    const double mmPerDesignUnit = style.sizePt * kMmPerPt / f.font.head().unitsPerEm;
    std::vector<double> advances;
    advances.reserve(text.size());
    for (const char16_t c : text)
        advances.push_back(f.designAdvance(c) * mmPerDesignUnit);
    return advances;
}

} // namespace monit12
