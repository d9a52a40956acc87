#include "statement/text_metrics.h"

namespace monit12 {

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
