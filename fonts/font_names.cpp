/*
 * Extracts the PostScript name from a font's name table. Every field read is bounds-checked, so a
 * damaged table yields fewer characters or an empty name.
 */
#include "fonts/font_names.h"

#include "encoding/big_endian.h"
#include "fonts/true_type_font.h"

#include <cctype>

namespace monit12 {

std::string postScriptName(const TrueTypeFont &font)
{
    const auto table = font.table("name");
    std::string name;
    if (!table || table->size() < 6)
        return name;
    const auto &t = *table;
    // Fields past the table's end read as 0, so a damaged record is passed over.
    const auto u16
        = [&](std::size_t at) { return at + 2 <= t.size() ? big_endian::u16(t, at) : 0u; };
    const unsigned count = u16(2), strings = u16(4);
    // Scanning stops at the first name-ID-6 record that leaves a non-empty name.
    for (unsigned i = 0; i < count && name.empty(); ++i) {
        const std::size_t record = 6 + 12 * std::size_t(i);
        if (record + 12 > t.size() || u16(record + 6) != 6)
            continue;
        const unsigned platform = u16(record);
        const std::size_t length = u16(record + 8), offset = strings + u16(record + 10);
        if (offset + length > t.size())
            continue;
        const std::size_t step = platform == 1 ? 1 : 2; // Macintosh: bytes; else UTF-16BE
        // For UTF-16BE, starting at index 1 takes the low byte of each unit, so 00 41 00 62 gives
        // "Ab".
        for (std::size_t k = step - 1; k < length; k += step) {
            const char c = char(t[offset + k]);
            if (std::isalnum((unsigned char)c) || c == '-')
                name += c;
        }
    }
    return name;
}

} // namespace monit12
