/*
 * Builds a TrueType program holding only the requested glyphs and the glyphs they are built from.
 * Glyphs are renumbered with glyph 0 first, and written without instructions, with 32-bit loca
 * offsets and their metrics. Copies of head, hhea, maxp and post are patched, and a new format-4
 * cmap is built from the given characters. The tables are then assembled under a sorted directory
 * with checksums. A required table or glyph data that is too short throws FontFileError.
 */
#include "fonts/font_subset.h"

#include "encoding/big_endian.h"
#include "fonts/true_type_font.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string_view>

namespace monit12 {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Reading past the span throws, so a truncated glyph stops the subset.
std::uint16_t u16(Bytes bytes, std::size_t at)
{
    if (at + 2 > bytes.size())
        throw FontFileError("glyph data ends early");
    return big_endian::u16(bytes, at);
}

using big_endian::put16;
using big_endian::put32;
using big_endian::set16;
using big_endian::set32;

std::string copyOf(Bytes bytes)
{
    return { reinterpret_cast<const char *>(bytes.data()), bytes.size() };
}

std::string requiredTable(const TrueTypeFont &font, std::string_view tag, std::size_t minimumSize)
{
    const auto table = font.table(tag);
    if (!table || table->size() < minimumSize)
        throw FontFileError(font.name() + ": no usable " + std::string(tag) + " table");
    return copyOf(*table);
}

std::uint32_t checksum(std::string_view bytes)
{
    std::uint32_t sum = 0;
    // Sums big-endian 32-bit words and pads the last one with zeros: 00 00 00 01 followed by 01 02
    // 03 sums 0x00000001 and 0x01020300.
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < bytes.size() ? std::uint8_t(bytes[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

// A simple glyph without its instructions, or a composite glyph with its components
// renumbered and its trailing instructions dropped.
std::string strippedGlyph(const TrueTypeFont &font, std::uint16_t glyph,
    const std::unordered_map<std::uint16_t, std::uint16_t> &newGlyph)
{
    const Bytes data = font.glyphData(glyph);
    if (data.empty())
        return {};
    const auto contours = std::int16_t(u16(data, 0));
    if (contours >= 0) {
        // A simple glyph has a 10-byte header, then one 16-bit end point per contour, then the
        // instruction length. With 2 contours, that length is at 14 and the instructions start at
        // 16.
        const std::size_t endPoints = 10 + 2 * std::size_t(contours);
        const std::size_t instructions = u16(data, endPoints);
        const std::size_t rest = endPoints + 2 + instructions;
        if (rest > data.size())
            throw FontFileError("glyph instructions run past the glyph");
        std::string out = copyOf(data.first(endPoints));
        // The instruction length becomes zero, and the flags and coordinates after the
        // instructions are kept.
        put16(out, 0);
        out += copyOf(data.subspan(rest));
        return out;
    }
    const std::vector<GlyphComponent> components = font.components(glyph);
    std::string out = copyOf(data.first(components.back().end));
    for (const GlyphComponent &component : components) {
        const std::size_t flags = component.glyphIndexOffset - 2;
        // Bit 0x0100 marks instructions after the last component; they are not copied, so the bit
        // is cleared.
        set16(out, flags, big_endian::u16(out, flags) & ~0x0100u); // no instructions follow
        set16(out, component.glyphIndexOffset, newGlyph.at(component.glyph));
    }
    return out;
}

// A Windows Unicode cmap (format 4), one segment per run of characters with consecutive glyphs.
std::string unicodeCmap(std::vector<std::pair<char32_t, std::uint16_t>> characters)
{
    std::sort(characters.begin(), characters.end());
    struct Segment
    {
        std::uint32_t start, end, delta;
    };
    std::vector<Segment> segments;
    for (const auto &[character, glyph] : characters) {
        if (character >= 0xFFFF)
            continue;
        // The delta is added modulo 65536. Character 0x41 on glyph 3 gives 0xFFC2, and 0x42 on
        // glyph 4 gives the same delta, so the two join one segment.
        const std::uint32_t delta = (glyph - character) & 0xFFFF;
        if (!segments.empty() && segments.back().end + 1 == character
            && segments.back().delta == delta)
            segments.back().end = character;
        else if (segments.empty() || segments.back().end < character)
            segments.push_back({ character, character, delta });
    }
    // Format 4 requires this closing segment; a delta of 1 maps 0xFFFF to glyph 0.
    segments.push_back({ 0xFFFF, 0xFFFF, 1 });
    const auto count = std::uint32_t(segments.size());
    std::uint32_t power = 1, log2 = 0;
    // power is the largest power of two not above count. With 5 segments, power is 4 and log2 is
    // 2, giving searchRange 8 and rangeShift 10 - 8 = 2.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string table;
    put16(table, 0); // version
    put16(table, 1); // one subtable
    put16(table, 3); // Windows
    put16(table, 1); // Unicode BMP
    // The subtable starts after the 4-byte header and one 8-byte encoding record. Its length is 16
    // fixed bytes plus four arrays of count 16-bit entries.
    put32(table, 12);
    put16(table, 4);
    put16(table, 16 + 8 * count);
    put16(table, 0);
    put16(table, 2 * count);
    put16(table, 2 * power);
    put16(table, log2);
    put16(table, 2 * count - 2 * power);
    for (const Segment &s : segments)
        put16(table, s.end);
    put16(table, 0);
    for (const Segment &s : segments)
        put16(table, s.start);
    for (const Segment &s : segments)
        put16(table, s.delta);
    // Every idRangeOffset is zero, so glyph numbers come from the deltas alone.
    for (std::uint32_t i = 0; i < count; ++i)
        put16(table, 0);
    return table;
}

} // namespace

FontSubset subsetFont(const TrueTypeFont &font, const std::vector<std::uint16_t> &glyphs,
    const std::vector<std::pair<char32_t, std::uint16_t>> &characters)
{
    FontSubset subset;
    // Glyph 0 always keeps index 0, whatever glyphs are asked for.
    std::vector<std::uint16_t> order { 0 };
    subset.newGlyph[0] = 0;
    const auto add = [&](std::uint16_t glyph) {
        if (subset.newGlyph.emplace(glyph, std::uint16_t(order.size())).second)
            order.push_back(glyph);
    };
    for (const std::uint16_t glyph : glyphs)
        add(glyph);
    // Components (which may be composites themselves) go after the glyphs asked for.
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const GlyphComponent &component : font.components(order[i]))
            add(component.glyph);
    if (order.size() > 0xFFFF)
        throw FontFileError(font.name() + ": too many glyphs");
    subset.glyphCount = std::uint16_t(order.size());

    std::string glyf, loca, hmtx;
    for (const std::uint16_t glyph : order) {
        put32(loca, std::uint32_t(glyf.size()));
        glyf += strippedGlyph(font, glyph, subset.newGlyph);
        // Padding each glyph to four bytes keeps every loca offset aligned.
        glyf.resize((glyf.size() + 3) & ~std::size_t(3), '\0');
        const HorizontalMetric metric = font.horizontalMetric(glyph);
        put16(hmtx, metric.advanceWidth);
        put16(hmtx, std::uint16_t(metric.leftSideBearing));
    }
    put32(loca, std::uint32_t(glyf.size()));

    std::string head = requiredTable(font, "head", 54);
    set32(head, 8, 0); // checkSumAdjustment, set last
    // indexToLocFormat 1 matches the 32-bit offsets written into loca.
    set16(head, 50, 1); // 32-bit glyph locations
    std::string hhea = requiredTable(font, "hhea", 36);
    set16(hhea, 34, subset.glyphCount);
    std::string maxp = requiredTable(font, "maxp", 32);
    set16(maxp, 4, subset.glyphCount);
    for (const std::size_t field : { 16, 18, 20, 22, 26 }) // twilight, storage, function and
        set16(maxp, field, 0); // instruction definitions, instruction size: nothing is hinted
    // Only the 32-byte header is kept, since format 3 carries no glyph names.
    std::string post = requiredTable(font, "post", 32).substr(0, 32);
    set32(post, 0, 0x00030000); // no glyph names

    // Characters whose glyph is not in the subset are left out of the cmap.
    std::vector<std::pair<char32_t, std::uint16_t>> mapped;
    for (const auto &[character, glyph] : characters)
        if (const auto it = subset.newGlyph.find(glyph); it != subset.newGlyph.end())
            mapped.emplace_back(character, it->second);

    std::vector<std::pair<std::string, std::string>> tables {
        { "cmap", unicodeCmap(std::move(mapped)) }, { "glyf", std::move(glyf) },
        { "head", std::move(head) }, { "hhea", std::move(hhea) }, { "hmtx", std::move(hmtx) },
        { "loca", std::move(loca) }, { "maxp", std::move(maxp) }, { "post", std::move(post) }
    };
    if (const auto os2 = font.table("OS/2"))
        tables.emplace_back("OS/2", copyOf(*os2));
    std::sort(tables.begin(), tables.end());

    const std::uint16_t count = std::uint16_t(tables.size());
    std::uint16_t power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string &out = subset.program;
    put32(out, 0x00010000);
    put16(out, count);
    put16(out, power * 16);
    put16(out, log2);
    put16(out, count * 16 - power * 16);
    // Table data starts after the 12-byte header and one 16-byte record per table; with 9 tables,
    // the first starts at 156.
    std::size_t offset = 12 + 16 * std::size_t(count);
    std::size_t headOffset = 0;
    for (const auto &[tag, bytes] : tables) {
        out += tag;
        put32(out, checksum(bytes));
        put32(out, std::uint32_t(offset));
        put32(out, std::uint32_t(bytes.size()));
        if (tag == "head")
            headOffset = offset;
        offset += (bytes.size() + 3) & ~std::size_t(3);
    }
    for (const auto &[tag, bytes] : tables) {
        out += bytes;
        out.resize((out.size() + 3) & ~std::size_t(3), '\0');
    }
    // checkSumAdjustment is 0xB1B0AFBA minus the checksum of the whole file, computed while the
    // field is still zero.
    set32(out, headOffset + 8, 0xB1B0AFBAu - checksum(out));
    return subset;
}

} // namespace monit12
