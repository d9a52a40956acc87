/*
 * Encodes code points as UTF-8 and decodes UTF-8 one sequence at a time. isValidUtf8 and
 * utf8FromUtf16 are built on these two steps; utf8FromUtf16 pairs surrogates first, so appendUtf8
 * gets whole code points.
 */
#include "encoding/utf8.h"

#include "encoding/utf16.h"

namespace monit12 {

void appendUtf8(std::string &out, char32_t c)
{
    // The length follows the value: under 0x80 one byte, under 0x800 two, under 0x10000 three,
    // otherwise four. For example, U+00E9 gives C3 A9.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

Utf8Step decodeUtf8(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // `bytes` must not be empty, because byte(0) is read unchecked.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return { lead, 1, true };
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    // C0 and C1 could only start overlong two-byte forms, and F5 to FF only values past U+10FFFF.
    // These leads and stray continuation bytes 80 to BF leave length 0, so they are invalid.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    }
    // A sequence cut short at the end of the input is invalid, so callers move on by one byte.
    if (length == 0 || length > bytes.size())
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms are refused: E0 80 80 decodes to 0, which is under the least value 0x800.
    // Values above U+10FFFF and UTF-16 surrogates are refused too.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return { c, length, true };
}

bool isValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        const Utf8Step step = decodeUtf8(bytes);
        if (!step.valid)
            return false;
        bytes.remove_prefix(step.length);
    }
    return true;
}

std::string utf8Text(std::u32string_view characters)
{
    std::string out;
    out.reserve(characters.size());
    for (char32_t c : characters)
        appendUtf8(out, c);
    return out;
}

std::string utf8FromUtf16(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        // A high surrogate pairs only with a low one right after it. D83D DE00 gives U+1F600, and
        // both units are consumed.
        if (isHighSurrogate(c) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            c = surrogatePairCodePoint(utf16[i], utf16[i + 1]);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

} // namespace monit12
