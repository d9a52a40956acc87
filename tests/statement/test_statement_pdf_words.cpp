// The statement's PDF as a reader's tools see it: every word where it was before the sheets were
// laid out once and painted from that layout (fixtures/sample-pdf-words.tsv, pdftotext -bbox).
#include "test_statement_support.h"

#include "statement/statement_document.h"
#include "statement/statement_export.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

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
    pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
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

TEST(StatementPdfWords, EveryWordWhereItWas)
{
    // The kept words come from a run without regional settings: full stop, no grouping.
    FilledForm filled(sampleFileBytes(), Separators {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    writeStatementPdf(layOutStatement(filled.form(), fonts()), pdf);
    const std::vector<Word> kept = keptWords();
    const std::vector<Word> written = wordsOf(pdf);
    ASSERT_EQ(written.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Word &k = kept[i];
        const Word &w = written[i];
        SCOPED_TRACE("word " + std::to_string(i) + " \"" + k.text.toStdString() + "\"");
        EXPECT_EQ(w.sheet, k.sheet);
        EXPECT_EQ(w.text, k.text);
        EXPECT_NEAR(w.xMin, k.xMin, kTolerancePt);
        EXPECT_NEAR(w.yMin, k.yMin, kTolerancePt);
        EXPECT_NEAR(w.xMax, k.xMax, kTolerancePt);
        EXPECT_NEAR(w.yMax, k.yMax, kTolerancePt);
    }
}

} // namespace
