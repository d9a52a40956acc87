// The metrics read from the font files without QtGui measure exactly as the font book does, so
// that a statement laid out without a GUI application is the same statement.
#include "test_statement_support.h"

#include "encoding/cp1252.h"
#include "fonts/font_file_reading.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"

#include <gtest/gtest.h>

using namespace monit12;
using namespace monit12::formtest;

namespace {

QString textOf(char32_t c)
{
    // Not QString::fromUcs4(), which takes a leading U+FEFF for a byte-order mark and drops it.
    return QStringView(QChar::fromUcs4(c)).toString();
}

const FontFileMetrics &fileMetrics()
{
    static const FontFileMetrics metrics(readTypefaceFiles());
    return metrics;
}

// Every size the page designs use, regular and bold.
std::vector<FontStyle> templateStyles()
{
    std::vector<FontStyle> styles;
    for (const double size : { 6.0, 8.0, 10.0, 12.0, 14.0 })
        for (const bool bold : { false, true })
            styles.push_back({ size, bold });
    return styles;
}

void expectSameAdvances(const QString &text, const FontStyle &style)
{
    const std::string shown
        = text.toStdString() + " at " + std::to_string(style.sizePt) + (style.bold ? " bold" : "");
    // Exactly equal: the layout breaks lines where the sums cross a box's width.
    EXPECT_EQ(fileMetrics().advanceWidthMm(text.toStdU16String(), style),
        fonts().advanceWidthMm(text.toStdU16String(), style))
        << shown;
    EXPECT_EQ(fileMetrics().characterAdvancesMm(text.toStdU16String(), style),
        fonts().characterAdvancesMm(text.toStdU16String(), style))
        << shown;
}

TEST(FontFileMetrics, EveryCodePage1252CharacterAdvancesAsTheFontBookSays)
{
    for (const FontStyle &style : templateStyles())
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t c = cp1252CodePoint(static_cast<unsigned char>(byte));
            expectSameAdvances(textOf(c), style);
        }
}

// A sample of the rest of the Unicode range, the tab Qt draws as a space, a zero-width
// no-break space,
// surrogate pairs and lone surrogates.
TEST(FontFileMetrics, OtherCharactersAdvanceAsTheFontBookSays)
{
    std::vector<QString> texts;
    for (char32_t c = 0x100; c < 0x10000; c += 37)
        if (c < 0xD800 || c >= 0xE000)
            texts.push_back(textOf(c));
    for (const char32_t c :
        { U'\t', U'\uFEFF', U'\u2019', U'\u20AC', U'\U0001F600', U'\U00010348' })
        texts.push_back(textOf(c));
    texts.push_back(QStringLiteral("Città di Cantù, però è 1° l’anno\t€ 12.345,67"));
    texts.push_back(QString::fromUtf16(u"a\U0001F600b\uFEFFc\td"));
    texts.push_back(
        QString::fromUtf16(u"lone \xD800 high") + QChar(0xDC00) + QStringLiteral(" low"));
    texts.push_back(QString());
    for (const FontStyle style : { FontStyle { 8, false }, FontStyle { 14, true } })
        for (const QString &text : texts)
            expectSameAdvances(text, style);
}

// The whole statement, laid out by each: every sheet element the same.
TEST(FontFileMetrics, LayOutTheSampleStatementElementByElement)
{
    FilledForm viaBook(sampleFileBytes());
    FilledForm viaFiles(sampleFileBytes());
    const LaidOutDocument expected = layOutStatement(viaBook.form(), fonts());
    const LaidOutDocument actual = layOutStatement(viaFiles.form(), fileMetrics());
    ASSERT_EQ(actual.sheets.size(), expected.sheets.size());
    for (std::size_t s = 0; s < expected.sheets.size(); ++s) {
        const auto &want = expected.sheets[s].elements;
        const auto &got = actual.sheets[s].elements;
        ASSERT_EQ(got.size(), want.size()) << "sheet " << s;
        for (std::size_t e = 0; e < want.size(); ++e)
            ASSERT_TRUE(got[e] == want[e]) << "sheet " << s << " element " << e;
    }
    EXPECT_TRUE(actual == expected);
}

} // namespace
