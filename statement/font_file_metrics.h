// Text metrics read from the statement's font files directly (fonts/true_type_font.h), no QtGui:
// the one measure of text for every layout, whether it is then previewed, printed or written.
#pragma once

#include "fonts/typeface_files.h"
#include "statement/text_metrics.h"

#include <array>

namespace monit12 {

class FontFileMetrics : public TextMetrics
{
public:
    // The files as the caller read them (fonts/font_file_reading.h in the program).
    explicit FontFileMetrics(const TypefaceFiles &files);

    double advanceWidthMm(const std::u16string &text, const FontStyle &font) const override;
    std::vector<double> characterAdvancesMm(
        const std::u16string &text, const FontStyle &font) const override;

private:
    struct Face
    {
        explicit Face(std::shared_ptr<const TrueTypeFont> file);
        // One code unit's advance in design units, drawn as Qt draws it: a tab as a space.
        double designAdvance(char16_t code) const;
        // A text with surrogates, one glyph per character, as Qt measures it whole.
        double wholeTextDesignAdvance(const std::u16string &text) const;

        std::shared_ptr<const TrueTypeFont> file;
        const TrueTypeFont &font;
        std::array<double, 256> latin1; // the first 256 code points, looked up once
    };
    const Face &face(const FontStyle &style) const { return style.bold ? m_bold : m_regular; }

    Face m_regular;
    Face m_bold;
};

} // namespace monit12
