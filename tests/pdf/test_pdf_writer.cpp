// The writer on documents made to hurt it: every character of code page 1252, characters outside
// it, characters no font has, a line thousands of digits long, text off the paper; and the
// same bytes for the same document.
#include "export/export_error.h"
#include "export/pdf_document_time.h"
#include "export/statement_export.h"
#include "files/atomic_file.h"
#include "pdf/statement_pdf.h"
#include "tests/pdf/archival_checklist.h"
#include "tests/pdf/pdf_reading.h"

#include "fonts/font_file_reading.h"
#include "fonts/true_type_font.h"
#include "tests/support/font_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <map>

using namespace monit12;
using namespace monit12::pdftest;

namespace {

const TypefaceFiles &fontFiles()
{
    // Read once and shared by every test, since each document embeds the same typeface files.
    static const TypefaceFiles files = readTypefaceFiles();
    return files;
}

// A line measured as the layout measures: each character's advance at the exact size.
TextLine measuredLine(
    const std::u16string &text, FontStyle font, double x, double baseline, TextRole role)
{
    // Reads the TrueType file itself, so the advances come from the same glyph metrics the writer
    // embeds.
    const TrueTypeFont face = readFontFile(font.bold ? boldFontPath() : regularFontPath());
    TextLine line { font, x, baseline, text, {}, "label", role };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair is measured as one code point, e.g. D835 DC00 gives 0x10000 + (0x35 <<
        // 10) + 0 = 0x1D400.
        const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size();
        if (pair)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        const double em = face.horizontalMetric(face.glyphForCodePoint(c)).advanceWidth
            / double(face.head().unitsPerEm);
        // Advance in 1/2540 inch: em fraction times size in points times 2540/72, e.g. a 500-unit
        // glyph in a 1000-unit em at 8 pt gives 0.5 × 8 × 2540 / 72 ≈ 141.1.
        line.advances.push_back(em * font.sizePt * 2540 / 72);
        if (pair) {
            // The low surrogate gets a zero advance, so there is still one advance per UTF-16 unit
            // of `text`.
            line.advances.push_back(0);
            ++i;
        }
    }
    return line;
}

LaidOutDocument documentOf(const std::vector<TextLine> &lines)
{
    LaidOutSheet sheet;
    // Two more than the lines: a filled rectangle and a frame bar come first, so every sheet has
    // non-text content as well.
    sheet.elements.reserve(lines.size() + 2);
    sheet.elements.emplace_back(
        SheetRectangle { { 1000, 1000, 19000, 27700 }, kLightYellow, RectangleKind::Shape });
    sheet.elements.emplace_back(FrameBar { { 1000, 1000, 19000, 27700 }, FrameSide::Top, 0 });
    for (const TextLine &line : lines)
        sheet.elements.emplace_back(std::in_place_type<TextLine>, line);
    LaidOutDocument document;
    document.sheets.push_back(sheet);
    return document;
}

QString written(
    const QTemporaryDir &dir, const LaidOutDocument &document, std::int64_t time = 1700000000)
{
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    // Writes through the same atomic file path the application uses, so the test reads exactly
    // what a user would get.
    writeFileAtomically(QFile::encodeName(path).toStdString(),
        statementPdf(document, { u"MONIT/12 2012 - PROVA", time }, fontFiles()));
    return path;
}

std::u16string windows1252()
{
    std::u16string text;
    // The characters that code page 1252 assigns between its ASCII and Latin-1 ranges; with the
    // loops around it, the whole printable code page.
    static const char16_t high[] = u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    for (char16_t c = 0x20; c < 0x7F; ++c)
        text += c;
    text += high;
    for (char16_t c = 0xA0; c <= 0xFF; ++c)
        text += c;
    return text;
}

// Each shown line's text through the ToUnicode maps, in content order.
std::vector<QString> shownLines(const QString &path)
{
    const PdfFile pdf(path);
    std::vector<QString> lines;
    for (int page = 0; page < pdf.pages().size(); ++page)
        for (const ShownText &shown : pdf.shownTexts(page))
            lines.push_back(shown.text);
    return lines;
}

// Each case gives the lines to write and the text expected back, one string per shown line; an
// empty expectation selects the digit-line checks below.
TEST(PdfWriter, HostileLinesStayArchivalAndExtractAsPrinted)
{
    const std::u16string all = windows1252();
    // One line of nines long enough that most of it runs off the left edge once its right end is
    // set at the cell's edge.
    const std::u16string digits(4934, u'9');
    struct Case
    {
        const char *name;
        std::vector<TextLine> lines;
        std::vector<QString> extracted; // per shown line
    } cases[] = {
        { "every code page 1252 character, both faces",
            { measuredLine(all.substr(0, 120), { 6, false }, 1000, 5000, TextRole::Text),
                measuredLine(all.substr(120), { 6, false }, 1000, 6000, TextRole::Text),
                measuredLine(all.substr(0, 120), { 6, true }, 1000, 7000, TextRole::Heading),
                measuredLine(all.substr(120), { 6, true }, 1000, 8000, TextRole::Heading) },
            { QString::fromStdU16String(all.substr(0, 120)),
                QString::fromStdU16String(all.substr(120)),
                QString::fromStdU16String(all.substr(0, 120)),
                QString::fromStdU16String(all.substr(120)) } },
        { "characters outside code page 1252 get glyphs of their own",
            { measuredLine(u"ŁÓDŹ Ćma ŠKODA ő 𝐀", { 8, false }, 2000, 5000, TextRole::Heading),
                measuredLine(u"Łańcut", { 8, true }, 2000, 6000, TextRole::Heading) },
            { QStringLiteral("ŁÓDŹ Ćma ŠKODA ő "), QStringLiteral("Łańcut") } },
        { "codes past 255 whose bytes need escaping (line feed, carriage return)",
            { measuredLine(u"ĀāĂăĄąĆćĈĉĊċČčĎďĐđĒē", { 8, false }, 2000, 5000, TextRole::Text) },
            { QStringLiteral("ĀāĂăĄąĆćĈĉĊċČčĎďĐđĒē") } },
        { "a character no font has is left out, the rest stays",
            { measuredLine(u"A\u4E2DB", { 8, false }, 2000, 5000, TextRole::Text),
                measuredLine(u"A" + std::u16string(100, u'\u4E2D') + u"B", { 6, false }, 1000, 6000,
                    TextRole::Text) },
            { QStringLiteral("AB"), QStringLiteral("AB") } },
        { "an amount of 4934 digits ending at the right edge of its cell", { [&] {
             // The line is measured at x = 0 and then shifted so that the sum of its advances ends
             // at 19990, just inside the paper's right edge.
             TextLine line = measuredLine(digits, { 8, false }, 0, 5000, TextRole::Amount);
             double width = 0;
             for (const double a : line.advances)
                 width += a;
             line.x = 19990 - width;
             return line;
         }() },
            {} },
        { "lines wholly off the paper",
            { measuredLine(u"sopra", { 8, false }, 2000, -5000, TextRole::Text),
                measuredLine(u"sotto", { 8, false }, 2000, 1e7, TextRole::Text),
                measuredLine(u"a destra", { 8, false }, 5e6, 5000, TextRole::Text),
                measuredLine(u"visibile", { 8, false }, 2000, 5000, TextRole::Text) },
            { QStringLiteral("visibile") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = written(dir, documentOf(c.lines));
        expectArchivalPdf(path);
        const std::vector<QString> lines = shownLines(path);
        // In the second case the expectation has no 𝐀, so the test requires that character to be
        // left out of the shown text.
        if (!c.extracted.empty()) {
            EXPECT_EQ(lines, c.extracted);
        } else {
            // Only the digits that can show are in the file: the last ones, up to the paper's edge.
            ASSERT_EQ(lines.size(), 1u);
            // Between 100 and 200 nines: some digits must show, but far fewer than the whole line.
            EXPECT_LT(lines[0].size(), 200);
            EXPECT_GT(lines[0].size(), 100);
            EXPECT_EQ(lines[0], QString(lines[0].size(), u'9'));
        }
    }
}

// Lines no layout makes, as a damaged or hostile report file could hold before the loader turned
// it away: each is written in bounded time and size, and the file stays archival.
TEST(PdfWriter, LinesNoLayoutMakesGiveABoundedFile)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // One '8' per advance keeps `text` and `advances` the same length, as the writer expects of a
    // TextLine.
    const auto line = [](double size, std::vector<double> advances) {
        return TextLine { { size, false }, 2000, 5000, std::u16string(advances.size(), u'8'),
            std::move(advances), "label", TextRole::Amount };
    };
    // Even positions get +a and odd ones -a, so the pen swings back and forth and the line never
    // leaves its start.
    const auto alternating = [](std::size_t n, double a) {
        std::vector<double> v(n);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = i % 2 ? -a : a;
        return v;
    };
    const struct
    {
        const char *name;
        TextLine line;
    } rows[] = {
        { "a size of 1e-300 pt", line(1e-300, std::vector<double>(65536, 150)) },
        { "advances of +1e9 and -1e9 at 1 pt", line(1, alternating(65536, 1e9)) },
        { "advances of +1e5 and -1e5 at 8 pt", line(8, alternating(65536, 1e5)) },
        { "advances that are infinite or not a number", line(8, { 150, inf, 150, nan, 150 }) },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = written(dir, documentOf({ row.line }));
        // Under 1 MiB, however extreme the size or advances.
        EXPECT_LT(QFileInfo(path).size(), 1 << 20);
        expectArchivalPdf(path);
    }
}

// Words where the line's advances put them, through a reader that knows nothing of our writer.
TEST(PdfWriter, OwnGlyphsStandWhereMeasured)
{
    QTemporaryDir dir;
    const TextLine line
        = measuredLine(u"Łódź città più Ù° ’x’", { 10, false }, 2000, 5000, TextRole::Text);
    const QString path = written(dir, documentOf({ line }));
    // pdftotext's -bbox mode prints each word as an HTML element with its box in points, read here
    // by a regular expression.
    const QByteArray out = runTool(
        QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">(.*)</word>)re"));
    QStringList texts;
    std::vector<double> starts;
    for (const QString &l : QString::fromUtf8(out).split('\n')) {
        const QRegularExpressionMatch m = word.match(l);
        if (m.hasMatch()) {
            texts << m.captured(3);
            starts.push_back(m.captured(1).toDouble());
        }
    }
    EXPECT_EQ(texts, QStringList({ "Łódź", "città", "più", "Ù°", "’x’" }));
    // Word starts from the advances: after "Łódź " and so on.
    double x = line.x;
    std::size_t w = 0;
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        // A word starts at a non-space character that is first in the line or follows a space; its
        // expected x is the sum of the advances before it.
        if ((i == 0 || line.text[i - 1] == u' ') && line.text[i] != u' ' && w < starts.size()) {
            // Layout units of 1/2540 inch become points by × 72 / 2540, e.g. x = 2000 gives about
            // 56.69 pt, within 0.01 pt of what pdftotext reports.
            EXPECT_NEAR(starts[w], x * 72 / 2540, 0.01) << "word " << w;
            ++w;
        }
        x += line.advances[i];
    }
}

// The font programs of code page 1252 are the same bytes in every document; a document that
// prints another character gets a program of its own with one more glyph.
TEST(PdfWriter, SharedFontProgramsUnlessACharacterNeedsItsOwn)
{
    // Follows each font resource through its descendant CID font and descriptor to the embedded
    // TrueType program, then counts its glyphs.
    const auto programs = [](const LaidOutDocument &document) {
        QTemporaryDir dir;
        const PdfFile pdf(written(dir, document));
        std::map<QString, std::pair<QByteArray, int>> byFont; // resource name -> program, glyphs
        const QJsonObject fonts = pdf.dictionary(
            pdf.dictionary(pdf.dictionary(pdf.pages()[0]).value("/Resources")).value("/Font"));
        for (auto it = fonts.begin(); it != fonts.end(); ++it) {
            const QJsonObject cid = pdf.dictionary(
                pdf.resolve(pdf.dictionary(it.value()).value("/DescendantFonts")).toArray().at(0));
            const QByteArray program
                = pdf.streamData(pdf.dictionary(cid.value("/FontDescriptor")).value("/FontFile2"));
            const TrueTypeFont font(
                "embedded", std::vector<std::uint8_t>(program.begin(), program.end()));
            byFont[it.key()] = { program, test::glyphCount(font) };
        }
        return byFont;
    };
    // Every character here is in code page 1252, in both faces.
    const auto one
        = programs(documentOf({ measuredLine(u"Cantù", { 8, false }, 2000, 5000, TextRole::Text),
            measuredLine(u"Patto", { 8, true }, 2000, 6000, TextRole::Text) }));
    // The regular line stays within code page 1252, while the bold line holds Ł, which lies
    // outside it.
    const auto two = programs(
        documentOf({ measuredLine(u"€ 12,50 «Forlì»", { 8, false }, 2000, 5000, TextRole::Text),
            measuredLine(u"Łodz", { 8, true }, 2000, 6000, TextRole::Text) }));
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(two.size(), 2u);
    // The regular program must match byte for byte across both documents, and the bold one must
    // differ by exactly the one added glyph.
    EXPECT_EQ(one.at("/F1").first, two.at("/F1").first) << "the shared regular program";
    EXPECT_NE(one.at("/F2").first, two.at("/F2").first);
    EXPECT_EQ(two.at("/F2").second, one.at("/F2").second + 1) << "Ł added to the bold program";
}

TEST(PdfWriter, SameDocumentSameBytesOnlyTheDatesFollowTheClock)
{
    QTemporaryDir dir;
    const LaidOutDocument document
        = documentOf({ measuredLine(u"Łódź", { 8, false }, 2000, 5000, TextRole::Heading) });
    const auto bytesAt = [&](std::int64_t time) {
        return QByteArray::fromStdString(
            statementPdf(document, { u"MONIT/12 2012 - ŁÓDŹ", time }, fontFiles()));
    };
    // The same document and time must give identical bytes, with no hidden clock or random value
    // in the file.
    EXPECT_EQ(bytesAt(1700000000), bytesAt(1700000000));
    QByteArray one = bytesAt(1700000000), two = bytesAt(1800000000);
    EXPECT_NE(one, two);
    // 2023-11-14T22:13:20 and 2027-01-15T08:00:00.
    one.replace("20231114221320", "DATE").replace("2023-11-14T22:13:20", "DATE");
    two.replace("20270115080000", "DATE").replace("2027-01-15T08:00:00", "DATE");
    EXPECT_EQ(one, two) << "nothing but the dates differs";

    // SOURCE_DATE_EPOCH, when set, gives the document time in seconds, as used for reproducible
    // builds.
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    EXPECT_EQ(pdfDocumentTime(), 1700000000);
    // Not a number: refused, never the clock's time in a file meant to be reproducible.
    qputenv("SOURCE_DATE_EPOCH", "soon");
    EXPECT_THROW(pdfDocumentTime(), ExportError);
    qunsetenv("SOURCE_DATE_EPOCH");
    // With the variable unset, the current clock is used, within a five-second margin.
    EXPECT_NEAR(double(pdfDocumentTime()), double(std::time(nullptr)), 5);
}

TEST(PdfWriter, TitleAsReadControlCharactersMadeVisible)
{
    EXPECT_EQ(statementPdfTitle(u"2012", u"COMUNE DI CANTÙ"), u"MONIT/12 2012 - COMUNE DI CANTÙ");
    // The year is kept with its spaces, while a control character in the name becomes U+FFFD.
    EXPECT_EQ(statementPdfTitle(u" 12 ", u"A\u0001B"), u"MONIT/12  12  - A\uFFFDB");
}

TEST(PdfWriter, AFailedWriteLeavesNothing)
{
    QTemporaryDir dir;
    const LaidOutDocument document = documentOf({});
    // The parent folders do not exist, so the write must fail.
    const std::string missing
        = QFile::encodeName(dir.filePath(QStringLiteral("no/such/folder/out.pdf"))).toStdString();
    EXPECT_THROW(
        writeStatementPdf(document, QStringLiteral("t"), QFile::decodeName(missing.c_str())),
        ExportError);
    // The temporary directory stays empty: a failed write leaves neither a partial file nor a
    // temporary one behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
