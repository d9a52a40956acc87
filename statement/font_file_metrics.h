// Text metrics read from the statement's font files directly (fonts/true_type_font.h), with the
// same advances as the font book but no QtGui: --pdf, --json and the PDF batch workers lay the
// statement out without a GUI application object.
#pragma once

#include "fonts/true_type_font.h"
#include "statement/text_metrics.h"

#include <array>

namespace monit12 {

class FontFileMetrics : public TextMetrics
{
public:
    // Loads regularFontPath() and boldFontPath(); throws FontFileError naming the file.
    FontFileMetrics();

    double advanceWidthMm(const QString &text, const FontStyle &font) const override;
    std::vector<double> characterAdvancesMm(
        const QString &text, const FontStyle &font) const override;

private:
    struct Face
    {
        explicit Face(const QString &path);
        // One code unit's advance in design units, drawn as Qt draws it: a tab as a space.
        double designAdvance(char16_t code) const;
        // A text with surrogates, one glyph per character, as Qt measures it whole.
        double wholeTextDesignAdvance(const QString &text) const;

        TrueTypeFont font;
        std::array<double, 256> latin1; // the first 256 code points, looked up once
    };
    const Face &face(const FontStyle &style) const { return style.bold ? m_bold : m_regular; }

    Face m_regular;
    Face m_bold;
};

} // namespace monit12
