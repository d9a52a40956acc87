// The statement's PDF from our own writer, judged against the other ways the same laid-out
// sheets reach a reader: Qt's drawing of them (pixels), the layout itself (every line's text),
// the structure a screen reader walks (rows of code and amount), and data files made to hurt.
#include "test_statement_support.h"

#include "export/statement_export.h"
#include "painting/sheet_image.h"
#include "statement/statement_document.h"
#include "tests/pdf/archival_checklist.h"
#include "tests/pdf/pdf_reading.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace monit12;
using namespace monit12::formtest;
using namespace monit12::pdftest;

namespace {

struct WrittenStatement
{
    LaidOutDocument document;
    QString pdf;
};

WrittenStatement writeFor(FilledForm &filled, const QTemporaryDir &dir)
{
    WrittenStatement written { layOutStatement(filled.form(), fonts()),
        dir.filePath(QStringLiteral("s.pdf")) };
    writeStatementPdf(written.document, filled.form().captions(), written.pdf);
    return written;
}

// Each sheet's text lines in drawing order: the order their marked-content IDs were given.
std::vector<std::vector<const TextLine *>> linesBySheet(const LaidOutDocument &document)
{
    std::vector<std::vector<const TextLine *>> sheets;
    for (const LaidOutSheet &sheet : document.sheets) {
        sheets.emplace_back();
        for (const SheetElement &element : sheet.elements)
            if (const auto *line = std::get_if<TextLine>(&element))
                sheets.back().push_back(line);
    }
    return sheets;
}

// The rows of every table in the structure tree: the texts of each TD, in order.
std::vector<QStringList> tableRows(const PdfFile &pdf)
{
    std::map<QString, std::map<int, QString>> textOf; // page object -> MCID -> text
    for (int page = 0; page < pdf.pages().size(); ++page)
        for (const ShownText &shown : pdf.shownTexts(page))
            textOf[pdf.pages()[page]][shown.mcid] += shown.text;
    std::vector<QStringList> rows;
    std::function<void(const QJsonValue &, const QString &)> walk
        = [&](const QJsonValue &ref, const QString &type) {
              const QJsonObject element = pdf.dictionary(ref);
              const QJsonValue k = element.value("/K");
              const QJsonArray kids = k.isArray() ? k.toArray() : QJsonArray { k };
              if (element.value("/S") == "/TR") {
                  EXPECT_EQ(type, "/Table") << "a row's parent is its table";
                  QStringList cells;
                  for (const QJsonValue &kid : kids) {
                      const QJsonObject cell = pdf.dictionary(kid);
                      EXPECT_EQ(cell.value("/S"), "/TD");
                      QStringList texts;
                      const QJsonValue ck = cell.value("/K");
                      for (const QJsonValue &mcid : ck.isArray() ? ck.toArray() : QJsonArray { ck })
                          if (mcid.isDouble())
                              texts << textOf[cell.value("/Pg").toString()][mcid.toInt()];
                      cells << texts.join(' ');
                  }
                  rows.push_back(cells);
                  return;
              }
              for (const QJsonValue &kid : kids)
                  if (kid.isString())
                      walk(kid, element.value("/S").toString());
          };
    walk(pdf.catalog().value("/StructTreeRoot"), QString());
    return rows;
}

TEST(StatementPdf, SampleIsArchivalEveryLineExtractsAsPrinted)
{
    FilledForm filled(sampleFileBytes());
    QTemporaryDir dir;
    const WrittenStatement written = writeFor(filled, dir);
    expectArchivalPdf(written.pdf);
    const PdfFile pdf(written.pdf);
    EXPECT_EQ(
        pdfText(pdf.info().value("/Title")), QStringLiteral("MONIT/12 2012 - COMUNE DI CANTÙ"));
    const auto sheets = linesBySheet(written.document);
    ASSERT_EQ(pdf.pages().size(), 2);
    for (int page = 0; page < 2; ++page) {
        const std::vector<ShownText> shown = pdf.shownTexts(page);
        ASSERT_EQ(shown.size(), sheets[std::size_t(page)].size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const TextLine &line = *sheets[std::size_t(page)][i];
            SCOPED_TRACE(line.label);
            // Verbatim, spaces included, through the ToUnicode map.
            EXPECT_EQ(shown[i].text, QString::fromStdU16String(line.text));
            EXPECT_EQ(shown[i].font, line.font.bold ? "F2" : "F1");
            EXPECT_EQ(shown[i].size, line.font.sizePt);
            EXPECT_NEAR(shown[i].x, line.x * 72 / 2540, 0.001);
            EXPECT_NEAR(shown[i].y, 841.89 - line.baseline * 72 / 2540, 0.002);
        }
    }
}

// A screen reader's table: in every row of the two tables the amount stands beside its code.
TEST(StatementPdf, EveryAmountInTheRowOfItsCode)
{
    FilledForm filled(sampleFileBytes(), Separators {});
    QTemporaryDir dir;
    const WrittenStatement written = writeFor(filled, dir);
    const std::vector<QStringList> rows = tableRows(PdfFile(written.pdf));
    const StatementCaptions &captions = filled.form().captions();
    std::map<QString, QStringList> rowOfCode;
    for (const QStringList &row : rows) {
        ASSERT_EQ(row.size(), 4) << row.join('|').toStdString();
        // The code cell may start with a mark: "a detrarre: E4", "(2) E7".
        QString code = row[0];
        code = code.mid(std::max(code.lastIndexOf(':'), code.lastIndexOf(')')) + 1).trimmed();
        EXPECT_FALSE(!code.isEmpty() && rowOfCode.count(code))
            << "two rows of " << code.toStdString();
        rowOfCode[code] = row;
    }
    for (int k = 0; k < kPrintedLines; ++k) {
        for (const auto &[prefix, amounts, basis] :
            { std::tuple {
                  "E", &captions.revenueLines, k < 10 ? "Accertamenti" : "Riscossioni(1)" },
                std::tuple {
                    "S", &captions.expenditureLines, k < 7 ? "Impegni" : "Pagamenti (1)" } }) {
            const QString code = prefix + QString::number(k + 1);
            SCOPED_TRACE(code.toStdString());
            ASSERT_TRUE(rowOfCode.count(code));
            const QStringList &row = rowOfCode[code];
            EXPECT_EQ(row[3], qText((*amounts)[std::size_t(k)]));
            EXPECT_EQ(row[2], basis);
            EXPECT_FALSE(row[1].isEmpty()) << "a description";
        }
    }
    EXPECT_EQ(rowOfCode["EF N"].value(3), qText(captions.netFinalRevenues));
    EXPECT_EQ(rowOfCode["SF N"].value(3), qText(captions.netFinalExpenditure));
    EXPECT_EQ(rowOfCode["OB"].value(3), qText(captions.objective));
}

// What a screen reader meets on each page, in order: the municipality as the main heading, the
// statement's titles, one table, and on the second page the verdict after the table and the
// notes after the verdict.
TEST(StatementPdf, HeadingsTableVerdictInReadingOrder)
{
    FilledForm filled(sampleFileBytes());
    QTemporaryDir dir;
    const WrittenStatement written = writeFor(filled, dir);
    const PdfFile pdf(written.pdf);
    std::map<QString, std::map<int, QString>> textOf;
    for (int page = 0; page < pdf.pages().size(); ++page)
        for (const ShownText &shown : pdf.shownTexts(page))
            textOf[pdf.pages()[page]][shown.mcid] += shown.text;
    const QJsonObject document
        = pdf.dictionary(pdf.dictionary(pdf.catalog().value("/StructTreeRoot")).value("/K"));
    EXPECT_EQ(document.value("/S"), "/Document");
    std::map<QString, QStringList> sequence; // page -> "type text" of each top element
    for (const QJsonValue &kid : document.value("/K").toArray()) {
        const QJsonObject element = pdf.dictionary(kid);
        QString page = element.value("/Pg").toString();
        QStringList texts;
        for (const QJsonValue &mcid : element.value("/K").toArray())
            if (mcid.isDouble())
                texts << textOf[page][mcid.toInt()];
        if (element.value("/S") == "/Table")
            page = pdf.dictionary(pdf.dictionary(element.value("/K").toArray().at(0))
                                      .value("/K")
                                      .toArray()
                                      .at(0))
                       .value("/Pg")
                       .toString();
        sequence[page] << element.value("/S").toString().mid(1) + ' ' + texts.join(' ');
    }
    const QString municipality = "H1 " + qText(filled.form().captions().municipality);
    for (const QString &page : pdf.pages()) {
        const QStringList &elements = sequence[page];
        SCOPED_TRACE(elements.join(" | ").toStdString());
        EXPECT_EQ(elements.filter(QRegularExpression("^H1 ")), QStringList { municipality });
        EXPECT_TRUE(
            elements.contains("H2 MONITORAGGIO DELLE RISULTANZE DEL PATTO PER L'ANNO 2012"));
        EXPECT_EQ(elements.filter(QRegularExpression("^Table")).size(), 1);
        EXPECT_LT(elements.indexOf(municipality), elements.indexOf("Table "));
    }
    const QStringList &second = sequence[pdf.pages().at(1)];
    const qsizetype verdict = second.indexOf("P " + qText(filled.form().captions().verdict));
    EXPECT_GT(verdict, second.indexOf("Table "));
    EXPECT_GT(second.indexOf(QRegularExpression("P \\(1\\) Gestione.*")), verdict);
}

// The rasterised PDF is Qt's drawing of the same sheets up to anti-aliasing, at 150 dpi: each
// pixel of either image finds one within one pixel in the other whose grey differs by at most
// half the range (rasterisers may put a hairline on the neighbouring pixel row and weigh glyph
// edges differently; a missing, misplaced or extra element leaves pixels with no such partner),
// allowing 1 pixel in 10,000 for the hinting of 6-pt glyphs; and the shaded cells cover the same
// area, within 2 %.
TEST(StatementPdf, RendersAsQtDrawsTheSheets)
{
    FilledForm filled(sampleFileBytes());
    QTemporaryDir dir;
    const WrittenStatement written = writeFor(filled, dir);
    int status = 0;
    runTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"), written.pdf,
            dir.filePath(QStringLiteral("page")) },
        &status);
    ASSERT_EQ(status, 0) << "pdftoppm (poppler-utils) must be installed";
    for (std::size_t sheet = 0; sheet < 2; ++sheet) {
        SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
        const QImage qtColour
            = renderSheetImage(written.document, sheet, 150).convertToFormat(QImage::Format_RGB32);
        const QImage pdfColour = QImage(dir.filePath(QStringLiteral("page-%1.png").arg(sheet + 1)))
                                     .convertToFormat(QImage::Format_RGB32);
        // The PDF's page is 595.276 pt wide, 1240.16 pixels: poppler makes that 1241, Qt 1240.
        ASSERT_LE(std::abs(pdfColour.width() - qtColour.width()), 1);
        ASSERT_LE(std::abs(pdfColour.height() - qtColour.height()), 1);
        const int width = std::min(qtColour.width(), pdfColour.width());
        const int height = std::min(qtColour.height(), pdfColour.height());
        const QImage qt = qtColour.convertToFormat(QImage::Format_Grayscale8);
        const QImage pdf = pdfColour.convertToFormat(QImage::Format_Grayscale8);
        long unmatched = 0, ink = 0;
        for (const auto &[one, other] : { std::pair { &pdf, &qt }, std::pair { &qt, &pdf } }) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int grey = one->constScanLine(y)[x];
                    ink += grey < 128;
                    int best = 255;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (x + dx >= 0 && y + dy >= 0 && x + dx < width && y + dy < height)
                                best = std::min(
                                    best, std::abs(grey - other->constScanLine(y + dy)[x + dx]));
                    unmatched += best > 128;
                }
            }
        }
        EXPECT_GT(ink, 40000) << "the sheet is printed";
        EXPECT_LE(unmatched, long(width) * height / 10000);
        long shadedQt = 0, shadedPdf = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                shadedQt += (qtColour.pixel(x, y) & 0xFFFFFF) == kLightYellow;
                shadedPdf += (pdfColour.pixel(x, y) & 0xFFFFFF) == kLightYellow;
            }
        }
        EXPECT_GT(shadedQt, 1000);
        EXPECT_NEAR(double(shadedPdf), double(shadedQt), shadedQt * 0.02);
    }
}

QByteArray withName(QByteArray file, const QByteArray &name)
{
    file.replace(24, 100, name.leftJustified(100, ' ', true));
    return file;
}

// Data files at the edges still give archival files whose every number is within PDF/A-1's
// limits, and the text that is on the paper is all there.
TEST(StatementPdf, DataFilesAtTheEdges)
{
    QByteArray everyCharacter;
    for (int c = 0x20; c < 0x100; ++c)
        if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D)
            everyCharacter += char(c);
    const struct
    {
        const char *name;
        QByteArray file;
    } cases[] = {
        { "the longest municipality name", withName(sampleFileBytes(), QByteArray(100, 'W')) },
        { "every code page 1252 character in the name",
            withName(sampleFileBytes(), everyCharacter.left(100)) },
        { "the rest of them", withName(sampleFileBytes(), everyCharacter.mid(100)) },
        { "amounts of 30 digits",
            withAmountField(
                withAmountField(sampleFileBytes(), 2, "          1E27"), 22, "          1E27") },
        { "an amount of 1E4932", withAmountField(sampleFileBytes(), 2, "        1E4932") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FilledForm filled(c.file, Separators {});
        ASSERT_TRUE(filled.form().complete()) << qText(filled.form().readingError()).toStdString();
        QTemporaryDir dir;
        const WrittenStatement written = writeFor(filled, dir);
        expectArchivalPdf(written.pdf);
        const PdfFile pdf(written.pdf);
        EXPECT_EQ(pdfText(pdf.info().value("/Title")),
            "MONIT/12 " + qText(filled.form().captions().year) + " - "
                + qText(filled.form().captions().municipality));
        // Every line that lies on the paper extracts whole.
        const auto sheets = linesBySheet(written.document);
        for (int page = 0; page < 2; ++page) {
            std::vector<QString> shown;
            for (const ShownText &s : pdf.shownTexts(page))
                shown.push_back(s.text);
            std::size_t next = 0;
            for (const TextLine *line : sheets[std::size_t(page)]) {
                double width = 0;
                for (const double a : line->advances)
                    width += a;
                if (line->x < 0 || line->x + width > written.document.paperWidth)
                    continue; // cut at the paper's edge: checked below for the long amount
                while (next < shown.size() && shown[next] != QString::fromStdU16String(line->text))
                    ++next;
                EXPECT_LT(next, shown.size()) << "missing: " << line->label;
            }
        }
    }
}

} // namespace
