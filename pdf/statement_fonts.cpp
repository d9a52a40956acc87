/*
 * Builds the PDF font objects for the statement's regular and bold faces. A StatementFace gives
 * each code page 1252 byte from 0x20 on, other than 0x7F, whose character the font has a glyph
 * for, a fixed code equal to the byte. It precomputes one FontPieces set for those shared codes:
 * subset program, W array, CIDToGIDMap, CIDSet, ToUnicode map and descriptor entries.
 * statementFaces caches one face per font file name on each thread. A DocumentFont hands out the
 * shared codes and gives other characters codes from 256 on; write then emits either the shared
 * pieces or, once extra codes exist, pieces built for shared and extra codes together.
 */
#include "pdf/statement_fonts.h"

#include "encoding/big_endian.h"
#include "encoding/cp1252.h"
#include "fonts/font_names.h"
#include "fonts/font_subset.h"
#include "pdf/pdf_syntax.h"

#include <algorithm>

namespace monit12::pdf {

namespace {

// The 64-bit FNV-1a hash, with its standard offset basis and prime; a caller may pass an earlier
// result as the seed.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull)
{
    for (const char c : bytes) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The subset's name without its tag: the font's own, else the family's.
std::string baseFontName(const TrueTypeFont &font)
{
    // An empty PostScript name would leave an empty /BaseFont, so a fixed family name takes its
    // place.
    const std::string name = postScriptName(font);
    return name.empty() ? "LiberationSans" : name;
}

// The height of capital letters the font states in its OS/2 table; fonts too old to state it
// give their ascender instead.
double capHeight(const TrueTypeFont &font)
{
    // A capHeight of zero counts as not stated, and so does a missing OS/2 table.
    if (font.os2() && font.os2()->capHeight > 0)
        return font.os2()->capHeight;
    return font.hhea().ascender;
}

// Writes a ToUnicode CMap of single-code entries, with at most 100 entries per beginbfchar block:
// 250 codes give blocks of 100, 100 and 50. Each code is two bytes, matching the 0000–FFFF code
// space.
std::string toUnicodeMap(const std::vector<CharacterCode> &codes)
{
    std::string map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (std::size_t first = 0; first < codes.size(); first += 100) {
        const std::size_t count = std::min<std::size_t>(100, codes.size() - first);
        map += std::to_string(count) + " beginbfchar\n";
        for (std::size_t i = first; i < first + count; ++i) {
            const CharacterCode &c = codes[i];
            std::string code;
            big_endian::put16(code, c.code);
            std::u16string text;
            // A character beyond the BMP is written as a UTF-16 surrogate pair: U+1F600 gives
            // 0x1F600 − 0x10000 = 0xF600, high half 0xD800 + 0x3D = D83D, low half 0xDC00 + 0x200
            // = DE00.
            if (c.character >= 0x10000) {
                text += char16_t(0xD800 + ((c.character - 0x10000) >> 10));
                text += char16_t(0xDC00 + ((c.character - 0x10000) & 0x3FF));
            } else {
                text += char16_t(c.character);
            }
            std::string unicode;
            for (const char16_t u : text)
                big_endian::put16(unicode, u);
            map += hexString(code) + ' ' + hexString(unicode) + '\n';
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

StatementFace::StatementFace(std::shared_ptr<const TrueTypeFont> file)
    : m_file(std::move(file))
    , m_font(*m_file)
    , m_postScriptName(baseFontName(m_font))
{
    // Bytes are visited in ascending order, so m_shared is sorted by code; piecesFor relies on
    // that when it takes the last code as the largest.
    for (unsigned byte = 0x20; byte < 0x100; ++byte) {
        if (!cp1252Defined(std::uint8_t(byte)) || byte == 0x7F)
            continue;
        const char32_t character = cp1252CodePoint(std::uint8_t(byte));
        const std::uint16_t glyph = m_font.glyphForCodePoint(character);
        // A byte whose character has no glyph gets no shared code, so sharedCode returns 0 for it
        // and DocumentFont::codeFor tries an extra code instead.
        if (glyph == 0)
            continue;
        m_shared.push_back({ std::uint16_t(byte), character, glyph });
        if (character < 256)
            m_codeOfLatin1[character] = std::uint16_t(byte);
        else
            m_codeOfOther[character] = std::uint16_t(byte);
        m_sharedWidth[byte] = width(glyph);
    }
    // The shared pieces are subset and deflated only once here, and then reused by every document
    // that needs no extra codes.
    m_sharedPieces = piecesFor(m_shared);
}

std::uint16_t StatementFace::sharedCode(char32_t character) const
{
    if (character < 256)
        return m_codeOfLatin1[character];
    const auto it = m_codeOfOther.find(character);
    return it == m_codeOfOther.end() ? 0 : it->second;
}

double StatementFace::width(std::uint16_t glyph) const
{
    // Converts the advance from font units to thousandths of an em: an advance of 1139 at 2048
    // units per em gives about 556.2.
    return m_font.horizontalMetric(glyph).advanceWidth * 1000.0 / m_font.head().unitsPerEm;
}

FontPieces StatementFace::piecesFor(const std::vector<CharacterCode> &codes) const
{
    std::vector<std::uint16_t> glyphs;
    std::vector<std::pair<char32_t, std::uint16_t>> characters;
    for (const CharacterCode &c : codes) {
        // Each glyph enters the subset once, while every character keeps its own pair, so two
        // characters that share a glyph both stay mapped.
        if (std::find(glyphs.begin(), glyphs.end(), c.glyph) == glyphs.end())
            glyphs.push_back(c.glyph);
        characters.emplace_back(c.character, c.glyph);
    }
    const FontSubset subset = subsetFont(m_font, glyphs, characters);

    FontPieces pieces;
    // The tag hashes every code with its character plus the name, so the same set of codes always
    // gets the same six letters, A–Z, taken as base-26 digits of the hash.
    std::string key;
    for (const CharacterCode &c : codes)
        key += std::to_string(c.code) + ':' + std::to_string(std::uint32_t(c.character)) + ';';
    std::uint64_t hash = fnv1a(key + m_postScriptName);
    std::string tag;
    for (int i = 0; i < 6; ++i, hash /= 26)
        tag += char('A' + hash % 26);
    pieces.baseFont = tag + '+' + m_postScriptName;
    pieces.program = deflate(subset.program);
    pieces.programLength = subset.program.size();

    // Codes must be ascending: the last one bounds the CIDToGIDMap, two bytes per code from 0, and
    // the CIDSet, one bit per code with the most significant bit first. For a last code of 300
    // these are 602 and 38 bytes.
    const std::uint16_t last = codes.empty() ? 0 : codes.back().code;
    std::string cidToGid(2 * (std::size_t(last) + 1), '\0');
    std::string cidSet((std::size_t(last) + 8) / 8, '\0');
    cidSet[0] = char(0x80); // code 0: .notdef, present in every font program
    std::string widths = "[";
    std::uint16_t previous = 0;
    for (const CharacterCode &c : codes) {
        const std::uint16_t glyph = subset.newGlyph.at(c.glyph);
        big_endian::set16(cidToGid, 2 * std::size_t(c.code), glyph);
        cidSet[c.code / 8] = char(cidSet[c.code / 8] | (0x80 >> (c.code % 8)));
        // Runs of consecutive codes share one bracket, so codes 32, 33 and 35 give "[32 [w w] 35
        // [w]]". A previous value of 0 marks that no run is open; that works because no code here
        // is ever 0.
        if (previous == 0 || c.code != previous + 1) {
            if (previous != 0)
                widths += "] ";
            widths += std::to_string(c.code) + " [";
        } else {
            widths += ' ';
        }
        appendDecimal(widths, width(c.glyph));
        previous = c.code;
    }
    // With no codes at all, no run was opened and the array is just "[]".
    if (previous != 0)
        widths += ']';
    pieces.widths = widths + ']';
    pieces.cidToGid = deflate(cidToGid);
    pieces.cidSet = deflate(cidSet);
    pieces.toUnicode = deflate(toUnicodeMap(codes));

    const double em = m_font.head().unitsPerEm;
    const auto scaled = [&](double value) { return decimalText(value * 1000 / em); };
    const FontHead &head = m_font.head();
    // A font without a post table is treated as upright.
    const double italicAngle = m_font.post() ? m_font.post()->italicAngle : 0;
    pieces.descriptorEntries = " /Flags 32 /FontBBox [" + scaled(head.xMin) + ' '
        + scaled(head.yMin) + ' ' + scaled(head.xMax) + ' ' + scaled(head.yMax) + "] /ItalicAngle "
        + decimalText(italicAngle) + " /Ascent " + scaled(m_font.hhea().ascender) + " /Descent "
        + scaled(m_font.hhea().descender) + " /CapHeight " + scaled(capHeight(m_font))
        + " /StemV 80";
    return pieces;
}

StatementFaces statementFaces(const TypefaceFiles &files)
{
    // Each thread keeps its own, so that no lock is needed; a document is written on one thread.
    thread_local std::map<std::string, std::unique_ptr<StatementFace>> loaded;
    const auto face
        = [&](const std::shared_ptr<const TrueTypeFont> &file) -> const StatementFace & {
        // operator[] inserts an empty slot the first time a name is seen; the face is built only
        // then.
        std::unique_ptr<StatementFace> &slot = loaded[file->name()];
        if (!slot)
            slot = std::make_unique<StatementFace>(file);
        return *slot;
    };
    return { face(files.regular), face(files.bold) };
}

std::uint16_t DocumentFont::codeFor(char32_t character)
{
    // The font counts as used even when it has no glyph for the character, so its objects are
    // still written.
    m_used = true;
    if (const std::uint16_t shared = m_face.sharedCode(character))
        return shared;
    const auto it = m_extraCodeOf.find(character);
    if (it != m_extraCodeOf.end())
        return it->second;
    const std::uint16_t glyph = m_face.glyphFor(character);
    // Codes go no higher than 0xFFFF because a code is two bytes; past that, and for characters
    // without a glyph, the result is 0.
    if (glyph == 0 || 256 + m_extra.size() > 0xFFFF)
        return 0;
    // Extra codes are handed out in order of first use, from 256 up, so m_extra stays ascending
    // after the shared codes, as piecesFor needs.
    const auto code = std::uint16_t(256 + m_extra.size());
    m_extra.push_back({ code, character, glyph });
    m_extraCodeOf[character] = code;
    return code;
}

double DocumentFont::width(std::uint16_t code) const
{
    // at() throws for a code from 256 on that this font never handed out.
    if (code >= 256)
        return m_face.width(m_extra.at(code - 256u).glyph);
    return m_face.sharedWidth(code);
}

void DocumentFont::write(ObjectWriter &writer, int type0) const
{
    FontPieces own;
    // The own subset keeps all shared codes as well, so text already drawn with them stays valid
    // alongside the extra codes.
    if (!m_extra.empty()) {
        std::vector<CharacterCode> codes = m_face.sharedCodes();
        codes.insert(codes.end(), m_extra.begin(), m_extra.end());
        own = m_face.piecesFor(codes);
    }
    const FontPieces &pieces = m_extra.empty() ? m_face.sharedPieces() : own;
    // All six numbers are reserved before anything is written because the objects refer to one
    // another: the Type 0 font to the CIDFont and ToUnicode, the CIDFont to the descriptor and
    // map, the descriptor to the program and CIDSet.
    const int cidFont = writer.reserve(), descriptor = writer.reserve(), program = writer.reserve(),
              toUnicode = writer.reserve(), cidToGid = writer.reserve(), cidSet = writer.reserve();
    writer.write(type0,
        "<</Type /Font /Subtype /Type0 /BaseFont /" + pieces.baseFont
            + " /Encoding /Identity-H /DescendantFonts [" + reference(cidFont) + "] /ToUnicode "
            + reference(toUnicode) + ">>");
    writer.write(cidFont,
        "<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + pieces.baseFont
            + " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>> "
              "/FontDescriptor "
            + reference(descriptor) + " /DW 0 /W " + pieces.widths + " /CIDToGIDMap "
            + reference(cidToGid) + ">>");
    writer.write(descriptor,
        "<</Type /FontDescriptor /FontName /" + pieces.baseFont + pieces.descriptorEntries
            + " /FontFile2 " + reference(program) + " /CIDSet " + reference(cidSet) + ">>");
    writer.writeStream(program,
        " /Length1 " + std::to_string(pieces.programLength) + " /Filter /FlateDecode",
        pieces.program);
    writer.writeStream(toUnicode, " /Filter /FlateDecode", pieces.toUnicode);
    writer.writeStream(cidToGid, " /Filter /FlateDecode", pieces.cidToGid);
    writer.writeStream(cidSet, " /Filter /FlateDecode", pieces.cidSet);
}

} // namespace monit12::pdf
