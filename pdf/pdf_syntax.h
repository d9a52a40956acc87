// The few pieces of PDF syntax the statement's files are made of: numbers written the same way
// on every machine, strings, names, compressed streams, and a body of numbered objects whose
// cross-reference table is written from the offsets the objects really got.
#pragma once

#include "encoding/decimal_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace monit12::pdf {

// A byte string as a PDF hex string: <48656C6C6F>.
std::string hexString(std::string_view bytes);
// A text string (Info entries, Lang, alternate texts): plain ASCII stays a literal string with
// its delimiters escaped, anything else becomes UTF-16BE with a byte order mark.
std::string textString(std::u16string_view text);

// zlib's deflate, by default at its default level; throws std::runtime_error when zlib fails.
std::string deflate(std::string_view bytes, int level = -1);

// The body of a PDF file: objects are numbered when reserved and written in any order; the
// cross-reference table and trailer come from where each object actually landed.
class ObjectWriter
{
public:
    ObjectWriter();

    int reserve();
    // "N 0 obj\n" + body + "\nendobj\n"; body is a dictionary, array, number...
    void write(int object, std::string_view body);
    // A stream: the dictionary's entries (without << >> and Length), then the bytes as given.
    void writeStream(int object, std::string_view dictionaryEntries, std::string_view bytes);
    // The same, deflated at `level`, with /Filter /FlateDecode.
    void writeCompressedStream(
        int object, std::string_view dictionaryEntries, std::string_view bytes, int level = -1);

    // Everything written so far: what the document ID is computed from.
    const std::string &bytes() const { return m_out; }
    // Adds xref, trailer (with `trailerEntries`, /Size added) and startxref; every reserved
    // object must have been written.
    std::string finish(std::string_view trailerEntries);

private:
    std::string m_out;
    std::vector<std::size_t> m_offsets; // by object number; 0: not written yet
};

std::string reference(int object);

} // namespace monit12::pdf
