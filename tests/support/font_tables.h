// What the tests read straight from a font's tables, beside what the reader gives the program.
#pragma once

#include "fonts/true_type_font.h"

#include <cstdint>
#include <span>

namespace monit12::test {

// maxp's numGlyphs: glyphs 0 to this minus one exist.
inline std::uint16_t glyphCount(const TrueTypeFont &font)
{
    const auto maxp = font.table("maxp");
    if (!maxp || maxp->size() < 6)
        return 0;
    return std::uint16_t((*maxp)[4] << 8 | (*maxp)[5]);
}

// A negative contour count marks an outline stored as a composite of other glyphs.
inline bool storedAsComposite(std::span<const std::uint8_t> glyphData)
{
    return glyphData.size() >= 2 && std::int16_t(glyphData[0] << 8 | glyphData[1]) < 0;
}

} // namespace monit12::test
