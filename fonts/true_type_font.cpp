/*
 * Parses a TrueType file's table directory and its head, maxp, hhea, hmtx, loca, glyf and cmap
 * tables when the font is built, checking every offset and length against the bytes so that the
 * later lookups can index their spans without further checks; post and OS/2 are read only when
 * present. Both constructors end in readTables, whose order matters: maxp's glyph count bounds
 * hhea, hmtx and loca, head chooses loca's offset width, and loca must be read before composites
 * are checked. Every failure goes through fail, which throws FontFileError naming the file.
 */
#include "fonts/true_type_font.h"

#include "encoding/big_endian.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace monit12 {

namespace {

using big_endian::s16;
using big_endian::u16;
using big_endian::u32;

// Composite glyph flags.
constexpr std::uint16_t kArgsAreWords = 0x0001;
// Besides kMoreComponents, which drives the loop, only the flags that change a component record's
// size are kept: the width of its two arguments and which transform follows.
constexpr std::uint16_t kHaveScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kHaveXYScale = 0x0040;
constexpr std::uint16_t kHaveTwoByTwo = 0x0080;
// numberOfContours and the four-value bounding box that open every non-empty glyph; composite
// records start right after them.
constexpr std::size_t kGlyphHeaderSize = 10;

} // namespace

TrueTypeFont::TrueTypeFont(std::string name, std::vector<std::uint8_t> bytes)
    : m_name(std::move(name))
{
    // The vector moves into heap storage owned by a shared_ptr, so m_bytes spans memory that stays
    // put when the font object is moved or copied.
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    m_bytes = *kept;
    // The span is taken before kept is moved; moving the shared_ptr does not move the vector it
    // owns.
    m_keeper = std::move(kept);
    readTables();
}

TrueTypeFont::TrueTypeFont(
    std::string name, std::shared_ptr<const void> keeper, std::span<const std::uint8_t> bytes)
    : m_name(std::move(name))
    , m_keeper(std::move(keeper))
    , m_bytes(bytes)
{
    readTables();
}

void TrueTypeFont::readTables()
{
    // Order matters: later readers rely on m_numGlyphs, m_head and the loca offsets set by earlier
    // ones.
    readTableDirectory();
    readHead();
    readMaxp();
    readHhea();
    readHmtx();
    readLoca();
    readCmap();
    readPost();
    readOs2();
}

void TrueTypeFont::fail(const std::string &detail) const
{
    throw FontFileError("Il file di caratteri " + m_name + " non è leggibile (" + detail
        + "): reinstallare il pacchetto Debian fonts-liberation");
}

void TrueTypeFont::readTableDirectory()
{
    // A 12-byte header with the table count at offset 4, then one 16-byte record per table: tag,
    // checksum (not checked), offset and length.
    const std::span<const std::uint8_t> file(m_bytes);
    if (file.size() < 12)
        fail("file troppo corto");
    const std::uint32_t version = u32(file, 0);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */)
        fail("non è un file TrueType");
    const std::uint16_t count = u16(file, 4);
    // For example, 20 tables need at least 12 + 320 = 332 bytes.
    if (file.size() < 12 + std::size_t(count) * 16)
        fail("indice delle tabelle troncato");
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + i * 16;
        TableEntry entry {};
        std::memcpy(entry.tag, &file[at], 4);
        entry.offset = u32(file, at + 8);
        entry.length = u32(file, at + 12);
        // Summed in 64 bits so that an offset near 4 GiB plus a length cannot wrap round and pass
        // the check.
        if (std::uint64_t(entry.offset) + entry.length > file.size())
            fail("tabella " + std::string(entry.tag, 4) + " oltre la fine del file");
        m_tables.push_back(entry);
    }
}

// Searches linearly; with repeated tags the first record wins, and any tag not four characters
// long finds nothing. The subspan stays in range because readTableDirectory checked each record.
std::optional<std::span<const std::uint8_t>> TrueTypeFont::table(std::string_view tag) const
{
    if (tag.size() != 4)
        return std::nullopt;
    for (const TableEntry &entry : m_tables)
        if (std::string_view(entry.tag, 4) == tag)
            return std::span<const std::uint8_t>(m_bytes).subspan(entry.offset, entry.length);
    return std::nullopt;
}

std::span<const std::uint8_t> TrueTypeFont::requiredTable(std::string_view tag) const
{
    const auto found = table(tag);
    if (!found)
        fail("manca la tabella " + std::string(tag));
    return *found;
}

void TrueTypeFont::readHead()
{
    const auto t = requiredTable("head");
    if (t.size() < 54)
        fail("tabella head troncata");
    // The head table's fixed magic number, a cheap sign that the table is really head.
    if (u32(t, 12) != 0x5F0F3CF5)
        fail("tabella head non valida");
    m_head.unitsPerEm = u16(t, 18);
    m_head.xMin = s16(t, 36);
    m_head.yMin = s16(t, 38);
    m_head.xMax = s16(t, 40);
    m_head.yMax = s16(t, 42);
    m_head.indexToLocFormat = s16(t, 50);
    // The em size must be 16 to 16384 units; the loca format must be 0 or 1, as readLoca reads no
    // other.
    if (m_head.unitsPerEm < 16 || m_head.unitsPerEm > 16384)
        fail("unità per em fuori misura");
    if (m_head.indexToLocFormat != 0 && m_head.indexToLocFormat != 1)
        fail("formato di loca sconosciuto");
}

void TrueTypeFont::readMaxp()
{
    const auto t = requiredTable("maxp");
    if (t.size() < 6)
        fail("tabella maxp troncata");
    m_numGlyphs = u16(t, 4);
    // At least one glyph is required, so glyph 0 (.notdef) always exists.
    if (m_numGlyphs == 0)
        fail("nessun glifo");
}

void TrueTypeFont::readHhea()
{
    const auto t = requiredTable("hhea");
    if (t.size() < 36)
        fail("tabella hhea troncata");
    m_hhea.ascender = s16(t, 4);
    m_hhea.descender = s16(t, 6);
    m_hhea.lineGap = s16(t, 8);
    m_hhea.numberOfHMetrics = u16(t, 34);
    // At least one long metric keeps longCount - 1 in horizontalMetric from wrapping, and at most
    // m_numGlyphs keeps the subtraction in readHmtx from going negative.
    if (m_hhea.numberOfHMetrics == 0 || m_hhea.numberOfHMetrics > m_numGlyphs)
        fail("numero di metriche orizzontali non valido");
}

void TrueTypeFont::readHmtx()
{
    m_hmtx = requiredTable("hmtx");
    // For example, 10 glyphs with 4 long metrics need 4 × 4 + 6 × 2 = 28 bytes.
    const std::size_t needed = std::size_t(m_hhea.numberOfHMetrics) * 4
        + std::size_t(m_numGlyphs - m_hhea.numberOfHMetrics) * 2;
    if (m_hmtx.size() < needed)
        fail("tabella hmtx troncata");
}

HorizontalMetric TrueTypeFont::horizontalMetric(std::uint16_t glyph) const
{
    if (glyph >= m_numGlyphs)
        throw std::out_of_range("glyph " + std::to_string(glyph) + " not in " + m_name);
    const std::size_t longCount = m_hhea.numberOfHMetrics;
    if (glyph < longCount)
        return { u16(m_hmtx, glyph * 4u), s16(m_hmtx, glyph * 4u + 2) };
    // For example, with 4 long metrics glyph 6 takes the advance at byte 12 (glyph 3's) and its
    // side bearing at 16 + 2 × 2 = 20.
    return { u16(m_hmtx, (longCount - 1) * 4),
        s16(m_hmtx, longCount * 4 + (glyph - longCount) * 2) };
}

void TrueTypeFont::readLoca()
{
    const auto loca = requiredTable("loca");
    m_glyf = requiredTable("glyf");
    const std::size_t count = std::size_t(m_numGlyphs) + 1;
    const bool longOffsets = m_head.indexToLocFormat == 1;
    if (loca.size() < count * (longOffsets ? 4 : 2))
        fail("tabella loca troncata");
    m_glyphOffsets.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t offset
            = longOffsets ? u32(loca, i * 4) : std::uint32_t(u16(loca, i * 2)) * 2;
        // Offsets must never decrease or pass glyf's end, so each glyph's size below is
        // non-negative and its subspan lies within glyf.
        if (offset > m_glyf.size() || (!m_glyphOffsets.empty() && offset < m_glyphOffsets.back()))
            fail("tabella loca non valida");
        m_glyphOffsets.push_back(offset);
    }
    for (std::uint16_t g = 0; g < m_numGlyphs; ++g) {
        const std::size_t size = m_glyphOffsets[g + 1u] - m_glyphOffsets[g];
        // Size 0 is a glyph with no outline; any other glyph needs at least the 10-byte header.
        if (size != 0 && size < kGlyphHeaderSize)
            fail("glifo " + std::to_string(g) + " troncato");
        readComponents(g); // checks every composite once, so that components() cannot fail
    }
}

void TrueTypeFont::checkGlyph(std::uint16_t glyph) const
{
    if (glyph >= m_numGlyphs)
        throw std::out_of_range("glyph " + std::to_string(glyph) + " not in " + m_name);
}

std::span<const std::uint8_t> TrueTypeFont::glyphData(std::uint16_t glyph) const
{
    checkGlyph(glyph);
    return m_glyf.subspan(
        m_glyphOffsets[glyph], m_glyphOffsets[glyph + 1u] - m_glyphOffsets[glyph]);
}

std::vector<GlyphComponent> TrueTypeFont::components(std::uint16_t glyph) const
{
    checkGlyph(glyph);
    return readComponents(glyph);
}

std::vector<GlyphComponent> TrueTypeFont::readComponents(std::uint16_t glyph) const
{
    // No glyph check here: the constructor passes only indices below m_numGlyphs, and components
    // checks its argument first.
    const auto data
        = m_glyf.subspan(m_glyphOffsets[glyph], m_glyphOffsets[glyph + 1u] - m_glyphOffsets[glyph]);
    std::vector<GlyphComponent> result;
    // A negative numberOfContours marks a composite; an empty or simple glyph has no components.
    if (data.empty() || s16(data, 0) >= 0)
        return result;
    std::size_t at = kGlyphHeaderSize;
    // Seeded with kMoreComponents so that the loop reads at least the first record.
    std::uint16_t flags = kMoreComponents;
    while (flags & kMoreComponents) {
        // Each record needs its flags and glyph index, four bytes, before anything else is read.
        if (at + 4 > data.size())
            fail("glifo composto " + std::to_string(glyph) + " troncato");
        flags = u16(data, at);
        const std::uint16_t component = u16(data, at + 2);
        // The component must be a glyph of the font and not the composite itself.
        if (component >= m_numGlyphs || component == glyph)
            fail("glifo composto " + std::to_string(glyph) + " non valido");
        const std::size_t glyphIndexOffset = at + 2;
        // The arguments are two 16-bit words or two bytes. With kArgsAreWords and kHaveScale a
        // record spans 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        // Only one transform form is counted, tested in this order: one scale (2 bytes), x and y
        // scales (4) or a 2×2 matrix (8).
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
        if (at > data.size())
            fail("glifo composto " + std::to_string(glyph) + " troncato");
        // at now points at the next record's flags, or past the last one.
        result.push_back({ component, glyphIndexOffset, at });
    }
    return result;
}

void TrueTypeFont::readCmap()
{
    const auto t = requiredTable("cmap");
    if (t.size() < 4)
        fail("tabella cmap troncata");
    // The table count sits at offset 2; each encoding record is 8 bytes: platform, encoding,
    // subtable offset.
    const std::uint16_t count = u16(t, 2);
    if (t.size() < 4 + std::size_t(count) * 8)
        fail("tabella cmap troncata");
    std::optional<CmapSubtable> bmp, full;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t platform = u16(t, 4 + i * 8);
        const std::uint16_t encoding = u16(t, 4 + i * 8 + 2);
        const std::uint32_t offset = u32(t, 4 + i * 8 + 4);
        // Only Windows Unicode subtables are used: encoding 1 covers the Basic Multilingual Plane,
        // 10 the full range.
        if (platform != 3 || (encoding != 1 && encoding != 10))
            continue;
        // Eight bytes cover both places a length is read: format 4 at +2, format 12 at +4.
        if (std::uint64_t(offset) + 8 > t.size())
            fail("tabella cmap non valida");
        const std::uint16_t format = u16(t, offset);
        std::uint64_t length = 0;
        if (format == 4)
            length = u16(t, offset + 2);
        else if (format == 12)
            length = u32(t, offset + 4);
        else
            continue;
        if (offset + length > t.size())
            fail("tabella cmap non valida");
        const CmapSubtable sub { format, t.subspan(offset, std::size_t(length)) };
        // When several subtables qualify, the last of each format is kept, and a format 12 one is
        // preferred below.
        if (format == 12)
            full = sub;
        else
            bmp = sub;
    }
    if (!full && !bmp)
        fail("manca una mappa dei caratteri Unicode");
    m_cmap = full ? *full : *bmp;
    const auto s = m_cmap.bytes;
    if (m_cmap.format == 4) {
        if (s.size() < 14)
            fail("tabella cmap troncata");
        // The subtable holds the segment count doubled; the four arrays of ends, starts, deltas
        // and range offsets follow, the starts after a two-byte pad.
        const std::size_t segments = u16(s, 6) / 2u;
        if (segments == 0 || s.size() < 16 + segments * 8)
            fail("tabella cmap troncata");
        // Every range read through idRangeOffset must lie inside the subtable.
        for (std::size_t i = 0; i < segments; ++i) {
            const std::uint16_t end = u16(s, 14 + i * 2);
            const std::uint16_t start = u16(s, 16 + segments * 2 + i * 2);
            const std::size_t rangeAt = 16 + segments * 6 + i * 2;
            const std::uint16_t rangeOffset = u16(s, rangeAt);
            if (start > end)
                fail("tabella cmap non valida");
            // The last entry a segment can read is at rangeAt + rangeOffset + (end - start) × 2.
            // For example, with 2 segments, segment 0 has rangeAt 28; a rangeOffset of 4 and a
            // span of 3 need 28 + 4 + 6 + 2 = 40 bytes.
            if (rangeOffset != 0
                && rangeAt + rangeOffset + std::size_t(end - start) * 2 + 2 > s.size())
                fail("tabella cmap non valida");
        }
    } else {
        // Format 12 holds its group count at offset 12 and 12-byte groups from offset 16.
        if (s.size() < 16 || s.size() < 16 + std::uint64_t(u32(s, 12)) * 12)
            fail("tabella cmap troncata");
    }
}

std::uint16_t TrueTypeFont::glyphForCodePoint(char32_t codePoint) const
{
    const std::uint16_t glyph
        = m_cmap.format == 12 ? glyphFromFormat12(codePoint) : glyphFromFormat4(codePoint);
    // Cmap arithmetic can produce any 16-bit value, so a glyph the font lacks becomes 0.
    return glyph < m_numGlyphs ? glyph : 0;
}

std::uint16_t TrueTypeFont::glyphFromFormat4(char32_t codePoint) const
{
    if (codePoint > 0xFFFF)
        return 0;
    const auto s = m_cmap.bytes;
    const std::size_t segments = u16(s, 6) / 2u;
    // The first segment whose end is at or after the code point: the ends are sorted.
    std::size_t lo = 0, hi = segments;
    // Lower-bound search over the sorted end codes. For ends 0x7E and 0xFFFF, code 0x41 stops at
    // segment 0.
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (u16(s, 14 + mid * 2) < codePoint)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == segments)
        return 0;
    const std::uint16_t start = u16(s, 16 + segments * 2 + lo * 2);
    // The code point falls in the gap before the found segment's start.
    if (codePoint < start)
        return 0;
    const std::uint16_t delta = u16(s, 16 + segments * 4 + lo * 2);
    const std::size_t rangeAt = 16 + segments * 6 + lo * 2;
    const std::uint16_t rangeOffset = u16(s, rangeAt);
    if (rangeOffset == 0)
        return std::uint16_t(codePoint + delta);
    // The range offset counts bytes from its own position in the array; readCmap already checked
    // this read lies inside the subtable.
    const std::uint16_t glyph = u16(s, rangeAt + rangeOffset + (codePoint - start) * 2);
    // A zero in the glyph array means no glyph, and the delta is not applied to it.
    return glyph == 0 ? 0 : std::uint16_t(glyph + delta);
}

std::uint16_t TrueTypeFont::glyphFromFormat12(char32_t codePoint) const
{
    const auto s = m_cmap.bytes;
    // Binary search over groups of start code, end code and first glyph, which relies on the
    // groups being sorted and non-overlapping.
    std::size_t lo = 0, hi = u32(s, 12);
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const std::size_t at = 16 + mid * 12;
        if (u32(s, at + 4) < codePoint)
            lo = mid + 1;
        else if (u32(s, at) > codePoint)
            hi = mid;
        else
            return std::uint16_t(u32(s, at + 8) + (codePoint - u32(s, at)));
    }
    return 0;
}

void TrueTypeFont::readPost()
{
    const auto t = table("post");
    if (!t)
        return;
    if (t->size() < 16)
        fail("tabella post troncata");
    // italicAngle is a signed 16.16 fixed-point number: 0xFFF40000 gives −12.0 degrees.
    m_post = FontPost { double(std::int32_t(u32(*t, 4))) / 65536.0, u32(*t, 12) != 0 };
}

void TrueTypeFont::readOs2()
{
    const auto t = table("OS/2");
    if (!t)
        return;
    // 78 bytes is the version 0 table; version 2 and later reach 96 bytes and carry capHeight at
    // offset 88, otherwise left at 0.
    if (t->size() < 78)
        fail("tabella OS/2 troncata");
    FontOs2 os2;
    os2.version = u16(*t, 0);
    os2.weightClass = u16(*t, 4);
    os2.fsType = u16(*t, 8);
    os2.fsSelection = u16(*t, 62);
    os2.typoAscender = s16(*t, 68);
    os2.typoDescender = s16(*t, 70);
    if (os2.version >= 2) {
        if (t->size() < 96)
            fail("tabella OS/2 troncata");
        os2.capHeight = s16(*t, 88);
    }
    m_os2 = os2;
}

} // namespace monit12
