// The statement's one typeface, Liberation Sans regular and bold, measured by Qt (QRawFont): the
// tests hold the program's own measure (FontFileMetrics) against it. Needs a QGuiApplication.
#pragma once

#include "fonts/font_file_error.h"
#include "statement/text_metrics.h"

#include <QHash>
#include <QRawFont>

#include <array>

namespace monit12 {

class FontBook : public TextMetrics
{
public:
    // Loads regularFontPath() and boldFontPath(); throws FontFileError.
    FontBook();

    double advanceWidthMm(const std::u16string &text, const FontStyle &font) const override;
    std::vector<double> characterAdvancesMm(
        const std::u16string &text, const FontStyle &font) const override;

private:
    const QRawFont &raw(const FontStyle &style) const { return style.bold ? m_bold : m_regular; }
    // One character's advance in design units, looked up in the font file once: laying out and
    // drawing a statement measures the same few characters thousands of times.
    double designAdvance(QChar c, bool bold) const;
    double wholeTextAdvanceMm(const QString &text, const FontStyle &style) const;

    QRawFont m_regular;
    QRawFont m_bold;
    // Per face: the first 256 characters in a table (negative: not looked up yet), others hashed.
    // Not safe to share between threads.
    mutable std::array<std::array<double, 256>, 2> m_latin1Advances;
    mutable std::array<QHash<char16_t, double>, 2> m_otherAdvances;
};

} // namespace monit12
