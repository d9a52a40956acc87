#include "pdf/statement_fonts.h"

#include "fonts/font_subset.h"
#include "pdf/pdf_syntax.h"

#include <algorithm>
#include <mutex>

namespace monit12::pdf {

namespace {

// Code page 1252's bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kWindows1252High[32] = { 0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
    0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178 };

char32_t windows1252Character(unsigned byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kWindows1252High[byte - 0x80];
    return byte;
}

std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull)
{
    for (const char c : bytes) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The PostScript name (name ID 6) from the name table, letters, digits and hyphens only.
std::string postScriptName(const TrueTypeFont &font)
{
    const auto table = font.table("name");
    std::string best;
    if (table && table->size() >= 6) {
        const auto &t = *table;
        const auto u16 = [&](std::size_t at) {
            return at + 2 <= t.size() ? unsigned(t[at] << 8 | t[at + 1]) : 0u;
        };
        const unsigned count = u16(2), strings = u16(4);
        for (unsigned i = 0; i < count && best.empty(); ++i) {
            const std::size_t record = 6 + 12 * std::size_t(i);
            if (record + 12 > t.size() || u16(record + 6) != 6)
                continue;
            const unsigned platform = u16(record);
            const std::size_t length = u16(record + 8), offset = strings + u16(record + 10);
            if (offset + length > t.size())
                continue;
            const std::size_t step = platform == 1 ? 1 : 2; // Macintosh: bytes; else UTF-16BE
            for (std::size_t k = step - 1; k < length; k += step) {
                const char c = char(t[offset + k]);
                if (std::isalnum((unsigned char)c) || c == '-')
                    best += c;
            }
        }
    }
    return best.empty() ? "LiberationSans" : best;
}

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
            std::string code { char(c.code >> 8), char(c.code & 0xFF) };
            std::u16string text;
            if (c.character >= 0x10000) {
                text += char16_t(0xD800 + ((c.character - 0x10000) >> 10));
                text += char16_t(0xDC00 + ((c.character - 0x10000) & 0x3FF));
            } else {
                text += char16_t(c.character);
            }
            std::string unicode;
            for (const char16_t u : text) {
                unicode += char(u >> 8);
                unicode += char(u & 0xFF);
            }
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
    , m_postScriptName(postScriptName(m_font))
{
    for (unsigned byte = 0x20; byte < 0x100; ++byte) {
        const char32_t character = windows1252Character(byte);
        if (character == 0 || byte == 0x7F)
            continue;
        const std::uint16_t glyph = m_font.glyphForCodePoint(character);
        if (glyph == 0)
            continue;
        m_shared.push_back({ std::uint16_t(byte), character, glyph });
        if (character < 256)
            m_codeOfLatin1[character] = std::uint16_t(byte);
        else
            m_codeOfOther[character] = std::uint16_t(byte);
        m_sharedWidth[byte] = width(glyph);
    }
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
    return m_font.horizontalMetric(glyph).advanceWidth * 1000.0 / m_font.head().unitsPerEm;
}

FontPieces StatementFace::piecesFor(const std::vector<CharacterCode> &codes) const
{
    std::vector<std::uint16_t> glyphs;
    std::vector<std::pair<char32_t, std::uint16_t>> characters;
    for (const CharacterCode &c : codes) {
        if (std::find(glyphs.begin(), glyphs.end(), c.glyph) == glyphs.end())
            glyphs.push_back(c.glyph);
        characters.emplace_back(c.character, c.glyph);
    }
    const FontSubset subset = subsetFont(m_font, glyphs, characters);

    FontPieces pieces;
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

    const std::uint16_t last = codes.empty() ? 0 : codes.back().code;
    std::string cidToGid(2 * (std::size_t(last) + 1), '\0');
    std::string cidSet((std::size_t(last) + 8) / 8, '\0');
    cidSet[0] = char(0x80); // code 0: .notdef, present in every font program
    std::string widths = "[";
    std::uint16_t previous = 0;
    for (const CharacterCode &c : codes) {
        const std::uint16_t glyph = subset.newGlyph.at(c.glyph);
        cidToGid[2 * c.code] = char(glyph >> 8);
        cidToGid[2 * c.code + 1] = char(glyph & 0xFF);
        cidSet[c.code / 8] = char(cidSet[c.code / 8] | (0x80 >> (c.code % 8)));
        if (previous == 0 || c.code != previous + 1) {
            if (previous != 0)
                widths += "] ";
            widths += std::to_string(c.code) + " [";
        } else {
            widths += ' ';
        }
        appendNumber(widths, width(c.glyph));
        previous = c.code;
    }
    if (previous != 0)
        widths += ']';
    pieces.widths = widths + ']';
    pieces.cidToGid = deflate(cidToGid);
    pieces.cidSet = deflate(cidSet);
    pieces.toUnicode = deflate(toUnicodeMap(codes));

    const double em = m_font.head().unitsPerEm;
    const auto scaled = [&](double value) { return number(value * 1000 / em); };
    const FontHead &head = m_font.head();
    const double italicAngle = m_font.post() ? m_font.post()->italicAngle : 0;
    pieces.descriptorEntries = " /Flags 32 /FontBBox [" + scaled(head.xMin) + ' '
        + scaled(head.yMin) + ' ' + scaled(head.xMax) + ' ' + scaled(head.yMax) + "] /ItalicAngle "
        + number(italicAngle) + " /Ascent " + scaled(m_font.hhea().ascender) + " /Descent "
        + scaled(m_font.hhea().descender) + " /CapHeight " + scaled(m_font.hhea().ascender)
        + " /StemV 80";
    return pieces;
}

StatementFaces statementFaces(const TypefaceFiles &files)
{
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<StatementFace>> loaded;
    const std::lock_guard lock(mutex);
    const auto face
        = [&](const std::shared_ptr<const TrueTypeFont> &file) -> const StatementFace & {
        std::unique_ptr<StatementFace> &slot = loaded[file->name()];
        if (!slot)
            slot = std::make_unique<StatementFace>(file);
        return *slot;
    };
    return { face(files.regular), face(files.bold) };
}

std::uint16_t DocumentFont::codeFor(char32_t character)
{
    m_used = true;
    if (const std::uint16_t shared = m_face.sharedCode(character))
        return shared;
    const auto it = m_extraCodeOf.find(character);
    if (it != m_extraCodeOf.end())
        return it->second;
    const std::uint16_t glyph = m_face.glyphFor(character);
    if (glyph == 0 || 256 + m_extra.size() > 0xFFFF)
        return 0;
    const auto code = std::uint16_t(256 + m_extra.size());
    m_extra.push_back({ code, character, glyph });
    m_extraCodeOf[character] = code;
    return code;
}

double DocumentFont::width(std::uint16_t code) const
{
    if (code >= 256)
        return m_face.width(m_extra.at(code - 256u).glyph);
    return m_face.sharedWidth(code);
}

void DocumentFont::write(ObjectWriter &writer, int type0) const
{
    FontPieces own;
    if (!m_extra.empty()) {
        std::vector<CharacterCode> codes = m_face.sharedCodes();
        codes.insert(codes.end(), m_extra.begin(), m_extra.end());
        own = m_face.piecesFor(codes);
    }
    const FontPieces &pieces = m_extra.empty() ? m_face.sharedPieces() : own;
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
