/*
 * Checks whether the decimal and thousands separators print. Each separator is decoded from UTF-8
 * into code points, and a character counts as drawn only when it is not a control, surrogate,
 * private-use, out-of-range or listed format character. separatorsInCodePage1252 is the test that
 * needs no font. undrawableSeparatorCharacters asks both fonts for glyphs, and codePointsText
 * names the characters it returns.
 */
#include "statement/drawable_separators.h"

#include "encoding/cp1252.h"
#include "encoding/utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace monit12 {

namespace {

// An inclusive range; a single character has first equal to last.
struct CodeRange
{
    char32_t first;
    char32_t last;
};

// Unicode's format characters (general category Cf).
constexpr std::array kFormatCharacters {
    CodeRange { 0x00AD, 0x00AD },
    CodeRange { 0x0600, 0x0605 },
    CodeRange { 0x061C, 0x061C },
    CodeRange { 0x06DD, 0x06DD },
    CodeRange { 0x070F, 0x070F },
    CodeRange { 0x0890, 0x0891 },
    CodeRange { 0x08E2, 0x08E2 },
    CodeRange { 0x180E, 0x180E },
    CodeRange { 0x200B, 0x200F },
    CodeRange { 0x202A, 0x202E },
    CodeRange { 0x2060, 0x2064 },
    CodeRange { 0x2066, 0x206F },
    CodeRange { 0xFEFF, 0xFEFF },
    CodeRange { 0xFFF9, 0xFFFB },
    CodeRange { 0x110BD, 0x110BD },
    CodeRange { 0x110CD, 0x110CD },
    CodeRange { 0x13430, 0x1343F },
    CodeRange { 0x1BCA0, 0x1BCA3 },
    CodeRange { 0x1D173, 0x1D17A },
    CodeRange { 0xE0001, 0xE0001 },
    CodeRange { 0xE0020, 0xE007F },
};

bool isFormatCharacter(char32_t c)
{
    return std::any_of(kFormatCharacters.begin(), kFormatCharacters.end(),
        [c](const CodeRange &range) { return c >= range.first && c <= range.last; });
}

std::u32string charactersOf(const std::string &utf8)
{
    std::u32string characters;
    // The loop ends only if every step consumes at least one byte of the rest.
    for (std::string_view rest = utf8; !rest.empty();) {
        const Utf8Step step = decodeUtf8(rest);
        characters += step.codePoint;
        rest.remove_prefix(step.length);
    }
    return characters;
}

std::u32string separatorCharacters(const Separators &separators)
{
    // Decimal characters come first, then thousands, so the same character can appear twice.
    return charactersOf(separators.decimal) + charactersOf(separators.thousands);
}

} // namespace

bool drawsNothing(char32_t c)
{
    // C0 controls below the space, then DEL and the C1 controls U+007F..U+009F.
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool surrogate = c >= 0xD800 && c < 0xE000;
    const bool privateUse = (c >= 0xE000 && c < 0xF900) || (c >= 0xF0000 && c <= 0xFFFFD)
        || (c >= 0x100000 && c <= 0x10FFFD);
    return control || surrogate || privateUse || c > 0x10FFFF || isFormatCharacter(c);
}

bool separatorsInCodePage1252(const Separators &separators)
{
    const std::u32string characters = separatorCharacters(separators);
    // Any failing character fails the whole set; empty separators pass, as all_of is true on an
    // empty range.
    return std::all_of(characters.begin(), characters.end(),
        [](char32_t c) { return !drawsNothing(c) && cp1252Byte(c) && c != U'\u00AD'; });
}

std::u32string undrawableSeparatorCharacters(
    const Separators &separators, const TypefaceFiles &fonts)
{
    std::u32string undrawable;
    for (const char32_t c : separatorCharacters(separators)) {
        // Glyph 0 is a TrueType font's missing glyph, so the character must map to a real glyph in
        // both regular and bold.
        const bool drawn = !drawsNothing(c) && fonts.regular->glyphForCodePoint(c) != 0
            && fonts.bold->glyphForCodePoint(c) != 0;
        // Each character is reported once, in first-seen order: both separators being U+200F gives
        // just U+200F.
        if (!drawn && undrawable.find(c) == std::u32string::npos)
            undrawable += c;
    }
    return undrawable;
}

std::string codePointsText(const std::u32string &characters)
{
    std::string text;
    for (const char32_t c : characters) {
        char name[16];
        // %04X pads to four digits but widens beyond, e.g. 0x110BD gives "U+110BD"; 16 bytes hold
        // any 32-bit value.
        std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

} // namespace monit12
