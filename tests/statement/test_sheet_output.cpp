/*
 * Builds a small two-page composite report in memory, lays it out with the test fonts, paints it
 * to PDF through QPdfWriter, through QPrinter, or through a bare painter with the sheet transform,
 * and reads the result back with the external pdfinfo, pdftotext and pdffonts tools. TwoPages
 * supplies the reports, writePdf chains layout and painting, and run, wordLeftMm and pageCount
 * parse the tools' output. The tests check the page count, extractable text including non-ASCII
 * characters, word positions measured from the paper's edge whatever margins the device keeps,
 * embedded fonts, page ranges and the per-sheet completion callback.
 */
#include "engine_test_support.h"

#include "painting/document_pages.h"
#include "painting/sheet_painter.h"
#include "painting/sheet_transform.h"
#include "statement/composite_report.h"
#include "statement/label_layout.h"
#include "statement/statement_document.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace monit12;

namespace {

// Holds accented letters, a degree sign and a typographic apostrophe; finding the whole phrase in
// pdftotext's output shows these glyphs map back to the same characters.
const QString kAccents = QStringLiteral("Città però è 1° l’anno");

// Two one-band pages; the second begins its own sheet, as the statement's page two does.
struct TwoPages
{
    // Page one: one framed band, height 100, with three labels, the last one bold.
    Report one;
    Report two;
    // Declared last, so it is destroyed before the two reports its handler adds.
    CompositeReport composite;

    TwoPages()
    {
        one.bands.resize(1);
        Band &first = one.bands[0];
        first.name = "TitleBand1";
        first.height = 100;
        first.frame = { true, true, true, true };
        // The left offset of 20 is why the position tests expect 30 mm: the band's 10.0 mm from
        // the paper edge plus 20.
        addLabel(first, makeLabel("Accertamenti", { 20, 5, 17.2, 4.3 }));
        addLabel(first, makeLabel(kAccents, { 20, 15, 50, 4.3 }));
        // A bold label makes the PDF use a second face, which PdfEmbedsTheLiberationFiles looks
        // for as LiberationSans-Bold.
        TextLabel bold = makeLabel("Totale", { 20, 25, 10, 4.3 });
        bold.font.bold = true;
        addLabel(first, bold);

        two.bands.resize(1);
        Band &second = two.bands[0];
        second.name = "TitleBand2";
        second.height = 276.9;
        addLabel(second, makeLabel("Risultato", { 40, 30, 20, 4.3 }));
        // The new page is requested just before band two prints, which is what puts "Risultato" on
        // sheet two in every test.
        second.beforePrint = [this](Band &, bool &) { composite.newPage(two); };

        // The order of the addReport calls is the order of the pages.
        composite.setAddReportsHandler([this](CompositeReport &c) {
            c.addReport(&one);
            c.addReport(&two);
        });
    }
    // Both lambdas capture this, so a copy would still refer to the original's reports and
    // composite.
    TwoPages(const TwoPages &) = delete;
    TwoPages &operator=(const TwoPages &) = delete;

    static void addLabel(Band &band, TextLabel label)
    {
        // The label is given its own caption again through setCaption, with the band's width and
        // the test fonts, before it is moved into the band.
        setCaption(label, label.caption, band.width, testFonts());
        band.elements.push_back(labelElement(std::move(label)));
    }
};

// Runs a tool found on PATH and returns its standard output; a start failure, timeout or non-zero
// exit is only a non-fatal failure, so callers go on with empty or partial text.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.errorString().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Left edge of the first occurrence of a word on a page, in millimetres from the paper's edge.
double wordLeftMm(const QString &pdf, int page, const QString &word)
{
    // -bbox prints each word with its box in PDF points; -f and -l keep the output to the one
    // page.
    const QString html = run("pdftotext",
        { "-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-" });
    // Matches only a word element whose text is exactly the escaped word, and captures its left
    // edge.
    const QRegularExpression re(
        "<word xMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word) + "</word>");
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch()) {
        ADD_FAILURE() << word.toStdString() << " not found on page " << page;
        // The -1 also makes the caller's EXPECT_NEAR fail.
        return -1;
    }
    // Points to millimetres: 72 points per inch, 25.4 mm per inch; 85.04 pt gives 85.04 × 25.4 /
    // 72 ≈ 30.0 mm.
    return m.captured(1).toDouble() * 25.4 / 72;
}

int pageCount(const QString &pdf)
{
    const QRegularExpression re("Pages:\\s+(\\d+)");
    // With no "Pages:" line the capture is empty and toInt gives 0.
    return re.match(run("pdfinfo", { pdf })).captured(1).toInt();
}

// Returns the path so a test can hand the written file straight to the tools; with the default
// range both sheets are written, as the first test's page count shows.
QString writePdf(const QString &path, SheetRange range = {})
{
    TwoPages pages;
    QPdfWriter writer(path);
    paintDocumentPages(writer, layOutComposite(pages.composite, testFonts()), range);
    return path;
}

class SheetOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        testFonts();
        // A temporary directory that could not be made aborts the test before its body runs.
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const char *name) const { return m_dir.filePath(name); }

private:
    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_F(SheetOutput, PdfHasTwoPagesOfRealTextAtPaperPositions)
{
    const QString pdf = writePdf(path("direct.pdf"));
    EXPECT_EQ(pageCount(pdf), 2);
    // -layout keeps each line's words with their spaces, so kAccents can be found as one phrase.
    const QString text = run("pdftotext", { "-layout", pdf, "-" });
    EXPECT_TRUE(text.contains("Accertamenti"));
    EXPECT_TRUE(text.contains(kAccents)) << text.toStdString();
    // Band at 10.0 mm from the paper's left edge, label 20 mm into it; page two's band 10.0 + 40.
    EXPECT_NEAR(wordLeftMm(pdf, 1, "Accertamenti"), 30.0, 0.05);
    EXPECT_NEAR(wordLeftMm(pdf, 2, "Risultato"), 50.0, 0.05);
}

TEST_F(SheetOutput, PdfEmbedsTheLiberationFiles)
{
    const QString fonts = run("pdffonts", { writePdf(path("fonts.pdf")) });
    // Columns: name, type, encoding, embedded ...
    for (const char *name : { "LiberationSans", "LiberationSans-Bold" }) {
        const QRegularExpression row(
            QStringLiteral("^%1\\s+\\S+.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s").arg(name),
            QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = row.match(fonts);
        ASSERT_TRUE(m.hasMatch()) << name << " missing in\n" << fonts.toStdString();
        EXPECT_EQ(m.captured(1), "yes") << name << " not embedded";
    }
}

TEST_F(SheetOutput, PageRangeSendsOnlyTheSheetsInIt)
{
    // {2, 2} selects the second sheet alone: a one-page PDF holding only page two's word.
    const QString pdf = writePdf(path("range.pdf"), SheetRange { 2, 2 });
    EXPECT_EQ(pageCount(pdf), 1);
    const QString text = run("pdftotext", { pdf, "-" });
    EXPECT_TRUE(text.contains("Risultato"));
    EXPECT_FALSE(text.contains("Accertamenti"));
}

TEST_F(SheetOutput, EachSheetIsReportedCompleteAsItIsLaidOut)
{
    TwoPages pages;
    std::vector<std::size_t> elementsWhenComplete;
    const LaidOutDocument document = layOutComposite(
        pages.composite, testFonts(), [&](int sheet, const LaidOutSheet &laidOut) {
            // Each call's sheet index must equal the number of earlier calls, so sheets are
            // reported from 0 upward with no gap or repeat.
            EXPECT_EQ(sheet, int(elementsWhenComplete.size()));
            elementsWhenComplete.push_back(laidOut.elements.size());
        });
    ASSERT_EQ(document.sheets.size(), 2u);
    // Reported once each, in order, with everything the sheet holds.
    EXPECT_EQ(elementsWhenComplete,
        (std::vector<std::size_t> {
            document.sheets[0].elements.size(), document.sheets[1].elements.size() }));
}

// A device that paints inside margins (a printer not in full-page mode) gets them back.
TEST_F(SheetOutput, SheetOnAMarginedDeviceCountsFromThePaperEdge)
{
    TwoPages pages;
    const LaidOutDocument document = layOutComposite(pages.composite, testFonts());
    const QString pdf = path("margined.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // Margins of 25 mm left and 15 mm top; the expected 30 mm shows applySheetTransform takes
        // them back out.
        writer.setPageMargins(QMarginsF(25, 15, 25, 15), QPageLayout::Millimeter);
        QPainter painter(&writer);
        // The transform must be set before paintSheet; the inner block then destroys the painter
        // and the writer before the file is read back.
        applySheetTransform(painter);
        paintSheet(painter, document.sheets.at(0));
    }
    EXPECT_NEAR(wordLeftMm(pdf, 1, "Accertamenti"), 30.0, 0.05);
    EXPECT_TRUE(run("pdftotext", { pdf, "-" }).contains(kAccents));
}

// A printer's default margins would shift everything; the sink paints from the paper's edge.
TEST_F(SheetOutput, PrinterPaintsFromThePaperEdge)
{
    const QString pdf = path("printer.pdf");
    {
        TwoPages pages;
        // A QPrinter is not in full-page mode by default, so its own margins apply unless the
        // painting takes them out.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        paintDocumentPages(printer, layOutComposite(pages.composite, testFonts()));
    }
    EXPECT_EQ(pageCount(pdf), 2);
    EXPECT_NEAR(wordLeftMm(pdf, 1, "Accertamenti"), 30.0, 0.05);
}

TEST_F(SheetOutput, SheetOnAPrinterWithItsMarginsCountsFromThePaperEdge)
{
    TwoPages pages;
    const LaidOutDocument document = layOutComposite(pages.composite, testFonts());
    const QString pdf = path("printer-margins.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Guards the test's premise: without margins it would prove nothing.
        ASSERT_FALSE(printer.fullPage());
        QPainter painter(&printer);
        applySheetTransform(painter);
        // Sheet index 1 is page two of the document, painted alone as page 1 of this PDF; its band
        // is at 10.0 + 40, hence 50 mm.
        paintSheet(painter, document.sheets.at(1));
    }
    EXPECT_NEAR(wordLeftMm(pdf, 1, "Risultato"), 50.0, 0.05);
}

} // namespace
