// The TrueType reader against Qt's own reading of the same files, and against broken files.
#include "fonts/font_file_reading.h"
#include "fonts/true_type_font.h"
#include "tests/support/font_tables.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

using namespace monit12;

namespace {

// All font tests read from this fixed system folder; when the files are absent they fail rather
// than skip.
const std::string kFontDir = "/usr/share/fonts/truetype/liberation/";

// QRawFont reads through the platform's font database: it needs the application object.
class QtEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // A platform already set is kept; otherwise the offscreen platform lets the tests run
        // without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The application object lives for the whole run: it is created before the first test and
        // destroyed in TearDown after the last.
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    // argc and argv are members because the application object keeps references to them and they
    // must outlive it.
    int m_argc = 1;
    char m_name[10] = "ttf_tests";
    char *m_argv[2] = { m_name, nullptr };
    std::unique_ptr<QGuiApplication> m_app;
};

// Registering during static initialization hands the environment to gtest, which owns it and calls
// SetUp before any test.
[[maybe_unused]] testing::Environment *const qtEnvironment
    = testing::AddGlobalTestEnvironment(new QtEnvironment);

// Qt's reading of the file at one pixel per design unit, without hinting: exact design values.
QRawFont qtFont(const std::string &path)
{
    // The size 12 is replaced at once: a pixel size equal to the units per em makes each metric a
    // design value, e.g. an em of 2048 units read at 2048 pixels.
    QRawFont raw(QString::fromStdString(path), 12, QFont::PreferNoHinting);
    raw.setPixelSize(raw.unitsPerEm());
    return raw;
}

class FontFile : public testing::TestWithParam<const char *>
{
protected:
    // Each parameter is a file name inside kFontDir.
    std::string path() const { return kFontDir + GetParam(); }
};

TEST_P(FontFile, MetricsAreQtsReading)
{
    const TrueTypeFont font = readFontFile(path());
    const QRawFont qt = qtFont(path());
    ASSERT_TRUE(qt.isValid());
    EXPECT_EQ(font.head().unitsPerEm, qt.unitsPerEm());
    EXPECT_EQ(font.hhea().ascender, qt.ascent());
    // Qt gives descent as a positive distance, while the hhea descender below the baseline is
    // negative.
    EXPECT_EQ(-font.hhea().descender, qt.descent());
    EXPECT_EQ(font.hhea().lineGap, qt.leading());
    // os2() and post() may be absent, so their presence is asserted before they are dereferenced.
    ASSERT_TRUE(font.os2());
    EXPECT_EQ(font.os2()->capHeight, qt.capHeight());
    EXPECT_EQ(font.os2()->weightClass, qt.weight());
    ASSERT_TRUE(font.post());
    // Only whether the face is slanted is compared, since Qt reports a style rather than an angle.
    EXPECT_EQ(font.post()->italicAngle != 0, qt.style() != QFont::StyleNormal);
}

TEST_P(FontFile, EveryTableIsQtsBytes)
{
    const TrueTypeFont font = readFontFile(path());
    const QRawFont qt = qtFont(path());
    // Each table the reader exposes must be Qt's bytes for the same tag, so both read the
    // directory's offsets and lengths alike.
    for (const char *tag :
        { "head", "hhea", "maxp", "hmtx", "cmap", "loca", "glyf", "post", "OS/2", "name" }) {
        const auto table = font.table(tag);
        ASSERT_TRUE(table) << tag;
        const QByteArray expected = qt.fontTable(tag);
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char *>(table->data()), qsizetype(table->size())),
            expected)
            << tag;
    }
    // An unknown tag and a tag of only three characters both give no table.
    EXPECT_FALSE(font.table("ZZZZ"));
    EXPECT_FALSE(font.table("hea"));
}

TEST_P(FontFile, EveryCodePointMapsToQtsGlyph)
{
    const TrueTypeFont font = readFontFile(path());
    const QRawFont qt = qtFont(path());
    // Not QString::fromUcs4(), which takes a leading U+FEFF for a byte-order mark and drops it.
    const auto qtGlyphs = [&](char32_t c) {
        // Each call asks Qt about exactly one character, built from the code point as one or two
        // UTF-16 units.
        return qt.glyphIndexesForString(QStringView(QChar::fromUcs4(c)).toString());
    };
    // Qt's text layer draws a tab as a space before it asks the font; the font has no tab.
    EXPECT_EQ(font.glyphForCodePoint(U'\t'), 0);
    EXPECT_EQ(qtGlyphs(U'\t'), qtGlyphs(U' '));
    // Counts code points with a real glyph, so a reader mapping everything to glyph 0 still fails
    // the final check.
    int mapped = 0;
    // Covers the first two planes; surrogate code points are skipped because they cannot stand
    // alone in a QString.
    for (char32_t c = 0; c < 0x20000; ++c) {
        if ((c >= 0xD800 && c < 0xE000) || c == U'\t')
            continue;
        const QList<quint32> glyphs = qtGlyphs(c);
        // Qt must give exactly one glyph per character, so the comparison below has a single
        // answer.
        ASSERT_EQ(glyphs.size(), 1) << "U+" << std::hex << unsigned(c);
        ASSERT_EQ(font.glyphForCodePoint(c), glyphs.front()) << "U+" << std::hex << unsigned(c);
        mapped += glyphs.front() != 0;
    }
    EXPECT_GT(mapped, 600);
}

TEST_P(FontFile, EveryGlyphAdvancesAndBearsAsQtSays)
{
    const TrueTypeFont font = readFontFile(path());
    const QRawFont qt = qtFont(path());
    // Running extremes of the outlines' boxes in the font's y-up coordinates, starting from zero.
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::set<int> advances;
    for (std::uint16_t g = 0; g < test::glyphCount(font); ++g) {
        const QList<QPointF> advance
            = qt.advancesForGlyphIndexes(QList<quint32> { g }, QRawFont::UseDesignMetrics);
        // Advance widths are compared for every glyph, including those without an outline.
        ASSERT_EQ(font.horizontalMetric(g).advanceWidth, advance.front().x()) << "glyph " << g;
        const QRectF box = qt.boundingRect(g);
        // A glyph without data has no outline, so Qt's path must be empty and there is no box to
        // compare.
        if (font.glyphData(g).empty()) {
            EXPECT_TRUE(qt.pathForGlyph(g).isEmpty()) << "glyph " << g;
            continue;
        }
        // Only outlined glyphs count towards the fixed-pitch check below.
        advances.insert(font.horizontalMetric(g).advanceWidth);
        // Qt's box is y-down; the font's lsb is the outline's left edge.
        EXPECT_EQ(font.horizontalMetric(g).leftSideBearing, box.left()) << "glyph " << g;
        xMin = std::min(xMin, box.left());
        xMax = std::max(xMax, box.right());
        // Negating turns Qt's box into the font's y: a bottom of 400 below the baseline gives a
        // yMin of -400, and a top of -1400 gives a yMax of 1400.
        yMin = std::min(yMin, -box.bottom());
        yMax = std::max(yMax, -box.top());
    }
    // The head's box is the union of every glyph's.
    EXPECT_EQ(font.head().xMin, xMin);
    EXPECT_EQ(font.head().xMax, xMax);
    EXPECT_EQ(font.head().yMin, yMin);
    EXPECT_EQ(font.head().yMax, yMax);
    // isFixedPitch must be set exactly when every outlined glyph shares one advance width.
    EXPECT_EQ(font.post()->isFixedPitch, advances.size() == 1);
    // One past the last glyph is out of range for both lookups, which throw instead of reading
    // past the tables.
    EXPECT_THROW(font.horizontalMetric(test::glyphCount(font)), std::out_of_range);
    EXPECT_THROW(font.glyphData(test::glyphCount(font)), std::out_of_range);
}

// An accented capital drawn from its letter and its accent: the components are Qt's glyphs of
// those, and the composite's outline is theirs together.
TEST_P(FontFile, CompositeGlyphsNameTheirParts)
{
    const TrueTypeFont font = readFontFile(path());
    const QRawFont qt = qtFont(path());
    // The assertion below confirms this glyph is stored as a composite before its parts are relied
    // on.
    const std::uint16_t aGrave = font.glyphForCodePoint(U'\u00C0');
    ASSERT_TRUE(test::storedAsComposite(font.glyphData(aGrave)));
    const std::vector<GlyphComponent> parts = font.components(aGrave);
    ASSERT_FALSE(parts.empty());
    // Qt's glyph for A must be among the parts, so component indices use the same glyph numbering
    // as Qt.
    const QList<quint32> letter = qt.glyphIndexesForString(QStringLiteral("A"));
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
        [&](const GlyphComponent &p) { return p.glyph == letter.front(); }));
    int composites = 0;
    for (std::uint16_t g = 0; g < test::glyphCount(font); ++g) {
        if (!test::storedAsComposite(font.glyphData(g))) {
            EXPECT_TRUE(font.components(g).empty());
            continue;
        }
        ++composites;
        const auto data = font.glyphData(g);
        int partElements = 0;
        // Each later record starts at the previous part's end, so a wrong end shifts every
        // following offset check.
        std::size_t recordStart = 10; // after the glyph's header
        for (const GlyphComponent &part : font.components(g)) {
            // The records follow one another: flags, then the glyph index, then the rest.
            EXPECT_EQ(part.glyphIndexOffset, recordStart + 2) << "glyph " << g;
            // The two index bytes and the smallest argument pair put the end at least four bytes
            // past the index offset.
            EXPECT_GE(part.end, part.glyphIndexOffset + 4) << "glyph " << g;
            ASSERT_LE(part.end, data.size());
            recordStart = part.end;
            // The index stored where the component says, big-endian.
            ASSERT_LT(part.glyphIndexOffset + 1, data.size());
            EXPECT_EQ(
                (data[part.glyphIndexOffset] << 8) | data[part.glyphIndexOffset + 1], part.glyph);
            // The composite's path must have as many elements as its parts together, e.g. a letter
            // of 20 and an accent of 12 give 32.
            partElements += qt.pathForGlyph(part.glyph).elementCount();
        }
        EXPECT_EQ(qt.pathForGlyph(g).elementCount(), partElements) << "glyph " << g;
    }
    // More than ten composites shows the reader recognizes composite data at all, which an empty
    // loop would not prove.
    EXPECT_GT(composites, 10);
}

INSTANTIATE_TEST_SUITE_P(Liberation, FontFile,
    testing::Values("LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"),
    [](const testing::TestParamInfo<const char *> &info) {
        // Test names may hold only letters, digits and underscores, so LiberationSans-Regular.ttf
        // becomes LiberationSans_Regular.
        std::string name = info.param;
        name.erase(name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

std::vector<std::uint8_t> regularBytes()
{
    // An unopenable file gives an empty vector, which callers assert against so a missing font
    // fails the test.
    QFile file(QString::fromStdString(kFontDir + "LiberationSans-Regular.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return std::vector<std::uint8_t>(all.begin(), all.end());
}

// Where a table starts in the file.
std::size_t tableOffset(const std::vector<std::uint8_t> &bytes, const char *tag)
{
    // Parses the bytes as given, so it must run before any damage that makes them unreadable; a
    // table's data pointer minus the file's start is its offset.
    const TrueTypeFont font("probe", bytes);
    return std::size_t(font.table(tag)->data() - font.bytes().data());
}

void put16(std::vector<std::uint8_t> &bytes, std::size_t at, std::uint16_t value)
{
    // Writes big-endian, as the font format stores numbers: 0xFFFE becomes the bytes 0xFF then
    // 0xFE.
    bytes[at] = std::uint8_t(value >> 8);
    bytes[at + 1] = std::uint8_t(value);
}

// The table directory's record of a tag.
std::size_t recordOffset(const std::vector<std::uint8_t> &bytes, const char *tag)
{
    // The table count is the big-endian value in bytes 4 and 5, with 16-byte records after a
    // 12-byte header; an absent tag gives 0.
    const std::size_t count = std::size_t(bytes[4] << 8 | bytes[5]);
    for (std::size_t i = 0; i < count; ++i)
        if (std::memcmp(&bytes[12 + i * 16], tag, 4) == 0)
            return 12 + i * 16;
    return 0;
}

struct CorruptCase
{
    const char *name;
    // Changes a good file in place to cause one specific fault.
    std::function<void(std::vector<std::uint8_t> &)> damage;
    // Text expected inside the error message, naming the check that refused the file.
    const char *detail;
};

// Lets gtest print a case by its name instead of the bytes of its std::function.
void PrintTo(const CorruptCase &c, std::ostream *os)
{
    *os << c.name;
}

class CorruptFont : public testing::TestWithParam<CorruptCase>
{
};

TEST_P(CorruptFont, IsRefusedNamingTheFile)
{
    std::vector<std::uint8_t> bytes = regularBytes();
    ASSERT_FALSE(bytes.empty());
    // Each case damages a fresh copy of the good file, so damage never carries over between cases.
    GetParam().damage(bytes);
    try {
        TrueTypeFont font("/fonts/broken.ttf", bytes);
        FAIL() << "loaded";
    } catch (const FontFileError &e) {
        const std::string message = e.what();
        // rfind at position 0 checks the message begins with the fixed prefix and the file's path;
        // the detail may appear anywhere after it.
        EXPECT_EQ(message.rfind("Il file di caratteri /fonts/broken.ttf non è leggibile (", 0), 0u)
            << message;
        EXPECT_NE(message.find(GetParam().detail), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CorruptFont,
    testing::Values(CorruptCase { "empty", [](auto &b) { b.clear(); }, "file troppo corto" },
        CorruptCase {
            "directory_cut", [](auto &b) { b.resize(60); }, "indice delle tabelle troncato" },
        CorruptCase {
            "cut_in_half", [](auto &b) { b.resize(b.size() / 2); }, "oltre la fine del file" },
        CorruptCase { "not_truetype", [](auto &b) { std::memcpy(b.data(), "OTTO", 4); },
            "non è un file TrueType" },
        CorruptCase { "no_cmap",
            [](auto &b) { std::memcpy(&b[recordOffset(b, "cmap")], "cmaq", 4); },
            "manca la tabella cmap" },
        CorruptCase { "head_magic", [](auto &b) { b[tableOffset(b, "head") + 12] ^= 0xFF; },
            "tabella head non valida" },
        CorruptCase { "zero_units_per_em",
            [](auto &b) { put16(b, tableOffset(b, "head") + 18, 0); }, "unità per em" },
        CorruptCase { "more_metrics_than_glyphs",
            [](auto &b) { put16(b, tableOffset(b, "hhea") + 34, 0xFFFF); },
            "metriche orizzontali" },
        CorruptCase { "more_glyphs_than_locations",
            [](auto &b) { put16(b, tableOffset(b, "maxp") + 4, 0xFFFF); },
            "tabella hmtx troncata" },
        CorruptCase { "location_going_back",
            [](auto &b) { put16(b, tableOffset(b, "loca") + 20, 0); }, "tabella loca non valida" },
        CorruptCase { "cmap_segment_count_huge",
            [](auto &b) {
                const TrueTypeFont f("probe", b);
                const std::size_t cmap = tableOffset(b, "cmap");
                // The Windows BMP subtable's segCountX2.
                for (std::size_t i = 0; i < std::size_t(b[cmap + 3]); ++i)
                    if (b[cmap + 4 + i * 8 + 1] == 3 && b[cmap + 4 + i * 8 + 3] == 1) {
                        // The subtable offset counts from the start of cmap; its segment-count
                        // field lies 6 bytes in.
                        const std::size_t at = cmap
                            + (std::size_t(b[cmap + 4 + i * 8 + 6]) << 8 | b[cmap + 4 + i * 8 + 7]);
                        // 0xFFFE means far more segment bytes than the subtable holds.
                        put16(b, at + 6, 0xFFFE);
                    }
            },
            "tabella cmap troncata" },
        CorruptCase { "component_out_of_range",
            [](auto &b) {
                const TrueTypeFont f("probe", b);
                const std::uint16_t g = f.glyphForCodePoint(U'\u00C0');
                // The component's offset counts from the glyph's data, so the glyph's position in
                // the file is added.
                const std::size_t at = std::size_t(f.glyphData(g).data() - f.bytes().data())
                    + f.components(g).front().glyphIndexOffset;
                // Points the first component of À at the large glyph index 0xFFF0.
                put16(b, at, 0xFFF0);
            },
            "glifo composto" }),
    [](const testing::TestParamInfo<CorruptCase> &info) { return std::string(info.param.name); });

// Every prefix of the file is refused cleanly: no read past the end (the sanitizer run checks).
TEST(CorruptFont, EveryTruncationIsRefused)
{
    const std::vector<std::uint8_t> bytes = regularBytes();
    ASSERT_FALSE(bytes.empty());
    // Sizes up to 400 bytes step one by one through the header and directory; beyond that, steps
    // of 4099 keep the run short.
    for (std::size_t size = 0; size < bytes.size(); size += size < 400 ? 1 : 4099) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        EXPECT_THROW(TrueTypeFont("cut.ttf", prefix), FontFileError) << size;
    }
    // The whole file must load, so the failures above come from the cuts alone.
    EXPECT_NO_THROW(TrueTypeFont("whole.ttf", bytes));
}

TEST(FontFileErrors, MissingAndUnreadableFilesAreNamed)
{
    try {
        // A missing file gets its own message, naming the file and what to install, unlike an
        // unreadable one.
        readFontFile("/nonexistent/LiberationSans-Regular.ttf");
        FAIL();
    } catch (const FontFileError &e) {
        EXPECT_STREQ(e.what(),
            "Manca il file di caratteri /nonexistent/LiberationSans-Regular.ttf: installare il "
            "pacchetto Debian fonts-liberation");
    }
    try {
        // A folder exists but cannot be read as a font, so only the message's start is checked,
        // not the reason after it.
        readFontFile("/usr/share/fonts/truetype/liberation");
        FAIL();
    } catch (const FontFileError &e) {
        EXPECT_EQ(
            std::string(e.what()).rfind(
                "Il file di caratteri /usr/share/fonts/truetype/liberation non è leggibile", 0),
            0u)
            << e.what();
    }
}

} // namespace
