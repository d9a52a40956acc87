#include "statement/text_metrics.h"

#include <atomic>

namespace monit12 {

namespace {

std::uint64_t newIdentity()
{
    static std::atomic<std::uint64_t> last { 0 };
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
    const QString &text, const FontStyle &font) const
{
    std::vector<double> advances;
    advances.reserve(std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            advances.push_back(advanceWidthMm(text.mid(i, 2), font));
            advances.push_back(0);
            ++i;
        } else {
            advances.push_back(advanceWidthMm(QString(text[i]), font));
        }
    }
    return advances;
}

double measuredWidthMm(const QString &text, const FontStyle &font, const TextMetrics &metrics)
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
