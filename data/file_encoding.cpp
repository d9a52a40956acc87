#include "data/file_encoding.h"

#include "data/characters.h"
#include "data/data_error.h"
#include "encoding/cp1252.h"

#include <cstdio>
#include <optional>

namespace monit12 {

namespace {

std::string hexByte(unsigned char byte)
{
    char text[8];
    // Two uppercase hex digits: byte 0xE9 gives "E9".
    std::snprintf(text, sizeof text, "%02X", unsigned(byte));
    return text;
}

// Where the first byte that is not UTF-8 stands: line and character position (from 1).
struct Place
{
    int line = 0;
    std::size_t position = 0;
    unsigned char byte = 0;
};

struct Utf8Survey
{
    bool multiByte = false; // a valid sequence of two bytes or more
    std::optional<Place> invalid;
};

Utf8Survey surveyUtf8(
    const std::vector<std::string> &lines, const std::vector<std::size_t> &characters)
{
    Utf8Survey survey;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view rest = lines[i];
        // At most characters[i] decode steps are taken per line, so positions count steps, the
        // same unit decodeLine stops on.
        for (std::size_t position = 1; position <= characters[i] && !rest.empty(); ++position) {
            const Utf8Step step = decodeUtf8(rest);
            // Only the first invalid place is kept, but the scan goes on so multi-byte sequences
            // on later lines are still recorded.
            if (!step.valid && !survey.invalid)
                survey.invalid
                    = Place { int(i + 1), position, static_cast<unsigned char>(rest[0]) };
            survey.multiByte = survey.multiByte || (step.valid && step.length > 1);
            rest.remove_prefix(step.length);
        }
    }
    return survey;
}

bool looksLikeUtf16(std::string_view line1)
{
    if (line1.starts_with("\xFF\xFE") || line1.starts_with("\xFE\xFF"))
        return true;
    // ASCII text in UTF-16 without a byte order mark: every other byte is NUL.
    if (line1.size() < 8)
        return false;
    // Tries NUL at even offsets, then at odd ones. "A\0B\0..." matches zeroAt 1, while "\0A\0B..."
    // matches zeroAt 0; all of the first eight bytes must alternate.
    for (std::size_t zeroAt : { 0, 1 }) {
        bool alternates = true;
        for (std::size_t i = 0; i < 8 && alternates; ++i)
            alternates = (line1[i] == '\0') == (i % 2 == zeroAt);
        if (alternates)
            return true;
    }
    return false;
}

std::string placeText(const Place &place)
{
    return "alla riga " + std::to_string(place.line) + ", posizione "
        + std::to_string(place.position) + ", il byte " + hexByte(place.byte);
}

} // namespace

const char *encodingName(DataFileEncoding encoding)
{
    constexpr const char *kNames[] = { "Windows-1252", "UTF-8", "UTF-8 con BOM" };
    // Indexed by the enumerator's value, so the order must match DataFileEncoding: Cp1252, Utf8,
    // Utf8WithBom.
    return kNames[static_cast<int>(encoding)];
}

const char *encodingId(DataFileEncoding encoding)
{
    constexpr const char *kIds[] = { "windows-1252", "utf-8", "utf-8-bom" };
    return kIds[static_cast<int>(encoding)];
}

DataFileEncoding detectEncoding(
    const std::vector<std::string> &lines, const std::vector<std::size_t> &characters)
{
    // With no lines, the empty view passes every test and the surveys find nothing, so the result
    // is code page 1252.
    const std::string_view line1 = lines.empty() ? std::string_view() : lines[0];
    if (looksLikeUtf16(line1))
        throw EncodingError("Il file è in UTF-16, che il programma non legge: va salvato in UTF-8 "
                            "o in Windows-1252",
            1, 1);
    if (line1.starts_with(kUtf8Bom)) {
        std::vector<std::string> body = lines;
        body[0].erase(0, kUtf8Bom.size());
        const Utf8Survey survey = surveyUtf8(body, characters);
        if (survey.invalid)
            throw EncodingError("Il file si dichiara UTF-8 ma " + placeText(*survey.invalid)
                    + " non è UTF-8 valido",
                survey.invalid->line, survey.invalid->position);
        return DataFileEncoding::Utf8WithBom;
    }
    const Utf8Survey survey = surveyUtf8(lines, characters);
    // Pure ASCII has no multi-byte sequence and falls through to code page 1252, which reads those
    // bytes the same way.
    if (survey.multiByte && !survey.invalid)
        return DataFileEncoding::Utf8;
    if (survey.multiByte)
        throw EncodingError("Il file mescola due codifiche: ha caratteri UTF-8 ma "
                + placeText(*survey.invalid) + " non è UTF-8 valido",
            survey.invalid->line, survey.invalid->position);
    // From here the lines hold no valid multi-byte sequence. Each byte read must be defined in
    // code page 1252, and byte offset plus one is the character position in this single-byte
    // encoding.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view read = std::string_view(lines[i]).substr(0, characters[i]);
        for (std::size_t at = 0; at < read.size(); ++at) {
            const auto byte = static_cast<unsigned char>(read[at]);
            if (!cp1252Defined(byte))
                throw EncodingError("Il file non è né in UTF-8 né in Windows-1252: "
                        + placeText({ int(i + 1), at + 1, byte })
                        + " non esiste in nessuna delle due codifiche",
                    int(i + 1), at + 1);
        }
    }
    return DataFileEncoding::Cp1252;
}

std::u32string decodeLine(std::string_view bytes, DataFileEncoding encoding, std::size_t characters)
{
    std::u32string line;
    if (encoding == DataFileEncoding::Cp1252) {
        // One byte is one character here, so the first `characters` bytes are exactly the
        // characters wanted.
        bytes = bytes.substr(0, characters);
        line.reserve(bytes.size());
        for (char byte : bytes)
            line += cp1252CodePoint(static_cast<unsigned char>(byte));
        return line;
    }
    // Both UTF-8 variants decode alike, stopping after `characters` code points or when the bytes
    // run out, so a short line gives a shorter result.
    while (line.size() < characters && !bytes.empty()) {
        const Utf8Step step = decodeUtf8(bytes);
        line += step.codePoint;
        bytes.remove_prefix(step.length);
    }
    return line;
}

} // namespace monit12
