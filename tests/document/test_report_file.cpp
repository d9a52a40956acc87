// Report files: a saved document comes back exactly, and every file the program did not write
// (foreign, cut, damaged, older, newer, or intact but holding values the program never writes)
// is turned away with its message before anything in it is used.
#include "export/report_file_io.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace monit12;

namespace {

// Message templates in which %1 stands for the path, filled in by named.
const std::string kIncomplete = "Il file di report %1 è incompleto.";
const std::string kDamaged = "Il file di report %1 è danneggiato.";
const std::string kForeign = "Il file %1 non è un file di report.";
const std::string kNewer = "Il file di report %1 è stato scritto da una versione più recente del "
                           "programma e non può essere letto.";
const std::string kOlder = "Il file di report %1 è in un formato precedente, che questa versione "
                           "del programma non legge più: aprire di nuovo il file dei dati e "
                           "salvare il prospetto.";

// Replaces only the first %1; each template here holds exactly one.
std::string named(std::string message, const std::string &path)
{
    return message.replace(message.find("%1"), 2, path);
}

// Every kind of element with every field away from its default, on two sheets.
LaidOutDocument everyKindOfElement()
{
    // Incomplete and carrying an error text, so the round trip must keep both document fields as
    // well as the sheets.
    LaidOutDocument d;
    d.complete = false;
    d.error = "'    12,3 x    ' is not a valid floating point value";
    LaidOutSheet one;
    // The three RectangleKinds appear once each on the first sheet.
    one.elements.push_back(
        SheetRectangle { { 1000, 1000, 18990, 2190 }, kWhite, RectangleKind::BandBackground });
    one.elements.push_back(
        SheetRectangle { { 1100, 1200, 500, 400 }, kWhite, RectangleKind::LabelBackground });
    one.elements.push_back(
        SheetRectangle { { 1669, 2000, 2290, 1380 }, kLightYellow, RectangleKind::Shape });
    // Off the paper to the left, as a very long right-aligned amount is.
    one.elements.push_back(TextLine { { 14, true }, -3000, 1545.25, u"COMUNE DI CANTÙ 1° l’anno 𝄞",
        { 531, 467, 556, 556, 556, 556, 278, 556, 278, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
            14, 15, 16, 17, 700, 0 },
        "QRComunedi", TextRole::Heading });
    // Top and Right bars here, Bottom and Left on sheet two, so all four FrameSides go through the
    // file.
    one.elements.push_back(FrameBar { { 1000, 1000, 18990, 2200 }, FrameSide::Top, 35.28 });
    one.elements.push_back(FrameBar { { 1000, 1000, 18990, 2200 }, FrameSide::Right, 35.28 });
    LaidOutSheet two;
    // An empty text with no advances. The heading above has one advance per UTF-16 unit: 28 for
    // its 27 characters, because the last character is a surrogate pair.
    two.elements.push_back(
        TextLine { { 6, false }, 1060, 28000, u"", {}, "Footnote5", TextRole::Footnote });
    two.elements.push_back(TextLine { { 12, true }, 9000, 27000, u"Patto rispettato",
        std::vector<double>(16, 333.5), "QRPATTO", TextRole::Verdict });
    // The only element with a table place, {300, AmountCell}. The place field therefore
    // round-trips next to lines that keep the default.
    two.elements.push_back(TextLine { { 8, false }, 17050, 5000, u"1.234,56",
        std::vector<double>(8, 400), "s4", TextRole::Amount, { 300, AmountCell } });
    two.elements.push_back(FrameBar { { 1000, 1000, 18990, 27700 }, FrameSide::Bottom, 35.28 });
    two.elements.push_back(FrameBar { { 1000, 1000, 18990, 27700 }, FrameSide::Left, 35.28 });
    d.sheets = { one, two };
    return d;
}

// Builds file bodies field by field, as the format lays them out.
class Body
{
public:
    // All integers are written big-endian: u16 puts the high byte first, and u32 the high half
    // first.
    Body &u8(std::uint8_t v)
    {
        m_bytes += char(v);
        return *this;
    }
    Body &u16(std::uint16_t v) { return u8(std::uint8_t(v >> 8)).u8(std::uint8_t(v)); }
    Body &u32(std::uint32_t v) { return u16(std::uint16_t(v >> 16)).u16(std::uint16_t(v)); }
    // A double goes out as its bit pattern, high 32 bits first. NaN, infinity and out-of-range
    // values pass through unchanged, which the rows of hostile content rely on.
    Body &f64(double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        return u32(std::uint32_t(bits >> 32)).u32(std::uint32_t(bits));
    }
    // A u32 byte count followed by the raw bytes, with no terminator. A row can call u32 directly
    // to claim a count and write no bytes after it.
    Body &text(const std::string &s)
    {
        u32(std::uint32_t(s.size()));
        m_bytes += s;
        return *this;
    }
    // Left, top, width and height, in that order, for every element box.
    Body &box(double l, double t, double w, double h) { return f64(l).f64(t).f64(w).f64(h); }
    // An A4 document, complete, with one sheet of `elements` elements to follow.
    Body &oneSheet(std::uint32_t elements)
    {
        // Paper 21000 by 29700, complete flag 1, an empty error text, one sheet, and that sheet's
        // element count. The elements themselves are left to the caller.
        return f64(21000).f64(29700).u8(1).text("").u32(1).u32(elements);
    }
    // Element kind 1 is a rectangle: its box at the origin, the fill, then the rectangle kind. The
    // defaults make a rectangle the loader accepts, as the checks after the hostile rows confirm.
    Body &rectangle(double width = 100, std::uint32_t fill = kWhite, std::uint8_t kind = 2)
    {
        return u8(1).box(0, 0, width, 100).u32(fill).u8(kind);
    }

    // The whole file: magic, version, the body and a checksum that matches.
    std::string file(std::uint16_t version = 2) const
    {
        // Eight magic bytes, the version, a reserved u16 of zero and the body length. Then comes
        // the body, and the CRC over all of it. The reserved field takes bytes 10 and 11.
        Body f;
        f.m_bytes = std::string("\x89QRP\r\n\x1a\n", 8);
        f.u16(version).u16(0).u32(std::uint32_t(m_bytes.size()));
        f.m_bytes += m_bytes;
        return withChecksum(f.m_bytes);
    }

    // The CRC of every preceding byte is appended big-endian, as u32 writes it. Bytes changed
    // without recomputing it are refused for the checksum before their content is looked at.
    static std::string withChecksum(std::string bytes)
    {
        // zlib's CRC-32, computed independently of the program's own.
        const uLong crc
            = ::crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size()));
        Body c;
        c.u32(std::uint32_t(crc));
        return bytes + c.m_bytes;
    }

    std::string m_bytes;
};

// Drops the old four-byte CRC and appends a fresh one. A tampered field then passes the checksum
// and must be refused for its own value.
std::string rechecksummed(std::string bytes)
{
    bytes.resize(bytes.size() - 4);
    return Body::withChecksum(bytes);
}

TEST(ReportFile, DocumentComesBackExactly)
{
    const LaidOutDocument original = everyKindOfElement();
    // Round trip in memory; the file name is only used in messages.
    EXPECT_EQ(decodeReportFile(encodeReportFile(original), "x.qrp"), original);

    const std::filesystem::path dir = testing::TempDir();
    const std::string path = (dir / "prospetto.qrp").string();
    // The same document through a real file in the test temp folder.
    writeReportFile(original, path);
    EXPECT_EQ(readReportFile(path), original);
    // Saving again replaces the file whole.
    LaidOutDocument changed = original;
    // Differs from the saved document in both document fields. Reading back exactly changed shows
    // nothing of the first save survives.
    changed.complete = true;
    changed.error.clear();
    writeReportFile(changed, path);
    EXPECT_EQ(readReportFile(path), changed);
    std::filesystem::remove(path);
}

TEST(ReportFile, FilesTheProgramDidNotWriteAreRefusedWithTheirMessage)
{
    const std::string good = encodeReportFile(everyKindOfElement());
    std::string flippedInBody = good;
    // Offset 100 lies in the body, after the 16-byte header. Flipping one bit keeps the length, so
    // only the checksum can tell.
    flippedInBody[100] = char(flippedInBody[100] ^ 0x01);
    std::string flippedInChecksum = good;
    // The high bit of the last byte, which belongs to the CRC itself.
    flippedInChecksum.back() = char(flippedInChecksum.back() ^ 0x80);
    std::string textMode = good;
    // Removes the first CR, inside the magic, as a transfer that turns CR LF into LF would. The
    // file then no longer starts as a report file.
    textMode.erase(textMode.find('\r'), 1);
    std::string reservedSet = good;
    // Byte 11 is the low byte of the reserved field. The row is rechecksummed, so only the field
    // itself makes the file damaged.
    reservedSet[11] = 1;
    // The first version's header: magic, version 1, the Qt stream version, sheets ...
    std::string firstVersion
        = std::string("\x89QRP\r\n\x1a\n\x00\x01\x00\x15", 12) + std::string(60, '\0');

    // Each row holds a name for failure output, the file bytes, and the template the error must
    // equal once the path is filled in. Any cut, even two bytes off the checksum, reads as
    // incomplete. A changed byte, appended bytes or version 0 reads as damaged. A wrong start is
    // foreign, version 1 older and version 4 newer.
    const struct
    {
        const char *name;
        std::string bytes;
        std::string message;
    } rows[] = {
        { "empty file", "", kIncomplete },
        { "cut inside the magic", good.substr(0, 5), kIncomplete },
        { "cut inside the header", good.substr(0, 13), kIncomplete },
        { "cut inside the body", good.substr(0, good.size() / 2), kIncomplete },
        { "checksum cut short", good.substr(0, good.size() - 2), kIncomplete },
        { "one bit flipped in the body", flippedInBody, kDamaged },
        { "one bit flipped in the checksum", flippedInChecksum, kDamaged },
        { "bytes after the checksum", good + "xyz", kDamaged },
        { "reserved header field set", rechecksummed(reservedSet), kDamaged },
        { "format version 0", Body().oneSheet(0).file(0), kDamaged },
        { "a PDF file", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n", kForeign },
        { "a data file", "MON120001    2218734512 COMUNE DI CANT\xd9", kForeign },
        { "a copy through a text-mode transfer", textMode, kForeign },
        { "the first format, with Qt recordings", firstVersion, kOlder },
        { "format version 4", Body().oneSheet(0).file(4), kNewer },
    };
    // A row passes only if ReportFileError is thrown with exactly the expected text. Any other
    // exception escapes the handler and fails the test.
    for (const auto &row : rows) {
        try {
            decodeReportFile(row.bytes, "prova.qrp");
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const ReportFileError &error) {
            EXPECT_EQ(error.what(), named(row.message, "prova.qrp")) << row.name;
        }
    }
}

// An intact file (its checksum matches) whose content the program would never write: each
// field outside its range, and counts and sizes that would make the loader allocate gigabytes.
TEST(ReportFile, IntactFilesWithHostileContentAreRefusedAsDamaged)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Builds one sheet with one text line (element kind 2): size, bold, a zero position, then the
    // character count. At most four characters and four advances follow, so a huge count can be
    // claimed without its data. Last come the label "E1" and the role.
    const auto textLine
        = [](double size, std::uint8_t bold, std::uint32_t length, std::uint8_t role) {
              Body b;
              b.oneSheet(1).u8(2).f64(size).u8(bold).f64(0).f64(0).u32(length);
              for (std::uint32_t i = 0; i < length && i < 4; ++i)
                  b.u16(u'A');
              for (std::uint32_t i = 0; i < length && i < 4; ++i)
                  b.f64(100);
              return b.text("E1").u8(role);
          };
    std::string manySheetsBody;
    const struct
    {
        const char *name;
        Body body;
    } rows[] = {
        { "no sheet", Body().f64(21000).f64(29700).u8(1).text("").u32(0) },
        { "2^28 sheets", Body().f64(21000).f64(29700).u8(1).text("").u32(1u << 28) },
        { "17 sheets, all there",
            [] {
                // Each of the 17 sheets is present, with an element count of zero, so the row
                // fails on the sheet count and not on missing bytes.
                Body b;
                b.f64(21000).f64(29700).u8(1).text("").u32(17);
                for (int i = 0; i < 17; ++i)
                    b.u32(0);
                return b;
            }() },
        { "4,096 sheets, all there",
            [] {
                // The same for 4,096 sheets: every sheet is written, so only the count is wrong.
                Body b;
                b.f64(21000).f64(29700).u8(1).text("").u32(4096);
                for (int i = 0; i < 4096; ++i)
                    b.u32(0);
                return b;
            }() },
        { "2^28 elements", Body().oneSheet(1u << 28).rectangle() },
        { "more elements than the limit, all there",
            [] {
                // One rectangle more than kMaxReportElementsPerSheet, each present and valid, so
                // the count alone is refused.
                Body b;
                b.oneSheet(kMaxReportElementsPerSheet + 1);
                for (std::uint32_t i = 0; i <= kMaxReportElementsPerSheet; ++i)
                    b.rectangle();
                return b;
            }() },
        { "element kind 0", Body().oneSheet(1).u8(0).box(0, 0, 1, 1).u32(0).u8(2) },
        { "element kind 4, after the last", Body().oneSheet(1).u8(4).box(0, 0, 1, 1).u32(0).u8(2) },
        { "element kind 255", Body().oneSheet(1).u8(255).box(0, 0, 1, 1).u32(0).u8(2) },
        { "rectangle kind 3", Body().oneSheet(1).rectangle(100, kWhite, 3) },
        { "fill beyond 24 bits", Body().oneSheet(1).rectangle(100, 0x1000000) },
        { "negative width", Body().oneSheet(1).rectangle(-1) },
        { "width not a number", Body().oneSheet(1).rectangle(nan) },
        { "infinite width", Body().oneSheet(1).rectangle(inf) },
        { "coordinate of 1e300", Body().oneSheet(1).u8(1).box(1e300, 0, 1, 1).u32(0).u8(2) },
        { "font size 0", textLine(0, 0, 1, 0) },
        { "negative font size", textLine(-8, 0, 1, 0) },
        { "font size of a million points", textLine(1e6, 0, 1, 0) },
        { "bold 2", textLine(8, 2, 1, 0) },
        { "role 9, after the last", textLine(8, 0, 1, kTextRoleCount) },
        { "role 255", textLine(8, 0, 1, 255) },
        { "text of 2^28 characters", textLine(8, 0, 1u << 28, 0) },
        { "text longer than the limit, all there",
            [] {
                // kMaxReportTextLength + 1 characters with as many advances, all well formed. The
                // length itself is what is refused.
                Body b;
                b.oneSheet(1).u8(2).f64(8).u8(0).f64(0).f64(0).u32(kMaxReportTextLength + 1);
                for (std::uint32_t i = 0; i <= kMaxReportTextLength; ++i)
                    b.u16(u'9');
                for (std::uint32_t i = 0; i <= kMaxReportTextLength; ++i)
                    b.f64(100);
                return b.text("E1").u8(5);
            }() },
        { "a lone surrogate",
            Body()
                .oneSheet(1)
                .u8(2)
                .f64(8)
                .u8(0)
                .f64(0)
                .f64(0)
                .u32(1)
                .u16(0xD800)
                .f64(1)
                .text("E1")
                .u8(0) },
        { "advance not a number",
            Body()
                .oneSheet(1)
                .u8(2)
                .f64(8)
                .u8(0)
                .f64(0)
                .f64(0)
                .u32(1)
                .u16(u'A')
                .f64(nan)
                .text("E1")
                .u8(0) },
        { "label not UTF-8",
            Body().oneSheet(1).u8(2).f64(8).u8(0).f64(0).f64(0).u32(0).text("E\xff").u8(0) },
        { "label of 2^28 bytes",
            Body().oneSheet(1).u8(2).f64(8).u8(0).f64(0).f64(0).u32(0).u32(1u << 28) },
        { "frame side 4", Body().oneSheet(1).u8(3).box(0, 0, 1, 1).u8(4).f64(35) },
        { "negative frame thickness", Body().oneSheet(1).u8(3).box(0, 0, 1, 1).u8(0).f64(-1) },
        { "complete 2", Body().f64(21000).f64(29700).u8(2).text("").u32(1).u32(0) },
        { "error text of a megabyte",
            Body().f64(21000).f64(29700).u8(0).text(std::string(1 << 20, 'x')).u32(1).u32(0) },
        { "error text of 2^28 bytes", Body().f64(21000).f64(29700).u8(0).u32(1u << 28) },
        { "rectangle kind 255", Body().oneSheet(1).rectangle(100, kWhite, 255) },
        { "frame side 255", Body().oneSheet(1).u8(3).box(0, 0, 1, 1).u8(255).f64(35) },
        { "bold 255", textLine(8, 255, 1, 0) },
        { "paper of zero width", Body().f64(0).f64(29700).u8(1).text("").u32(1).u32(0) },
        // Papers no viewer draws; the statement is printed on A4 alone.
        { "paper of 2.8e7 pt", Body().f64(1e9).f64(1e9).u8(1).text("").u32(1).u32(0) },
        { "paper of 0.028 pt", Body().f64(1).f64(1).u8(1).text("").u32(1).u32(0) },
        { "A4 landscape", Body().f64(29700).f64(21000).u8(1).text("").u32(1).u32(0) },
        { "font size of 1e-300 pt", textLine(1e-300, 0, 1, 0) },
        { "font size of 3 pt, below any design's", textLine(3, 0, 1, 0) },
        { "font size of 37 pt, above any design's", textLine(37, 0, 1, 0) },
        { "negative advance",
            Body()
                .oneSheet(1)
                .u8(2)
                .f64(8)
                .u8(0)
                .f64(0)
                .f64(0)
                .u32(2)
                .u16(u'A')
                .u16(u'A')
                .f64(1e9)
                .f64(-1e9)
                .text("E1")
                .u8(0) },
        { "advance of more than two ems",
            Body()
                .oneSheet(1)
                .u8(2)
                .f64(8)
                .u8(0)
                .f64(0)
                .f64(0)
                .u32(1)
                .u16(u'W')
                .f64(565)
                .text("E1")
                .u8(0) },
        { "text line that ends a sheet's width left of the paper",
            Body()
                .oneSheet(1)
                .u8(2)
                .f64(8)
                .u8(0)
                .f64(-21101)
                .f64(0)
                .u32(1)
                .u16(u'A')
                .f64(100)
                .text("E1")
                .u8(0) },
        { "text line two sheets' heights below the top",
            Body().oneSheet(1).u8(2).f64(8).u8(0).f64(0).f64(59401).u32(0).text("E1").u8(0) },
        { "rectangle two sheets' widths to the right",
            Body().oneSheet(1).u8(1).box(42001, 0, 1, 1).u32(0).u8(2) },
        { "frame a sheet's height above the paper",
            Body().oneSheet(1).u8(3).box(0, -29800, 1, 99).u8(0).f64(35) },
        { "bytes left after the last sheet", Body().oneSheet(0).u8(0) },
    };
    // file() gives every body version 2 and a matching checksum, so the rows are refused for their
    // content. The expected message is always the damaged one.
    for (const auto &row : rows) {
        try {
            decodeReportFile(row.body.file(), "ostile.qrp");
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const ReportFileError &error) {
            EXPECT_EQ(error.what(), named(kDamaged, "ostile.qrp")) << row.name;
        }
    }
    // The same builder makes files the loader takes: the rows fail for their one bad field.
    EXPECT_NO_THROW(decodeReportFile(Body().oneSheet(1).rectangle().file(), "buono.qrp"));
    // Bold 1 and role 8 are accepted here, while role kTextRoleCount is refused above.
    EXPECT_NO_THROW(decodeReportFile(textLine(8, 1, 1, 8).file(), "buono.qrp"));
    // The bounds themselves are taken: the designs' sizes with room, two ems, a sheet's size
    // around the paper.
    EXPECT_NO_THROW(decodeReportFile(textLine(4, 0, 1, 0).file(), "buono.qrp"));
    // The bounds: font sizes of 4 and 36 pt are accepted, while 3 and 37 are refused.
    EXPECT_NO_THROW(decodeReportFile(textLine(36, 0, 1, 0).file(), "buono.qrp"));
    // Position -21100, 59400 and a W advance of 564 at 8 pt are accepted. Each is one unit inside
    // a refused row: -21101, 59401 and 565.
    EXPECT_NO_THROW(decodeReportFile(Body()
                                         .oneSheet(1)
                                         .u8(2)
                                         .f64(8)
                                         .u8(0)
                                         .f64(-21100)
                                         .f64(59400)
                                         .u32(1)
                                         .u16(u'W')
                                         .f64(564)
                                         .text("E1")
                                         .u8(0)
                                         .file(),
        "buono.qrp"));
}

// Version 3 gives every text line its place in the sheet's table; a version 2 file still reads,
// its lines outside the table, and a place the program would not write makes a file damaged.
TEST(ReportFile, TablePlacesFromVersionThreeVersionTwoLinesOutsideTheTable)
{
    // One Amount text line, "7" with advance 400 and label "E4", without a table place. Callers
    // append the version 3 place as a u16 followed by a u8 cell.
    const auto amountLine = [] {
        Body b;
        b.oneSheet(1).u8(2).f64(8).u8(0).f64(17050).f64(5000).u32(1).u16(u'7').f64(400);
        return b.text("E4").u8(std::uint8_t(TextRole::Amount));
    };
    // Decodes the bytes and returns the table place of the first sheet's first element, which must
    // be a TextLine.
    const auto placeOf = [](const std::string &bytes) {
        const LaidOutDocument d = decodeReportFile(bytes, "prova.qrp");
        return std::get<TextLine>(d.sheets.at(0).elements.at(0)).table;
    };
    // Version 2 has no place field and reads as the default TablePlace.
    EXPECT_EQ(placeOf(amountLine().file(2)), TablePlace {});
    // The stored u16 is one more than the place's first field, so 4 reads as 3 and 0xFFFF as
    // 0xFFFE. A stored 0 with cell 0 reads as the default place.
    EXPECT_EQ(placeOf(amountLine().u16(4).u8(AmountCell).file(3)), (TablePlace { 3, AmountCell }));
    EXPECT_EQ(placeOf(amountLine().u16(0).u8(0).file(3)), TablePlace {});
    EXPECT_EQ(placeOf(amountLine().u16(0xFFFF).u8(0).file(3)), (TablePlace { 0xFFFE, CodeCell }));

    // A cell of kTableCells or more, a nonzero cell with a stored 0, a missing place in version 3,
    // and three extra bytes in version 2 all read as damaged.
    const struct
    {
        const char *name;
        std::string bytes;
    } rows[] = {
        { "cell 4, after the last", amountLine().u16(1).u8(kTableCells).file(3) },
        { "cell 255", amountLine().u16(1).u8(255).file(3) },
        { "a cell outside the table", amountLine().u16(0).u8(DescriptionCell).file(3) },
        { "no place", amountLine().file(3) },
        { "a place in version 2", amountLine().u16(1).u8(0).file(2) },
    };
    // Same check as for the other hostile rows: throw, with exactly the damaged message.
    for (const auto &row : rows) {
        try {
            decodeReportFile(row.bytes, "ostile.qrp");
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const ReportFileError &error) {
            EXPECT_EQ(error.what(), named(kDamaged, "ostile.qrp")) << row.name;
        }
    }
}

// A file larger than any statement's is not read into memory to the end.
TEST(ReportFile, AFileBeyondTheSizeLimitIsRefusedWhileReading)
{
    const std::filesystem::path dir = testing::TempDir();
    const std::string path = (dir / "enorme.qrp").string();
    {
        // Starts as a report file, so only its size gives it away.
        std::ofstream file(path, std::ios::binary);
        file << encodeReportFile(everyKindOfElement());
    }
    // resize_file pads the valid encoding with zero bytes to one byte past kMaxReportFileSize. The
    // expected message is the foreign-file one, even though the file starts as a valid report.
    std::filesystem::resize_file(path, std::uintmax_t(kMaxReportFileSize) + 1);
    try {
        readReportFile(path);
        ADD_FAILURE() << "a file beyond the limit was read";
    } catch (const ReportFileError &error) {
        // The message names the path exactly as passed to readReportFile.
        EXPECT_EQ(error.what(), named(kForeign, path));
    }
    std::filesystem::remove(path);
}

TEST(ReportFile, MissingFileAndUnwritablePlaceAreReported)
{
    const std::filesystem::path dir = testing::TempDir();
    const std::string missing = (dir / "nessuno.qrp").string();
    try {
        readReportFile(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const ReportFileError &error) {
        // The message ends with the system's description of the failure in parentheses, here the
        // one for a missing file.
        EXPECT_EQ(std::string(error.what()),
            "Impossibile aprire il file di report " + missing + " (No such file or directory).");
    }
    // The folder "manca" does not exist, so the save must fail. The %2 in the name checks the path
    // goes into the message as it stands, not as another placeholder.
    const std::string nowhere = (dir / "manca" / "prospetto %2.qrp").string();
    try {
        writeReportFile(everyKindOfElement(), nowhere);
        ADD_FAILURE() << "a file was written into a missing folder";
    } catch (const ReportFileError &error) {
        EXPECT_EQ(std::string(error.what()),
            "Impossibile salvare il file di report " + nowhere + " (No such file or directory).");
    }
}

} // namespace
