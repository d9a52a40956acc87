// Which encoding a data file is in, told from the bytes of the lines the program reads.
// Code page 1252 is the file's own; a file saved as UTF-8 (what editors do on save) is read
// by characters, so that positions count characters as the file's author meant.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace monit12 {

enum class DataFileEncoding { Cp1252, Utf8, Utf8WithBom };

// "Windows-1252", "UTF-8", "UTF-8 con BOM": as the check report names it.
const char *encodingName(DataFileEncoding encoding);
// "windows-1252", "utf-8", "utf-8-bom": for programs.
const char *encodingId(DataFileEncoding encoding);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The decision over the lines' leading bytes, line 1 first and with its byte order mark if
// any; `characters[i]` is how many characters of line i the program reads. UTF-8 when the
// file starts with the UTF-8 byte order mark, or when those characters hold valid multi-byte
// UTF-8 sequences and no invalid ones; code page 1252 otherwise. Throws EncodingError for
// UTF-16 (byte order mark, or line 1 alternating NUL and other bytes), for a byte order mark
// followed by bytes that are not UTF-8, for UTF-8 sequences mixed with bytes that are not,
// and for bytes that code page 1252 leaves undefined.
DataFileEncoding detectEncoding(
    const std::vector<std::string> &lines, const std::vector<std::size_t> &characters);

// The line's first `characters` characters as code points (a byte order mark is not removed
// here). UTF-8 that does not decode gives U+FFFD per byte.
std::u32string decodeLine(
    std::string_view bytes, DataFileEncoding encoding, std::size_t characters);

// Bytes worth keeping of a line of which the program reads `characters` characters: a UTF-8
// character takes up to four bytes.
constexpr std::size_t bytesToKeep(std::size_t characters)
{
    return characters * 4 + kUtf8Bom.size();
}

} // namespace monit12
