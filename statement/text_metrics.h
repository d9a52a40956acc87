// How wide a text is and how tall its lines are, in millimetres.
#pragma once

#include "document/sheet_units.h"
#include "statement/report_model.h"

#include <cstdint>
#include <string>
#include <vector>

namespace monit12 {

// One pixel of the 96-dpi screen the templates were drawn on; added to every measured width.
inline constexpr double kWidthAllowanceMm = 0.26;
// Ascent plus descent, and ascent alone, of Liberation Sans, per point of font size.
inline constexpr double kLineHeightPerEm = 1.117;
inline constexpr double kAscentPerEm = 0.905;

class TextMetrics
{
public:
    TextMetrics();
    // A copy is other metrics: it gets an identity of its own.
    TextMetrics(const TextMetrics &);
    TextMetrics &operator=(const TextMetrics &) { return *this; }
    virtual ~TextMetrics() = default;
    // Tells these metrics apart from any other, even one later made at the same address: the
    // key of what is measured once per thread and metrics.
    std::uint64_t identity() const { return m_identity; }
    // The sum of the characters' advance widths at the exact point size; no kerning.
    virtual double advanceWidthMm(const std::u16string &text, const FontStyle &font) const = 0;
    // Each UTF-16 code unit's advance; a surrogate pair's second unit gets 0 (the pair is one
    // character). Measured one character at a time, unless a metrics knows better.
    virtual std::vector<double> characterAdvancesMm(
        const std::u16string &text, const FontStyle &font) const;

private:
    std::uint64_t m_identity;
};

// Advance widths plus the allowance: the width a line needs in a box.
double measuredWidthMm(
    const std::u16string &text, const FontStyle &font, const TextMetrics &metrics);
double lineHeightMm(const FontStyle &font);
double ascentMm(const FontStyle &font);

} // namespace monit12
