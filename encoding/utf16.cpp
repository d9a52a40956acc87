/*
 * Builds UTF-16 text one code point at a time, either from UTF-8 through decodeUtf8 or from
 * Latin-1 bytes, each taken as code point U+0000 to U+00FF.
 */
#include "encoding/utf16.h"

#include "encoding/utf8.h"

namespace monit12 {

void appendUtf16(std::u16string &out, char32_t codePoint)
{
    // Values below 0x10000, lone surrogates included, go in unchanged as one unit.
    if (codePoint < 0x10000) {
        out += char16_t(codePoint);
        return;
    }
    codePoint -= 0x10000;
    out += char16_t(0xD800 + (codePoint >> 10));
    out += char16_t(0xDC00 + (codePoint & 0x3FF));
}

std::u16string utf16FromUtf8(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Step step = decodeUtf8(utf8);
        appendUtf16(out, step.codePoint);
        // An invalid step takes one byte and gives U+FFFD, so the loop always advances.
        utf8.remove_prefix(step.length);
    }
    return out;
}

std::u16string utf16FromLatin1(std::string_view latin1)
{
    std::u16string out;
    out.reserve(latin1.size());
    for (const char c : latin1)
        out += char16_t(static_cast<unsigned char>(c));
    return out;
}

} // namespace monit12
