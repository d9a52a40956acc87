// The statement's PDF as a reader's tools see it: every word where the layout put it, and where it
// was in the PDF that Qt's writer made before our own writer took over
// (fixtures/sample-pdf-words.tsv, pdftotext -bbox of that file).
#include "test_statement_support.h"

#include "export/statement_export.h"
#include "statement/statement_document.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace monit12;
using namespace monit12::formtest;

namespace {

// 0.1 mm in points.
constexpr double kTolerancePt = 0.1 * 72 / 25.4;

struct Word
{
    int sheet = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};

std::vector<Word> keptWords()
{
    QFile file(QStringLiteral(MONIT12_TEST_DATA_DIR "/sample-pdf-words.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<Word> words;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> f = line.split('\t');
        words.push_back({ f[0].toInt(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble(),
            f[4].toDouble(), QString::fromUtf8(f[5]) });
    }
    return words;
}

std::vector<Word> wordsOf(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(
        QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    EXPECT_TRUE(pdftotext.waitForFinished(30000)) << "pdftotext (poppler-utils) must be installed";
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re");
    std::vector<Word> words;
    int sheet = 0;
    for (const QString &line : QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\n')) {
        if (line.contains(QLatin1String("<page ")))
            ++sheet;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch())
            continue;
        QString text = m.captured(5);
        text.replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.push_back({ sheet, m.captured(1).toDouble(), m.captured(2).toDouble(),
            m.captured(3).toDouble(), m.captured(4).toDouble(), text });
    }
    return words;
}

// The text line a word of our PDF belongs to: same sheet, baseline and size (from the word's box:
// Liberation Sans reaches 0.905 em above the baseline and 0.212 below), the word within the line.
const TextLine *lineOf(const LaidOutDocument &document, const Word &w)
{
    const double size = (w.yMax - w.yMin) / (1854.0 + 434.0) * 2048;
    const double baselinePt = w.yMax - size * 434 / 2048;
    for (const SheetElement &element : document.sheets.at(std::size_t(w.sheet - 1)).elements) {
        const auto *line = std::get_if<TextLine>(&element);
        if (!line || std::abs(line->font.sizePt - size) > 0.01
            || std::abs(line->baseline * 72 / 2540 - baselinePt) > 0.01)
            continue;
        double end = line->x;
        for (const double a : line->advances)
            end += a;
        if (w.xMin >= line->x * 72 / 2540 - 0.01 && w.xMax <= end * 72 / 2540 + 0.01)
            return line;
    }
    return nullptr;
}

// The word's start as the layout placed it: after the advances of what precedes it in its line.
void expectWhereLaidOut(const Word &w, const TextLine *line)
{
    ASSERT_TRUE(line) << "no laid-out line holds the word";
    const std::u16string text = w.text.toStdU16String();
    double best = 1e9;
    for (std::size_t at = line->text.find(text); at != std::u16string::npos;
         at = line->text.find(text, at + 1)) {
        double x = line->x;
        for (std::size_t c = 0; c < at; ++c)
            x += line->advances[c];
        best = std::min(best, std::abs(x * 72 / 2540 - w.xMin));
    }
    EXPECT_LT(best, 0.01) << "points from where the layout put it";
}

TEST(StatementPdfWords, EveryWordWhereItWas)
{
    // The kept words come from a run without regional settings: full stop, no grouping.
    FilledForm filled(sampleFileBytes(), Separators {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    const LaidOutDocument document = layOutStatement(filled.form(), fonts());
    writeStatementPdf(document, filled.form().captions(), pdf);
    const std::vector<Word> kept = keptWords();
    const std::vector<Word> written = wordsOf(pdf);
    ASSERT_EQ(written.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Word &k = kept[i];
        const Word &w = written[i];
        SCOPED_TRACE("word " + std::to_string(i) + " \"" + k.text.toStdString() + "\"");
        EXPECT_EQ(w.sheet, k.sheet);
        EXPECT_EQ(w.text, k.text);
        const TextLine *line = lineOf(document, w);
        expectWhereLaidOut(w, line);
        if (!line)
            continue;
        // Where Qt's writer put it: within 0.1 mm, plus the drift of Qt's font sizes, which it
        // stored in whole hundredths of a millimetre (6 pt, 211.67, became 212: 0.16 % wider).
        const double units = line->font.sizePt * 2540 / 72;
        const double drift
            = std::abs(std::round(units) / units - 1) * (w.xMax - line->x * 72 / 2540);
        EXPECT_NEAR(w.xMin, k.xMin, kTolerancePt + drift);
        EXPECT_NEAR(w.yMin, k.yMin, kTolerancePt);
        EXPECT_NEAR(w.xMax, k.xMax, kTolerancePt + drift);
        EXPECT_NEAR(w.yMax, k.yMax, kTolerancePt);
    }
}

// A generated file with other figures, regional separators and an accented name: every word a
// reader's tool finds stands where the layout put it, and every printed word is found.
TEST(StatementPdfWords, GeneratedFileWordsWhereLaidOut)
{
    DataFileContents contents;
    contents.name = "COMUNE DI FORL\xCC - \xC0REA \xABNORD\xBB";
    contents.cents = { { "E1", 123456789012 }, { "E11", 5 }, { "S1", 98765432101 }, { "S8", 777 },
        { "OB", -4200 } };
    FilledForm filled(dataFileBytes(contents));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("generated.pdf"));
    const LaidOutDocument document = layOutStatement(filled.form(), fonts());
    writeStatementPdf(document, filled.form().captions(), pdf);
    const std::vector<Word> written = wordsOf(pdf);
    std::size_t printedWords = 0;
    for (const LaidOutSheet &sheet : document.sheets)
        for (const SheetElement &element : sheet.elements)
            if (const auto *line = std::get_if<TextLine>(&element))
                printedWords
                    += QString::fromStdU16String(line->text).split(' ', Qt::SkipEmptyParts).size();
    EXPECT_EQ(written.size(), printedWords);
    bool nameFound = false;
    for (const Word &w : written) {
        SCOPED_TRACE("\"" + w.text.toStdString() + "\"");
        expectWhereLaidOut(w, lineOf(document, w));
        nameFound = nameFound || w.text == QStringLiteral("FORLÌ");
    }
    EXPECT_TRUE(nameFound);
}

} // namespace
