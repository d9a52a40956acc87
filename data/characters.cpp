/*
 * Renders code points as UTF-8, turning C0 controls, DEL and C1 controls into escapes so error
 * messages show them.
 */
#include "data/characters.h"

namespace monit12 {

namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

std::string visibleText(std::u32string_view characters)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(characters.size());
    for (char32_t c : characters) {
        if (isControl(c)) {
            out += "\\x";
            // Two hexadecimal digits are enough, because no control code here exceeds 0x9F.
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

} // namespace monit12
