// The statement's two faces as PDF fonts (Type 0, CIDFontType2, Identity-H). Every character of
// code page 1252 has a fixed code, its byte value, and the font program holding their glyphs is
// subset, compressed and described once per thread; a document that prints other characters
// gets codes from 256 on and a subset of its own that holds their glyphs as well.
#pragma once

#include "fonts/typeface_files.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace monit12::pdf {

class ObjectWriter;

// One character as the PDF shows it: its code in the content stream, the font's glyph for it
// and the character itself for the ToUnicode map.
struct CharacterCode
{
    std::uint16_t code = 0;
    char32_t character = 0;
    std::uint16_t glyph = 0;
};

// The objects describing a set of codes: font program, widths, code-to-glyph map, ToUnicode,
// CID set, all compressed and ready to write.
struct FontPieces
{
    std::string baseFont; // subset tag + PostScript name
    std::string program; // deflated
    std::size_t programLength = 0;
    std::string widths; // the W array
    std::string cidToGid; // deflated
    std::string toUnicode; // deflated
    std::string cidSet; // deflated
    std::string
        descriptorEntries; // Flags, FontBBox, ItalicAngle, Ascent, Descent, CapHeight, StemV
};

class StatementFace
{
public:
    explicit StatementFace(std::shared_ptr<const TrueTypeFont> file);

    // The character's code page 1252 code, or 0 when it has none or the font lacks its glyph.
    std::uint16_t sharedCode(char32_t character) const;
    std::uint16_t glyphFor(char32_t character) const { return m_font.glyphForCodePoint(character); }
    // Advance of a glyph in thousandths of an em, as the W array states it.
    double width(std::uint16_t glyph) const;
    double sharedWidth(std::uint16_t code) const { return code < 256 ? m_sharedWidth[code] : 0; }
    const std::vector<CharacterCode> &sharedCodes() const { return m_shared; }
    const FontPieces &sharedPieces() const { return m_sharedPieces; }
    FontPieces piecesFor(const std::vector<CharacterCode> &codes) const;

private:
    std::shared_ptr<const TrueTypeFont> m_file;
    const TrueTypeFont &m_font;
    std::string m_postScriptName;
    std::vector<CharacterCode> m_shared;
    std::array<std::uint16_t, 256> m_codeOfLatin1 {}; // U+0000..U+00FF -> shared code, 0: none
    std::map<char32_t, std::uint16_t> m_codeOfOther; // the rest of code page 1252
    std::array<double, 256> m_sharedWidth {}; // by shared code
    FontPieces m_sharedPieces;
};

// The regular and the bold face of the files given, made once per thread for each file name and
// kept while the thread runs.
struct StatementFaces
{
    const StatementFace &regular;
    const StatementFace &bold;
};
StatementFaces statementFaces(const TypefaceFiles &files);

// One face as one document uses it: the shared codes, plus codes of its own for other characters.
class DocumentFont
{
public:
    explicit DocumentFont(const StatementFace &face)
        : m_face(face)
    {
    }

    // The code for a character, or 0 when the font has no glyph for it.
    std::uint16_t codeFor(char32_t character);
    double width(std::uint16_t code) const;
    bool used() const { return m_used; }
    // Type 0 font, CIDFont, descriptor and streams; `type0` was reserved for the Type 0 font.
    void write(ObjectWriter &writer, int type0) const;

private:
    const StatementFace &m_face;
    bool m_used = false;
    std::vector<CharacterCode> m_extra;
    std::map<char32_t, std::uint16_t> m_extraCodeOf;
};

} // namespace monit12::pdf
