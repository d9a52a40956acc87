// A TrueType font program holding only some glyphs of a font, renumbered from 1 in the order
// asked for (glyph 0 stays .notdef), with the components of composite glyphs added after them.
// Hinting is dropped: no fpgm, prep or cvt table and no instructions in any glyph, since the
// statement's text is positioned by its measured advances, not by the grid.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace monit12 {

class TrueTypeFont;

struct FontSubset
{
    std::string program; // a complete TrueType file
    // The new glyph number of each original glyph in the subset.
    std::unordered_map<std::uint16_t, std::uint16_t> newGlyph;
    std::uint16_t glyphCount = 0;
};

// `glyphs` are original glyph numbers, without repeats and without 0; the subset's cmap maps
// the characters of the Basic Multilingual Plane among `characters` (character, original glyph).
FontSubset subsetFont(const TrueTypeFont &font, const std::vector<std::uint16_t> &glyphs,
    const std::vector<std::pair<char32_t, std::uint16_t>> &characters);

} // namespace monit12
