// A TrueType font file as bytes the caller read: the tables the layout and the PDF writer need,
// every offset checked against the file's size when the file is loaded. Standard C++ only.
#pragma once

#include "fonts/font_file_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace monit12 {

struct FontHead
{
    std::uint16_t unitsPerEm = 0;
    std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // 0: the glyph locations are 16-bit halves; 1: 32-bit offsets.
    std::int16_t indexToLocFormat = 0;
};

struct FontHhea
{
    std::int16_t ascender = 0;
    std::int16_t descender = 0;
    std::int16_t lineGap = 0;
    std::uint16_t numberOfHMetrics = 0;
};

struct HorizontalMetric
{
    std::uint16_t advanceWidth = 0;
    std::int16_t leftSideBearing = 0;
};

struct FontPost
{
    double italicAngle = 0; // degrees, counter-clockwise from the vertical
    bool isFixedPitch = false;
};

struct FontOs2
{
    std::uint16_t version = 0;
    std::uint16_t weightClass = 0;
    std::uint16_t fsType = 0; // embedding permissions
    std::uint16_t fsSelection = 0; // italic, bold, regular... flags
    std::int16_t typoAscender = 0;
    std::int16_t typoDescender = 0;
    std::int16_t capHeight = 0; // 0 before version 2, which has no such field
};

// One component of a composite glyph: the glyph it draws and where, inside the composite's
// bytes, its two-byte glyph index stands (a subset renumbers it there, after the two bytes of its
// flags) and its record ends (the next component's flags, or the glyph's instructions).
struct GlyphComponent
{
    std::uint16_t glyph = 0;
    std::size_t glyphIndexOffset = 0;
    std::size_t end = 0;
};

class TrueTypeFont
{
public:
    // Reads the tables of a font file's bytes, read by the caller; name stands for the file in
    // messages. Throws FontFileError naming it when the bytes are not a usable font.
    TrueTypeFont(std::string name, std::vector<std::uint8_t> bytes);
    // The same over bytes that `keeper` holds (a mapped file), which the font keeps alive.
    TrueTypeFont(
        std::string name, std::shared_ptr<const void> keeper, std::span<const std::uint8_t> bytes);

    const std::string &name() const { return m_name; }

    const FontHead &head() const { return m_head; }
    const FontHhea &hhea() const { return m_hhea; }
    // Glyphs past numberOfHMetrics share the last advance and have their own side bearing.
    // Throws std::out_of_range for a glyph the font does not have.
    HorizontalMetric horizontalMetric(std::uint16_t glyph) const;
    // The glyph the Windows Unicode cmap gives the code point; 0 (.notdef) when it has none.
    std::uint16_t glyphForCodePoint(char32_t codePoint) const;
    // The glyph's outline bytes as stored in glyf; empty for a glyph without an outline (space).
    std::span<const std::uint8_t> glyphData(std::uint16_t glyph) const;
    // The direct components of a composite glyph (empty for a simple one), in stored order.
    std::vector<GlyphComponent> components(std::uint16_t glyph) const;

    const std::optional<FontPost> &post() const { return m_post; }
    const std::optional<FontOs2> &os2() const { return m_os2; }

    // Any table's bytes by its four-letter tag; nullopt when the font has no such table.
    std::optional<std::span<const std::uint8_t>> table(std::string_view tag) const;
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    struct TableEntry
    {
        char tag[4];
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct CmapSubtable
    {
        std::uint16_t format = 0; // 4 or 12
        std::span<const std::uint8_t> bytes;
    };

    [[noreturn]] void fail(const std::string &detail) const;
    void readTables();
    std::span<const std::uint8_t> requiredTable(std::string_view tag) const;
    void readTableDirectory();
    void readHead();
    void readHhea();
    void readMaxp();
    void readHmtx();
    void readCmap();
    void readLoca();
    void readPost();
    void readOs2();
    std::uint16_t glyphFromFormat4(char32_t codePoint) const;
    std::uint16_t glyphFromFormat12(char32_t codePoint) const;
    std::vector<GlyphComponent> readComponents(std::uint16_t glyph) const;
    void checkGlyph(std::uint16_t glyph) const;

    std::string m_name;
    std::shared_ptr<const void> m_keeper; // owns the bytes m_bytes and every table lie in
    std::span<const std::uint8_t> m_bytes;
    std::vector<TableEntry> m_tables;
    FontHead m_head;
    FontHhea m_hhea;
    std::uint16_t m_numGlyphs = 0;
    std::span<const std::uint8_t> m_hmtx;
    std::span<const std::uint8_t> m_glyf;
    std::vector<std::uint32_t> m_glyphOffsets; // numGlyphs + 1 offsets into glyf
    CmapSubtable m_cmap;
    std::optional<FontPost> m_post;
    std::optional<FontOs2> m_os2;
};

} // namespace monit12
