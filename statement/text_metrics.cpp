/*
 * Gives each TextMetrics its own identity from a shared atomic counter. Splits a text into
 * per-code-unit advances, measured one character at a time. Derives measured widths, line heights
 * and ascents in millimetres from the font's point size.
 */
#include "statement/text_metrics.h"

#include "encoding/utf16.h"

#include <atomic>

namespace monit12 {

namespace {

std::uint64_t newIdentity()
{
    static std::atomic<std::uint64_t> last { 0 };
    // Pre-incremented, so the first identity is 1. Atomic, so metrics made on different threads
    // never share an identity.
    return ++last;
}

} // namespace

TextMetrics::TextMetrics()
    : m_identity(newIdentity())
{
}

TextMetrics::TextMetrics(const TextMetrics &)
    : m_identity(newIdentity())
{
}

std::vector<double> TextMetrics::characterAdvancesMm(
    const std::u16string &text, const FontStyle &font) const
{
    std::vector<double> advances;
    advances.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            advances.push_back(advanceWidthMm(text.substr(i, 2), font));
            // The low surrogate gets 0, keeping one entry per code unit while the pair is measured
            // once as a whole.
            advances.push_back(0);
            ++i;
        } else {
            advances.push_back(advanceWidthMm(std::u16string(1, text[i]), font));
        }
    }
    return advances;
}

double measuredWidthMm(
    const std::u16string &text, const FontStyle &font, const TextMetrics &metrics)
{
    return metrics.advanceWidthMm(text, font) + kWidthAllowanceMm;
}

double lineHeightMm(const FontStyle &font)
{
    return kLineHeightPerEm * font.sizePt * kMmPerPt;
}

double ascentMm(const FontStyle &font)
{
    return kAscentPerEm * font.sizePt * kMmPerPt;
}

} // namespace monit12
