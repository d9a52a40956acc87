#include "data/characters.h"

namespace monit12 {

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

void appendUtf8(std::string &out, char32_t c)
{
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

std::string utf8Text(std::u32string_view characters)
{
    std::string out;
    out.reserve(characters.size());
    for (char32_t c : characters)
        appendUtf8(out, c);
    return out;
}

std::string visibleText(std::u32string_view characters)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(characters.size());
    for (char32_t c : characters) {
        if (isControl(c)) {
            out += "\\x";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace monit12
