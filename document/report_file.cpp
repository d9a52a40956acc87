/*
 * Writes a laid-out statement to bytes and reads it back. The file holds the magic bytes, the
 * format version, two zero bytes, the body's length, the body, and a CRC-32 over everything before
 * it. Writer appends big-endian fields and is visited over each sheet element. Reader consumes a
 * string_view front to back, checks every value against the limits the program writes, and throws
 * ReportFileError with an Italian message on any mismatch. decodeReportFile checks the framing and
 * checksum first, so Reader only ever parses a body whose checksum matched.
 */
#include "document/report_file.h"

#include "encoding/big_endian.h"
#include "encoding/utf8.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace monit12 {

namespace {

constexpr std::string_view kMagic("\x89QRP\r\n\x1a\n", 8);
// Magic, version, two reserved bytes written as zero, then the body's length.
constexpr std::size_t kHeaderSize = 8 + 2 + 2 + 4;
constexpr std::size_t kChecksumSize = 4;
// Reader rejects longer error and label texts, counted in UTF-8 bytes.
constexpr std::uint32_t kMaxErrorLength = 4096;
constexpr std::uint32_t kMaxLabelLength = 256;
// Far beyond any sheet (a hundred metres), yet finite: coordinates of texts that run off the
// paper, such as an amount of thousands of digits, stay well inside.
constexpr double kMaxCoordinate = 1e9;
// The widest glyph of either weight is 1.11 em.
constexpr double kMaxAdvanceEms = 2;
// The fewest bytes an element can take: a text line with no text and no label.
constexpr std::size_t kMinElementSize = 1 + 8 + 1 + 8 + 8 + 4 + 4 + 1;

// The first byte of each element; any other value, 0 included, makes the file corrupted on
// reading.
enum class ElementKind : std::uint8_t { Rectangle = 1, Text = 2, FrameBar = 3 };

// Built at compile time through the static constexpr in crc32. Entry n is the byte n run through
// eight shift-and-xor steps.
constexpr std::array<std::uint32_t, 256> crcTable()
{
    std::array<std::uint32_t, 256> table {};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The CRC-32 of zlib and PNG.
std::uint32_t crc32(std::string_view bytes)
{
    static constexpr auto table = crcTable();
    // The initial and final inversion are part of the standard CRC-32.
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ std::uint8_t(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The reason goes in first, so that a "%2" in the file's name stays as it is.
std::string message(const char *format, const std::string &path, const std::string &reason = {})
{
    // With the format "%1: %2", path "a%2b" and reason "x", replacing %2 first gives "%1: x" and
    // then "a%2b: x". Doing %1 first would turn the path's own %2 into the reason.
    std::string text = format;
    if (const auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, reason);
    text.replace(text.find("%1"), 2, path);
    return text;
}

[[noreturn]] void fail(const char *format, const std::string &path, const std::string &reason = {})
{
    throw ReportFileError(message(format, path, reason));
}

constexpr const char *kForeign = kNotAReportFile;
constexpr const char *kTruncated = "Il file di report %1 è incompleto.";
constexpr const char *kCorrupted = "Il file di report %1 è danneggiato.";
constexpr const char *kNewer = "Il file di report %1 è stato scritto da una versione più recente "
                               "del programma e non può essere letto.";
constexpr const char *kOlder = "Il file di report %1 è in un formato precedente, che questa "
                               "versione del programma non legge più: aprire di nuovo il file dei "
                               "dati e salvare il prospetto.";

class Writer
{
public:
    void u8(std::uint8_t v) { m_bytes += char(v); }
    void u16(std::uint16_t v) { big_endian::put16(m_bytes, v); }
    void u32(std::uint32_t v) { big_endian::put32(m_bytes, v); }
    // The double's bit pattern goes out high word first, so the bytes come out big-endian whatever
    // the host's order.
    void f64(double v)
    {
        std::uint64_t bits = 0;
        // memcpy, not std::bit_cast, which the WebAssembly toolchain's library lacks
        std::memcpy(&bits, &v, sizeof bits);
        u32(std::uint32_t(bits >> 32));
        u32(std::uint32_t(bits));
    }
    void text(std::string_view utf8)
    {
        // A byte-length prefix, then the raw UTF-8 with no terminator.
        u32(std::uint32_t(utf8.size()));
        m_bytes += utf8;
    }
    void box(const SheetBox &b)
    {
        f64(b.left);
        f64(b.top);
        f64(b.width);
        f64(b.height);
    }

    void operator()(const SheetRectangle &r)
    {
        u8(std::uint8_t(ElementKind::Rectangle));
        box(r.box);
        u32(r.fill);
        u8(std::uint8_t(r.kind));
    }
    void operator()(const TextLine &t)
    {
        u8(std::uint8_t(ElementKind::Text));
        f64(t.font.sizePt);
        u8(t.font.bold);
        f64(t.x);
        f64(t.baseline);
        // The text's length in UTF-16 code units, then every unit, then one advance per unit.
        // Advances the vector lacks are written as 0, so Reader always finds exactly as many
        // advances as units.
        u32(std::uint32_t(t.text.size()));
        for (const char16_t c : t.text)
            u16(c);
        for (std::size_t i = 0; i < t.text.size(); ++i)
            f64(i < t.advances.size() ? t.advances[i] : 0.0);
        text(t.label);
        u8(std::uint8_t(t.role));
        // Row plus one, so a row of -1 is written as 0.
        u16(std::uint16_t(t.table.row + 1));
        u8(std::uint8_t(t.table.cell));
    }
    void operator()(const FrameBar &f)
    {
        u8(std::uint8_t(ElementKind::FrameBar));
        box(f.frame);
        u8(std::uint8_t(f.side));
        f64(f.thickness);
    }

    std::string &bytes() { return m_bytes; }

private:
    std::string m_bytes;
};

// True when every high surrogate is directly followed by a low one and no low surrogate stands
// alone. D83D DE00 passes, a lone DE00 fails, and an empty string passes.
bool pairedSurrogates(std::u16string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] >= 0xD800 && s[i] <= 0xDBFF) {
            if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Reads the body; any value outside what the program writes makes the file corrupted.
class Reader
{
public:
    // Only a view of the body and a reference to the path are kept, so both must outlive the
    // Reader.
    Reader(std::string_view bytes, unsigned version, const std::string &path)
        : m_bytes(bytes)
        , m_version(version)
        , m_path(path)
    {
    }

    [[noreturn]] void corrupted() const { fail(kCorrupted, m_path); }

    // Running short inside the body counts as corruption, not truncation, because the body's
    // length was already checked against the file.
    void need(std::size_t n) const
    {
        if (n > m_bytes.size())
            corrupted();
    }
    std::size_t left() const { return m_bytes.size(); }
    bool atEnd() const { return m_bytes.empty(); }

    std::uint8_t u8()
    {
        need(1);
        const auto v = std::uint8_t(m_bytes[0]);
        m_bytes.remove_prefix(1);
        return v;
    }
    std::uint16_t u16()
    {
        need(2);
        const std::uint16_t v = big_endian::u16(m_bytes, 0);
        m_bytes.remove_prefix(2);
        return v;
    }
    std::uint32_t u32()
    {
        need(4);
        const std::uint32_t v = big_endian::u32(m_bytes, 0);
        m_bytes.remove_prefix(4);
        return v;
    }
    double f64()
    {
        const std::uint64_t high = u32();
        const std::uint64_t bits = (high << 32) | u32();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool flag()
    {
        const std::uint8_t v = u8();
        if (v > 1)
            corrupted();
        return v == 1;
    }
    // isfinite rejects NaN, which would otherwise slip past both comparisons.
    double within(double low, double high)
    {
        const double v = f64();
        if (!std::isfinite(v) || v < low || v > high)
            corrupted();
        return v;
    }
    double coordinate() { return within(-kMaxCoordinate, kMaxCoordinate); }
    double length() { return within(0, kMaxCoordinate); }
    // Accepts 0 to count - 1 only.
    template <typename Enum> Enum enumeration(int count)
    {
        const std::uint8_t v = u8();
        if (v >= count)
            corrupted();
        return Enum(v);
    }
    std::string text(std::uint32_t maxLength)
    {
        const std::uint32_t size = u32();
        // The size is checked against the limit before need, so a huge size fails without any
        // copy.
        if (size > maxLength)
            corrupted();
        need(size);
        std::string s(m_bytes.substr(0, size));
        m_bytes.remove_prefix(size);
        if (!isValidUtf8(s))
            corrupted();
        return s;
    }
    SheetBox box()
    {
        SheetBox b;
        b.left = coordinate();
        b.top = coordinate();
        b.width = length();
        b.height = length();
        // Uses the paper size that document() stores before reading any element.
        nearTheSheet(b);
        return b;
    }
    // Within a sheet's size of the paper on every side: nothing the designs place lies further.
    void nearTheSheet(const SheetBox &b) const
    {
        // With paper width W, a box starting at 2.5W, or one ending at -2W, is rejected.
        if (b.left > 2 * m_paperWidth || b.left + b.width < -m_paperWidth
            || b.top > 2 * m_paperHeight || b.top + b.height < -m_paperHeight)
            corrupted();
    }

    // Written as the row plus one, 0 outside the table, where the cell is 0 too.
    TablePlace tablePlace()
    {
        TablePlace place;
        // A stored 0 becomes row -1, and there the cell must be 0 as well.
        place.row = int(u16()) - 1;
        place.cell = u8();
        if (place.cell >= kTableCells || (!place.inTable() && place.cell != 0))
            corrupted();
        return place;
    }

    SheetElement element()
    {
        switch (ElementKind(u8())) {
        case ElementKind::Rectangle: {
            SheetRectangle r;
            r.box = box();
            r.fill = u32();
            // Only the low 24 bits may be set.
            if (r.fill > 0xFFFFFF)
                corrupted();
            r.kind = enumeration<RectangleKind>(3);
            return r;
        }
        case ElementKind::Text: {
            TextLine t;
            // The size is bounded first, because the widest advance allowed below is derived from
            // it.
            t.font.sizePt = within(kMinReportFontSizePt, kMaxReportFontSizePt);
            t.font.bold = flag();
            t.x = coordinate();
            t.baseline = coordinate();
            const std::uint32_t size = u32();
            // Two bytes per code unit and eight per advance must be there before any is kept.
            if (size > kMaxReportTextLength || std::uint64_t(size) * 10 > left())
                corrupted();
            t.text.resize(size);
            for (char16_t &c : t.text)
                c = char16_t(u16());
            if (!pairedSurrogates(t.text))
                corrupted();
            t.advances.resize(size);
            // kMaxAdvanceEms em at this font size, turned into sheet units.
            const double widest = kMaxAdvanceEms * t.font.sizePt * kMmPerPt * kUnitsPerMm;
            // The sum of the advances is where the line ends, measured from x; it gives the line's
            // box its width.
            double extent = 0;
            for (double &a : t.advances)
                extent += a = within(0, widest);
            // Every label the designs place meets the sheet, even a very long right-aligned
            // amount, whose text starts far to the left.
            nearTheSheet({ t.x, t.baseline, extent, 0 });
            t.label = text(kMaxLabelLength);
            t.role = enumeration<TextRole>(kTextRoleCount);
            // Version 2 files stop before the table place, so those lines keep the default place.
            if (m_version >= 3)
                t.table = tablePlace();
            return t;
        }
        case ElementKind::FrameBar: {
            FrameBar f;
            f.frame = box();
            f.side = enumeration<FrameSide>(4);
            f.thickness = length();
            return f;
        }
        }
        // Reached only by a kind byte that matches none of the three cases.
        corrupted();
    }

    LaidOutDocument document()
    {
        LaidOutDocument d;
        // The statement is printed on A4 alone.
        d.paperWidth = m_paperWidth = f64();
        d.paperHeight = m_paperHeight = f64();
        if (d.paperWidth != LaidOutDocument().paperWidth
            || d.paperHeight != LaidOutDocument().paperHeight)
            corrupted();
        d.complete = flag();
        d.error = text(kMaxErrorLength);
        const std::uint32_t sheets = u32();
        // A file must hold at least one sheet. Each sheet takes at least its 4-byte count, so a
        // larger count cannot be real and is refused before resize allocates.
        if (sheets == 0 || sheets > kMaxReportSheets || std::uint64_t(sheets) * 4 > left())
            corrupted();
        d.sheets.resize(sheets);
        for (LaidOutSheet &sheet : d.sheets) {
            const std::uint32_t count = u32();
            // The same bound for elements, using the smallest element size, checked before
            // reserve.
            if (count > kMaxReportElementsPerSheet
                || std::uint64_t(count) * kMinElementSize > left())
                corrupted();
            sheet.elements.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i)
                sheet.elements.push_back(element());
        }
        // Bytes left over after the last sheet make the body corrupted.
        if (!atEnd())
            corrupted();
        return d;
    }

private:
    std::string_view m_bytes;
    unsigned m_version;
    const std::string &m_path;
    double m_paperWidth = 0;
    double m_paperHeight = 0;
};

} // namespace

std::string encodeReportFile(const LaidOutDocument &document)
{
    // The body is built first, because the header needs its length.
    Writer body;
    body.f64(document.paperWidth);
    body.f64(document.paperHeight);
    body.u8(document.complete);
    body.text(document.error);
    body.u32(std::uint32_t(document.sheets.size()));
    for (const LaidOutSheet &sheet : document.sheets) {
        body.u32(std::uint32_t(sheet.elements.size()));
        for (const SheetElement &element : sheet.elements)
            std::visit(body, element);
    }
    Writer file;
    file.bytes() = kMagic;
    file.u16(kReportFileFormatVersion);
    file.u16(0);
    file.u32(std::uint32_t(body.bytes().size()));
    file.bytes() += body.bytes();
    // The checksum covers the header and the body together.
    file.u32(crc32(file.bytes()));
    return std::move(file.bytes());
}

LaidOutDocument decodeReportFile(std::string_view bytes, const std::string &path)
{
    // A proper prefix of the magic, empty bytes included, reads as a file cut short; anything else
    // is not a report file.
    if (!bytes.starts_with(kMagic)) {
        if (bytes.size() < kMagic.size() && kMagic.starts_with(bytes))
            fail(kTruncated, path);
        fail(kForeign, path);
    }
    if (bytes.size() < kHeaderSize)
        fail(kTruncated, path);
    // The version comes right after the magic.
    const unsigned version = big_endian::u16(bytes, 8);
    // A newer version is refused before any other check, so its own header layout never matters.
    // Version 1 gets its own message, while version 0 or nonzero reserved bytes count as
    // corrupted.
    if (version > kReportFileFormatVersion)
        fail(kNewer, path);
    if (version == 1)
        fail(kOlder, path);
    if (version == 0 || bytes[10] != 0 || bytes[11] != 0)
        fail(kCorrupted, path);
    const std::uint64_t bodyLength = big_endian::u32(bytes, 12);
    // The first check keeps the subtraction from wrapping. A declared body longer than the bytes
    // present means the file was cut.
    if (bytes.size() < kHeaderSize + kChecksumSize
        || bodyLength > bytes.size() - kHeaderSize - kChecksumSize)
        fail(kTruncated, path);
    // A shorter declared body would leave stray bytes before the checksum.
    if (bodyLength < bytes.size() - kHeaderSize - kChecksumSize)
        fail(kCorrupted, path);
    // The checksum is the last four bytes.
    const std::size_t checksumAt = bytes.size() - kChecksumSize;
    if (crc32(bytes.substr(0, checksumAt)) != big_endian::u32(bytes, checksumAt))
        fail(kCorrupted, path);
    return Reader(bytes.substr(kHeaderSize, bodyLength), version, path).document();
}

// Gives other files the same message building: the reason goes in for %2 and the path for %1.
void throwReportFileError(const char *format, const std::string &path, const std::string &reason)
{
    fail(format, path, reason);
}

} // namespace monit12
