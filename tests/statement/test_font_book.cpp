#include "engine_test_support.h"

#include "fonts/font_file_reading.h"
#include "painting/sheet_fonts.h"
#include "painting/sheet_transform.h"
#include "statement/label_layout.h"
#include "tests/statement/font_book.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>

using namespace monit12;

namespace {

struct WidthCase
{
    const char *name;
    QString text;
    FontStyle font;
    double measuredMm;
};

void PrintTo(const WidthCase &c, std::ostream *os)
{
    *os << c.name;
}

class MeasuredWidth : public testing::TestWithParam<WidthCase>
{
};

TEST_P(MeasuredWidth, IsAdvancesAtTheExactSizePlusAllowance)
{
    const WidthCase &c = GetParam();
    EXPECT_NEAR(measuredWidthMm(c.text.toStdU16String(), c.font, testFonts()), c.measuredMm, 0.005);
}

// The template stores the 96-dpi screen's widths (17.2 and 30.4 mm); these are exact metrics.
INSTANTIATE_TEST_SUITE_P(Cases, MeasuredWidth,
    testing::Values(WidthCase { "basis_8pt", "Accertamenti", { 8, false }, 16.73 },
        WidthCase { "municipality_14pt_bold", "COMUNE DI ", { 14, true }, 29.89 },
        WidthCase { "total_caption_8pt_bold", "Totale spese correnti nette", { 8, true }, 36.18 },
        WidthCase { "empty_is_the_allowance", "", { 8, false }, 0.26 }),
    [](const testing::TestParamInfo<WidthCase> &info) { return std::string(info.param.name); });

TEST(FontBook, LineHeightAndAscentComeFromTheFontFile)
{
    // (ascent + descent) / em and ascent / em, from the regular file's hhea table.
    const QRawFont regular(QString::fromStdString(regularFontPath()), 12, QFont::PreferNoHinting);
    ASSERT_TRUE(regular.isValid());
    const QByteArray hhea = regular.fontTable("hhea");
    ASSERT_GE(hhea.size(), 8);
    const double ascent = qFromBigEndian<qint16>(hhea.constData() + 4);
    const double descent = qFromBigEndian<qint16>(hhea.constData() + 6);
    EXPECT_NEAR((ascent - descent) / regular.unitsPerEm(), kLineHeightPerEm, 0.0005);
    EXPECT_NEAR(ascent / regular.unitsPerEm(), kAscentPerEm, 0.0005);
    EXPECT_NEAR(lineHeightMm({ 8, false }), 3.15, 0.005);
    EXPECT_NEAR(lineHeightMm({ 14, true }), 5.52, 0.005);
}

TEST(FontBook, QtDrawsWithTheLoadedFiles)
{
    testFonts();
    // The fonts Qt draws with are the files loaded, not another installed version.
    for (bool bold : { false, true }) {
        const FontStyle style { 10, bold };
        const QRawFont drawn = QRawFont::fromFont(drawingFont(style, style.sizePt));
        const QRawFont file(QString::fromStdString(bold ? boldFontPath() : regularFontPath()), 12);
        ASSERT_TRUE(file.isValid());
        EXPECT_EQ(drawn.fontTable("head"), file.fontTable("head")) << "bold " << bold;
    }
}

// The private configuration, made in memory, lists only the font folder: the machine's other
// fonts (DejaVu and the like, where installed) stay out of Qt's sight.
TEST(FontBook, QtSeesOnlyTheFontFolder)
{
    const QStringList families = QFontDatabase::families();
    EXPECT_TRUE(families.contains(QStringLiteral("Liberation Sans")))
        << families.join(", ").toStdString();
    // Qt adds its generic names whatever the configuration.
    const QStringList generic { "Monospace", "Sans Serif", "Serif" };
    for (const QString &family : families)
        EXPECT_TRUE(family.startsWith(QStringLiteral("Liberation ")) || generic.contains(family))
            << family.toStdString();
}

// Drawing places each line by its measured advances, so Qt's own layout of the line must add
// up to the same: no kerning pairs (AV, Wa, To: 0.2 mm each at 8 pt) and no ligatures (fi, ffl).
// Qt rounds each advance to a whole sheet unit (0.01 mm), hence the tolerance.
TEST(FontBook, DrawnTextAdvancesAsMeasured)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.setDotsPerMeterX(5906);
    image.setDotsPerMeterY(5906);
    for (const FontStyle style :
        { FontStyle { 8, false }, FontStyle { 14, true }, FontStyle { 6, false } }) {
        const QFont font = drawingFont(style, sheetFontPointSize(style.sizePt, image));
        const QFontMetricsF fm(font, &image);
        for (const QString text : { "AVATAR Wa To", "fi ffl office", "Città però è 1° l’anno" }) {
            const double drawnMm = fm.horizontalAdvance(text) / kUnitsPerMm;
            EXPECT_NEAR(drawnMm, testFonts().advanceWidthMm(text.toStdU16String(), style), 0.05)
                << text.toStdString() << " at " << style.sizePt;
        }
    }
}

TEST(FontBook, BoldTotalCaptionWrapsItsLastWordInItsBox)
{
    TextLabel label
        = makeLabel("Totale spese correnti nette", { 0, 0, 34.8, 3.8 }, Alignment::Left, false);
    label.font = { 8, true };
    EXPECT_EQ(qLines(detail::breakCaption(label, testFonts())),
        (QStringList { "Totale spese correnti ", "nette" }));
}

// Points the font folder elsewhere for one test.
class ScopedFontDir
{
public:
    explicit ScopedFontDir(const QString &dir)
        : m_saved(qgetenv("MONIT12_FONT_DIR"))
    {
        qputenv("MONIT12_FONT_DIR", QFile::encodeName(dir));
    }
    ~ScopedFontDir()
    {
        if (m_saved.isNull())
            qunsetenv("MONIT12_FONT_DIR");
        else
            qputenv("MONIT12_FONT_DIR", m_saved);
    }

private:
    QByteArray m_saved;
};

QString fontBookError()
{
    try {
        FontBook fonts;
    } catch (const FontFileError &e) {
        return QString::fromStdString(e.what());
    }
    return QStringLiteral("no error");
}

TEST(FontBook, MissingFileNamesTheFileAndThePackage)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const ScopedFontDir fontDir(empty.path());
    EXPECT_EQ(fontBookError(),
        "Manca il file di caratteri " + empty.path()
            + "/LiberationSans-Regular.ttf: installare il pacchetto Debian "
              "fonts-liberation");
}

TEST(FontBook, UnreadableFileNamesTheFileAndThePackage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile bogus(dir.filePath("LiberationSans-Regular.ttf"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a font");
    bogus.close();
    const ScopedFontDir fontDir(dir.path());
    EXPECT_EQ(fontBookError(),
        "Il file di caratteri " + bogus.fileName()
            + " non è leggibile: reinstallare il pacchetto Debian "
              "fonts-liberation");
}

TEST(FontBook, FontFolderCanBeOverridden)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString(regularFontPath()), dir.filePath("LiberationSans-Regular.ttf")));
    const ScopedFontDir fontDir(dir.path());
    EXPECT_EQ(fontBookError(),
        "Manca il file di caratteri " + dir.path()
            + "/LiberationSans-Bold.ttf: installare il pacchetto Debian "
              "fonts-liberation");
}

} // namespace
