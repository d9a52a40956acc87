/*
 * Writes the pieces of a PDF file: hex and text strings, deflated bytes, and a body of numbered
 * objects whose byte offsets are recorded as they are appended. Objects are reserved, then written
 * in any order, and finish() builds the cross-reference table and trailer from those offsets.
 * Deflating reuses one zlib compressor per thread.
 */
#include "pdf/pdf_syntax.h"

#include "encoding/big_endian.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace monit12::pdf {

std::string hexString(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    out += '<';
    for (const char c : bytes) {
        out += kDigits[(unsigned char)c >> 4];
        out += kDigits[(unsigned char)c & 15];
    }
    out += '>';
    return out;
}

std::string textString(std::u16string_view text)
{
    bool ascii = true;
    // Only printable ASCII 0x20..0x7E stays literal. A control character or anything wider
    // switches the whole string to UTF-16BE, and empty text gives ().
    for (const char16_t c : text)
        ascii = ascii && c >= 0x20 && c < 0x7F;
    if (ascii) {
        std::string out = "(";
        for (const char16_t c : text) {
            if (c == '(' || c == ')' || c == '\\')
                out += '\\';
            out += char(c);
        }
        return out + ')';
    }
    std::string bytes = "\xFE\xFF";
    // Each UTF-16 code unit goes in as two bytes, so surrogate pairs stay as they are.
    for (const char16_t c : text)
        big_endian::put16(bytes, c);
    return hexString(bytes);
}

namespace {

// One compressor for every stream a thread deflates, reset between them: a statement has about
// ten streams, and setting a compressor up anew takes a quarter megabyte of fresh memory each time.
class Deflater
{
public:
    Deflater() = default;
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;
    ~Deflater() { end(); }

    z_stream &at(int level)
    {
        // At the same level a reset keeps the allocated state. A different level needs a fresh
        // init, since deflateInit fixes the level.
        if (m_ready && m_level == level) {
            if (deflateReset(&m_stream) != Z_OK)
                throw std::runtime_error("zlib compression failed");
            return m_stream;
        }
        end();
        // A zeroed z_stream leaves zalloc, zfree and opaque null, which makes deflateInit use
        // zlib's own allocator.
        m_stream = {};
        if (deflateInit(&m_stream, level) != Z_OK)
            throw std::runtime_error("zlib compression failed");
        m_ready = true;
        m_level = level;
        return m_stream;
    }

private:
    void end()
    {
        if (m_ready)
            deflateEnd(&m_stream);
        m_ready = false;
    }

    z_stream m_stream {};
    bool m_ready = false;
    int m_level = 0;
};

} // namespace

std::string deflate(std::string_view bytes, int level)
{
    thread_local Deflater deflater;
    z_stream &stream = deflater.at(level);
    // deflateBound is large enough for the whole input in one Z_FINISH call, so anything but
    // Z_STREAM_END means failure, not a full buffer.
    std::string out(deflateBound(&stream, uLong(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (::deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("zlib compression failed");
    out.resize(stream.total_out);
    return out;
}

// Slot 0 stands for object 0, the free entry every xref table starts with, so reserve() numbers
// objects from 1.
ObjectWriter::ObjectWriter()
    : m_offsets(1, 0)
{
    // A binary comment right after the header tells transfer tools the file is binary.
    m_out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

int ObjectWriter::reserve()
{
    m_offsets.push_back(0);
    return int(m_offsets.size() - 1);
}

void ObjectWriter::write(int object, std::string_view body)
{
    // The offset is where "N 0 obj" begins, which is where the xref entry must point.
    m_offsets.at(std::size_t(object)) = m_out.size();
    m_out += std::to_string(object);
    m_out += " 0 obj\n";
    m_out += body;
    m_out += "\nendobj\n";
}

void ObjectWriter::writeStream(
    int object, std::string_view dictionaryEntries, std::string_view bytes)
{
    std::string body = "<<";
    body += dictionaryEntries;
    // Length counts the bytes exactly as stored, compressed ones included. The newline before
    // endstream is not part of it.
    body += " /Length ";
    body += std::to_string(bytes.size());
    body += ">>\nstream\n";
    body += bytes;
    body += "\nendstream";
    write(object, body);
}

void ObjectWriter::writeCompressedStream(
    int object, std::string_view dictionaryEntries, std::string_view bytes, int level)
{
    std::string entries(dictionaryEntries);
    entries += " /Filter /FlateDecode";
    writeStream(object, entries, deflate(bytes, level));
}

std::string ObjectWriter::finish(std::string_view trailerEntries)
{
    // startxref must point at the xref keyword, so its offset is taken before anything is
    // appended.
    const std::size_t xref = m_out.size();
    std::string out = std::move(m_out);
    out += "xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n";
    char entry[32];
    for (std::size_t i = 1; i < m_offsets.size(); ++i) {
        if (m_offsets[i] == 0)
            throw std::logic_error("PDF object " + std::to_string(i) + " reserved but not written");
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", m_offsets[i]);
        // Each entry is exactly 20 bytes: a ten-digit offset, the generation, n, a space and a
        // newline.
        out.append(entry, 20);
    }
    out += "trailer\n<</Size " + std::to_string(m_offsets.size());
    out += trailerEntries;
    out += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

std::string reference(int object)
{
    return std::to_string(object) + " 0 R";
}

} // namespace monit12::pdf
