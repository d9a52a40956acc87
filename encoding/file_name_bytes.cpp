/*
 * Turns a file name's bytes into UTF-16 text and back without loss. fileNameText decodes valid
 * UTF-8 sequences and maps each byte that starts no valid sequence to U+DC80..U+DCFF.
 * fileNameBytes finds those units again and writes the runs between them as UTF-8.
 */
#include "encoding/file_name_bytes.h"

#include "encoding/utf8.h"

namespace monit12 {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(char16_t c)
{
    // Only 0x80 to 0xFF can be escaped, because decodeUtf8 accepts every byte below 0x80; U+DC00
    // to U+DC7F stay ordinary lone surrogates.
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

} // namespace

std::u16string fileNameText(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const Utf8Step step = decodeUtf8(bytes);
        if (!step.valid) {
            // Only the first byte is escaped, and the rest are tried again as starts of sequences:
            // 0xE9 0x41 gives U+DCE9 and then 'A'.
            text += char16_t(kEscapeBase + static_cast<unsigned char>(bytes.front()));
        } else if (step.codePoint >= 0x10000) {
            // The high half goes first, as fileNameBytes expects when it looks back for a pairing
            // high half.
            const char32_t offset = step.codePoint - 0x10000;
            text += char16_t(0xD800 + (offset >> 10));
            text += char16_t(0xDC00 + (offset & 0x3FF));
        } else {
            text += char16_t(step.codePoint);
        }
        bytes.remove_prefix(step.valid ? step.length : 1);
    }
    return text;
}

std::string fileNameBytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    std::size_t plainFrom = 0;
    const auto flushPlain
        = [&](std::size_t to) { bytes += utf8FromUtf16(text.substr(plainFrom, to - plainFrom)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escaped byte is never the second half of a pair: a pair's high half comes first.
        const bool pairedLow = i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
        if (isEscapedByte(text[i]) && !pairedLow) {
            // The plain run before the escape goes through utf8FromUtf16, which joins pairs and
            // turns other lone surrogates into U+FFFD.
            flushPlain(i);
            bytes += char(text[i] - kEscapeBase);
            plainFrom = i + 1;
        }
    }
    flushPlain(text.size());
    return bytes;
}

} // namespace monit12
