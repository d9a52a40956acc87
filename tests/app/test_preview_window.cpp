// The preview window and the preview operation, on a statement filled from a small data file.
#include "app/preview/preview_operation.h"
#include "app/preview/preview_window.h"
#include "document/report_file.h"
#include "preview_test_support.h"

#include "app/preview/proposed_pdf_path.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace monit12;

namespace {

// The sheetStatus label text, e.g. "Foglio 1 di 2".
QString statusOf(const PreviewWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("sheetStatus"))->text();
}

// A window showing the complete statement, as the preview operation leaves it.
struct OpenPreview
{
    FilledStatement statement;
    // Built from statement.composite(), so statement must stay declared first.
    PreviewWindow window { statement.composite(), previewFonts() };

    OpenPreview()
    {
        window.open();
        window.setComplete(layOutSheets(statement.composite()));
    }
};

// Goes through window.print(), so the same confirmations apply as for the user. from 0 selects all
// pages; otherwise from..to is a 1-based range, e.g. 2, 2 for sheet two only.
void printToPdf(PreviewWindow &window, const QString &path, int from, int to)
{
    QPrinter &printer = window.printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(from == 0 ? QPrinter::AllPages : QPrinter::PageRange);
    printer.setFromTo(from, to);
    window.print();
}

QString pdfText(const QString &path)
{
    // pdftotext writes to stdout with "-", and -layout keeps the text in its columns.
    return QString::fromUtf8(toolOutput(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path, QStringLiteral("-") }));
}

// The PDF's first page as a grey image at 50 dpi.
QImage pdfPageImage(const QString &path)
{
    // -f 1 -l 1 renders only page one; -gray gives a PGM, which QImage reads from memory.
    const QByteArray pgm = toolOutput(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-gray"), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), path });
    return QImage::fromData(pgm, "PGM");
}

// Pixels whose grey levels differ by more than a quarter of the scale.
int clearlyDifferentPixels(const QImage &a, const QImage &b)
{
    // Images of different sizes count as different in every pixel of a.
    if (a.size() != b.size())
        return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
    return different;
}

QString pdfInfo(const QString &path)
{
    return QString::fromUtf8(toolOutput(QStringLiteral("pdfinfo"), { path }));
}

QString labelText(const PreviewWindow &window, const char *name)
{
    return window.findChild<QLabel *>(QLatin1String(name))->text();
}

// The statement as far as a reading that stopped at an amount got.
LaidOutDocument incompleteDocument(CompositeReport &composite)
{
    // The full two-sheet layout, marked as incomplete with a reading error.
    LaidOutDocument document = layOutSheets(composite);
    document.complete = false;
    document.error = "'         1,00X' is not a valid floating point value";
    return document;
}

} // namespace

TEST(PreviewWindow, OpensMaximisedAtPageWidthWithItsCaption)
{
    OpenPreview preview;
    const PreviewWindow &window = preview.window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Report Preview : "));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    // The platform may add a frame around it; the sheet area itself takes the whole screen.
    EXPECT_EQ(window.geometry().size(), window.screen()->availableGeometry().size());
    // The window opens in fit-to-width mode, with its button pressed and the other mode's
    // released.
    EXPECT_EQ(previewView(window)->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_TRUE(previewActions(window).zoomToWidth->isChecked());
    EXPECT_FALSE(previewActions(window).zoomToFit->isChecked());
    EXPECT_EQ(previewView(window)->pageCount(), 2);
    EXPECT_EQ(statusOf(window), QStringLiteral("Foglio 1 di 2"));
}

// Each mode command checks its own button; a free zoom checks none.
TEST(PreviewWindow, ZoomCommandsSetTheModeAndItsPressedButton)
{
    OpenPreview preview;
    const PreviewActions &a = previewActions(preview.window);
    QPrintPreviewWidget *view = previewView(preview.window);
    a.zoomToFit->trigger();
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitInView);
    EXPECT_TRUE(a.zoomToFit->isChecked());
    EXPECT_FALSE(a.zoomToWidth->isChecked());
    a.actualSize->trigger();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
    EXPECT_TRUE(a.actualSize->isChecked());
    a.zoomIn->trigger();
    EXPECT_GT(view->zoomFactor(), 1.0);
    // A free zoom leaves no mode button pressed.
    EXPECT_FALSE(
        a.actualSize->isChecked() || a.zoomToFit->isChecked() || a.zoomToWidth->isChecked());
    a.zoomToWidth->trigger();
    EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
    EXPECT_TRUE(a.zoomToWidth->isChecked());

    const qreal atWidth = view->zoomFactor();
    QWidget *viewport = view->findChild<QGraphicsView *>()->viewport();
    const QPointF at(50, 50);
    // One wheel notch (120) with Ctrl zooms in past the width zoom and drops the width mode.
    QWheelEvent ctrlWheel(at, viewport->mapToGlobal(at), {}, { 0, 120 }, Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &ctrlWheel);
    EXPECT_GT(view->zoomFactor(), atWidth);
    EXPECT_FALSE(a.zoomToWidth->isChecked());
}

// Until setComplete, the window refuses to close, emits no closed signal, and keeps print and load
// disabled.
TEST(PreviewWindow, CloseRefusedAndPrintLoadDisabledUntilComplete)
{
    FilledStatement statement;
    PreviewWindow window(statement.composite(), previewFonts());
    int closedSignals = 0;
    QObject::connect(&window, &PreviewWindow::closed, [&] { ++closedSignals; });
    window.open();
    const LaidOutDocument document = layOutSheets(statement.composite());
    // Only the first sheet so far, so the status counts 1 of 1.
    window.addSheet(document.sheets[0]);

    // close() returns false when the close is refused.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closedSignals, 0);
    EXPECT_FALSE(previewActions(window).print->isEnabled());
    EXPECT_FALSE(previewActions(window).load->isEnabled());
    EXPECT_EQ(statusOf(window), QStringLiteral("Foglio 1 di 1"));

    window.setComplete(document);
    EXPECT_TRUE(previewActions(window).print->isEnabled());
    EXPECT_TRUE(previewActions(window).load->isEnabled());
    EXPECT_EQ(statusOf(window), QStringLiteral("Foglio 1 di 2"));
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    // closed is emitted once, on the first close that is accepted.
    EXPECT_EQ(closedSignals, 1);
}

TEST(PreviewWindow, GoToSheetOutsideTheRangeShowsSheetOne)
{
    OpenPreview preview;
    PreviewWindow &window = preview.window;
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("sheetField"));
    const struct
    {
        const char *typed;
        int shown;
    } cases[] = {
        { "2", 2 },
        { "3", 1 },
        { "2", 2 },
        { "0", 1 },
        { "2", 2 },
        { "-1", 1 },
        { "2", 2 },
        { "due", 1 },
        { "2", 2 },
        { "", 1 },
    };
    for (const auto &c : cases) {
        // Sets the text and emits returnPressed directly, without keyboard focus, unlike the
        // status test that types.
        field->setText(QString::fromUtf8(c.typed));
        emit field->returnPressed();
        EXPECT_EQ(window.currentSheet(), c.shown) << "typed '" << c.typed << "'";
        EXPECT_EQ(statusOf(window), QStringLiteral("Foglio %1 di 2").arg(c.shown))
            << "typed '" << c.typed << "'";
    }
}

TEST(PreviewWindow, SheetCommandsMoveAndStopAtTheEnds)
{
    OpenPreview preview;
    PreviewWindow &window = preview.window;
    const PreviewActions &a = previewActions(window);
    // On sheet one the first and previous commands are disabled; on the last sheet, next and last
    // are.
    EXPECT_FALSE(a.firstSheet->isEnabled());
    EXPECT_FALSE(a.previousSheet->isEnabled());
    a.nextSheet->trigger();
    EXPECT_EQ(window.currentSheet(), 2);
    EXPECT_FALSE(a.nextSheet->isEnabled());
    EXPECT_FALSE(a.lastSheet->isEnabled());
    a.previousSheet->trigger();
    EXPECT_EQ(window.currentSheet(), 1);
    a.lastSheet->trigger();
    EXPECT_EQ(statusOf(window), QStringLiteral("Foglio 2 di 2"));
    a.firstSheet->trigger();
    EXPECT_EQ(statusOf(window), QStringLiteral("Foglio 1 di 2"));
}

TEST(PreviewWindow, SavedDocumentLoadsIntoAnotherWindowPixelForPixel)
{
    OpenPreview source;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prospetto.qrp"));
    ASSERT_EQ(saveThroughCommand(source.window, path), QStringList());
    const LaidOutDocument sourceDocument = layOutSheets(source.statement.composite());

    // A different municipality, so its sheets differ from the saved ones before the load.
    FilledStatement other("COMUNE DI ALTROVE");
    PreviewWindow window(other.composite(), previewFonts());
    window.open();
    const LaidOutDocument otherDocument = layOutSheets(other.composite());
    window.setComplete(otherDocument);
    // Makes sure the comparison after the load can fail.
    ASSERT_NE(sheetImage(otherDocument, 0), sheetImage(sourceDocument, 0));

    ASSERT_EQ(loadThroughCommand(window, path), QStringList());
    ASSERT_EQ(window.sheetCount(), 2);
    EXPECT_EQ(statusOf(window), QStringLiteral("Foglio 1 di 2"));
    const LaidOutDocument shown = shownDocument(window);
    for (int i = 0; i < 2; ++i) {
        const QImage expected = sheetImage(sourceDocument, std::size_t(i));
        // The sheet must carry ink, so two blank images cannot pass as equal.
        EXPECT_GT(inkPixels(expected), 1000);
        EXPECT_EQ(sheetImage(shown, std::size_t(i)), expected) << "sheet " << i + 1;
    }
}

TEST(PreviewWindow, BadFileIsReportedAndTheShownDocumentStays)
{
    OpenPreview preview;
    PreviewWindow &window = preview.window;
    const LaidOutDocument shown = shownDocument(window);
    const QImage before = sheetImage(shown, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rotto.qrp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first 1000 bytes of a valid report file, which the load reports as incomplete.
    file.write(QByteArray::fromStdString(encodeReportFile(shown)).left(1000));
    file.close();

    const auto hand = runFileCommand(previewActions(window).load, path);
    EXPECT_EQ(hand->titles, QStringList { QStringLiteral("monit12") });
    EXPECT_EQ(hand->boxes,
        QStringList { QStringLiteral("Il file di report %1 è incompleto.").arg(path) });
    ASSERT_EQ(window.sheetCount(), 2);
    // Sheet two is still the one shown before the failed load.
    EXPECT_EQ(sheetImage(shownDocument(window), 1), before);
}

TEST(PreviewWindow, PrintWithRangeTwoToTwoSendsSheetTwoOnly)
{
    OpenPreview preview;
    QTemporaryDir dir;
    const QString both = dir.filePath(QStringLiteral("both.pdf"));
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    // All pages, as the reference that page one's totals exist.
    printToPdf(preview.window, both, 0, 0);
    printToPdf(preview.window, second, 2, 2);

    EXPECT_TRUE(pdfInfo(both).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString info = pdfInfo(second);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << info.toStdString();
    // The single page is still A4.
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();
    // Page one's revenue totals are not on it; page two's verdict box is.
    const QString text = pdfText(second);
    EXPECT_FALSE(text.contains(QStringLiteral("Totale entrate correnti nette")));
    EXPECT_TRUE(text.contains(QStringLiteral("PATTO "))) << text.toStdString();
    EXPECT_TRUE(pdfText(both).contains(QStringLiteral("Totale entrate correnti nette")));
}

TEST(PreviewWindow, AfterALoadPrintPrintsTheLoadedSheets)
{
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("altrove.qrp"));
    {
        // The scope closes the first window before the second is made. setComplete is called again
        // after the caption change, so the saved sheets carry it.
        OpenPreview elsewhere;
        elsewhere.statement.form().setCaption(
            "QRComunedi", QStringLiteral("COMUNE DI ALTROVE").toStdU16String());
        elsewhere.window.setComplete(layOutSheets(elsewhere.statement.composite()));
        ASSERT_EQ(saveThroughCommand(elsewhere.window, saved), QStringList());
    }
    OpenPreview preview;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    printToPdf(preview.window, pdf, 0, 0);
    EXPECT_FALSE(pdfText(pdf).contains(QStringLiteral("ALTROVE")));

    ASSERT_EQ(loadThroughCommand(preview.window, saved), QStringList());
    // Prints only sheet one of the loaded document.
    printToPdf(preview.window, pdf, 1, 1);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("ALTROVE"))) << text.toStdString();
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

TEST(PreviewWindow, LoadedSheetsPrintWhereTheStatementPrints)
{
    OpenPreview preview;
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.pdf"));
    const QString fromFile = dir.filePath(QStringLiteral("from-file.pdf"));
    const QString saved = dir.filePath(QStringLiteral("saved.qrp"));
    // The same window prints before the save and after the load, so only the source of the sheets
    // differs.
    printToPdf(preview.window, fresh, 0, 0);
    ASSERT_EQ(saveThroughCommand(preview.window, saved), QStringList());
    ASSERT_EQ(loadThroughCommand(preview.window, saved), QStringList());
    printToPdf(preview.window, fromFile, 0, 0);

    const QImage expected = pdfPageImage(fresh);
    ASSERT_EQ(expected.size(), QSize(414, 585)); // 595 x 842 pt at 50 dpi, rounded up
    EXPECT_GT(inkPixels(expected), 10000);
    // The loaded sheets are the same laid-out sheets, drawn by the same code: not a pixel moves
    // (a printer margin added to them would move every line by several pixels).
    EXPECT_EQ(clearlyDifferentPixels(pdfPageImage(fromFile), expected), 0);
}

TEST(PreviewWindow, PrintWithoutPrinterOrFileSaysSo)
{
    // The test's own print scheduler, which has no queue: the machine's never count here.
    ASSERT_TRUE(printScheduler()) << printSchedulerProblem().toStdString();
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty());
    OpenPreview preview;
    // The window starts with PDF output and no file name, as when no printer exists.
    ASSERT_EQ(preview.window.printer().outputFormat(), QPrinter::PdfFormat);
    ASSERT_TRUE(preview.window.printer().outputFileName().isEmpty());
    const AnsweredBox box
        = answerNextMessageBox([&] { preview.window.print(); }, QStringLiteral("Annulla"));
    EXPECT_EQ(box.title, QStringLiteral("monit12"));
    EXPECT_EQ(box.text,
        QStringLiteral(
            "Nessuna stampante installata: il documento si può stampare solo su un file PDF."));
    EXPECT_TRUE(preview.window.printer().outputFileName().isEmpty());
}

TEST(PreviewWindow, WithoutPrinterPrintGoesToThePdfFileOfThePrintDialog)
{
    // The test's own print scheduler, which has no queue: the machine's never count here.
    ASSERT_TRUE(printScheduler()) << printSchedulerProblem().toStdString();
    ASSERT_TRUE(QPrinterInfo::availablePrinters().isEmpty());
    QTemporaryDir home;
    // HOME points to a temporary folder, so the default PDF lands there; it is restored after the
    // print.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    OpenPreview preview;
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            for (QAbstractButton *button : box->buttons())
                if (button->text() == QStringLiteral("Stampa su file PDF..."))
                    button->click();
        } else if (auto *dialog = qobject_cast<QPrintDialog *>(modal)) {
            seen << dialog->windowTitle();
            dialog->accept();
        }
    });
    poll.start(10);
    preview.window.print();
    poll.stop();
    qputenv("HOME", oldHome);

    // The file the print dialog proposes in HOME.
    const QString pdf = QDir(home.path()).filePath(QStringLiteral("prospetto.pdf"));
    // First the no-printer box, then the print dialog with its own title.
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("Nessuna stampante installata: il documento si può stampare "
                                      "solo su un file PDF."),
            QStringLiteral("Imposta stampante") }));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
}

TEST(PreviewWindow, IncompleteStatementSaysWhyAndPrintsOrExportsOnlyWhenConfirmed)
{
    OpenPreview preview;
    PreviewWindow &window = preview.window;
    EXPECT_EQ(labelText(window, "completenessStatus"), QString());
    window.setComplete(incompleteDocument(preview.statement.composite()));
    EXPECT_EQ(labelText(window, "completenessStatus"),
        QStringLiteral(
            "Prospetto incompleto: '         1,00X' is not a valid floating point value."));
    EXPECT_EQ(labelText(window, "sheetStatus"), QStringLiteral("Foglio 1 di 2"));

    const QString question = QStringLiteral(
        "Il prospetto è incompleto: '         1,00X' is not a valid floating point value.\n\nLe "
        "voci che il file non ha fornito mostrano i valori di esempio del modello.");
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    const QString exported = dir.filePath(QStringLiteral("exported.pdf"));
    struct Case
    {
        const char *button;
        bool done;
    };
    // Annulla writes nothing; "Stampa comunque" prints despite the incomplete statement.
    for (const Case c : { Case { "Annulla", false }, Case { "Stampa comunque", true } }) {
        // No file path is needed here, because printToPdf sets the output file itself.
        DialogHand hand(QString::fromUtf8(c.button), {});
        printToPdf(window, printed, 0, 0);
        EXPECT_EQ(hand.boxes, QStringList { question }) << c.button;
        EXPECT_EQ(QFile::exists(printed), c.done) << c.button;
    }
    // Same for export, where the file dialog gets exported.
    for (const Case c : { Case { "Annulla", false }, Case { "Esporta comunque", true } }) {
        DialogHand hand(QString::fromUtf8(c.button), exported);
        previewActions(window).exportPdf->trigger();
        EXPECT_EQ(hand.boxes, QStringList { question }) << c.button;
        EXPECT_EQ(QFile::exists(exported), c.done) << c.button;
    }
    // The file exported anyway has both sheets.
    EXPECT_TRUE(pdfInfo(exported).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));

    // A report file keeps the incompleteness: shown again, it says so and asks again.
    const QString saved = dir.filePath(QStringLiteral("incompleto.qrp"));
    ASSERT_EQ(saveThroughCommand(window, saved), QStringList());
    OpenPreview other;
    ASSERT_EQ(loadThroughCommand(other.window, saved), QStringList());
    EXPECT_EQ(
        labelText(other.window, "completenessStatus"), labelText(window, "completenessStatus"));
    DialogHand hand(QStringLiteral("Annulla"), {});
    previewActions(other.window).print->trigger();
    EXPECT_EQ(hand.boxes, QStringList { question });
}

TEST(PreviewWindow, ExportProposesTheMunicipalityAndYearAndWritesTheShownStatement)
{
    OpenPreview preview;
    PreviewWindow &window = preview.window;
    QTemporaryDir dir;
    // The data file's folder, municipality and year make the proposed name; the PDF title is a
    // separate setting.
    window.setProposedPdfPath(proposedPdfPath(dir.filePath(QStringLiteral("KESTRAVO.TXT")),
        QStringLiteral("COMUNE DI CANTÙ"), QStringLiteral("2012")));
    window.setPdfTitle(QStringLiteral("MONIT/12 2012 - COMUNE DI PROVA"));
    const QString chosen = dir.filePath(QStringLiteral("scelto.pdf"));
    {
        // A complete statement asks nothing before the file dialog.
        DialogHand hand(QStringLiteral("OK"), chosen);
        previewActions(window).exportPdf->trigger();
        EXPECT_EQ(hand.boxes, QStringList());
        EXPECT_EQ(hand.proposed, dir.filePath(QStringLiteral("COMUNE DI CANTÙ 2012.pdf")));
    }
    const QString info = pdfInfo(chosen);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.toStdString();
    // Export writes A4 at exact point size, unlike the print path's "595 x 842".
    EXPECT_TRUE(info.contains(QStringLiteral("595.276 x 841.89 pts (A4)"))) << info.toStdString();
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Title:\\s+MONIT/12 2012 - COMUNE DI PROVA\\n"))))
        << info.toStdString();
    EXPECT_TRUE(pdfText(chosen).contains(QStringLiteral("COMUNE DI PROVA")));
    EXPECT_EQ(labelText(window, "outcomeStatus"),
        QStringLiteral("Prospetto esportato in %1.").arg(chosen));

    // A folder that does not exist: the error names the file, and nothing is left behind.
    const QString nowhere = dir.filePath(QStringLiteral("manca/prospetto.pdf"));
    // The folder manca does not exist, so writing fails.
    const auto hand = runFileCommand(previewActions(window).exportPdf, nowhere);
    ASSERT_EQ(hand->boxes.size(), 1);
    EXPECT_EQ(hand->titles, QStringList { QStringLiteral("monit12") });
    EXPECT_TRUE(hand->boxes[0].startsWith(QStringLiteral("Impossibile scrivere %1: ").arg(nowhere)))
        << hand->boxes[0].toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
    // The failed export leaves the outcome shown as it was.
    EXPECT_EQ(labelText(window, "outcomeStatus"),
        QStringLiteral("Prospetto esportato in %1.").arg(chosen));
}

TEST(PdfExport, ProposedNameIsMunicipalityAndYearBesideTheDataFile)
{
    const struct
    {
        // Spaces are trimmed and collapsed, "/" becomes "-", and an empty or ".." name falls back
        // to prospetto.pdf, always in the data file's folder.
        const char *municipality, *year, *name;
    } cases[] = {
        { "COMUNE DI CANTÙ", "2012", "COMUNE DI CANTÙ 2012.pdf" },
        { "  COMUNE  DI PROVA ", " 201", "COMUNE DI PROVA 201.pdf" },
        { "S. GIORGIO A/B", "2012", "S. GIORGIO A-B 2012.pdf" },
        { "", "", "prospetto.pdf" },
        { "..", "", "prospetto.pdf" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(proposedPdfPath(QStringLiteral("/dati/comuni/KESTRAVO.TXT"),
                      QString::fromUtf8(c.municipality), QString::fromUtf8(c.year)),
            QStringLiteral("/dati/comuni/") + QString::fromUtf8(c.name))
            << c.municipality;
}

// previewComposite blocks until the window closes, so the poll does all the checks from inside it.
TEST(PreviewOperation, ShowsTwoSheetsWaitsForTheCloseAndCallsTheHandlerTwice)
{
    FilledStatement statement;
    TFStampa &form = statement.form();
    int handlerCalls = 0;
    // The handler adds the form's two reports each time it is called.
    statement.composite().setAddReportsHandler([&](CompositeReport &composite) {
        ++handlerCalls;
        composite.addReport(&form.QuickRep1);
        composite.addReport(&form.QuickRep2);
    });
    struct Seen
    {
        QString title, status;
        bool maximised = false;
        int sheets = 0;
        int callsAfterPrint = 0;
        QString printedPages;
    } seen;
    QTemporaryDir dir;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        PreviewWindow *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<PreviewWindow *>(w); preview && preview->isVisible())
                window = preview;
        // Waits for a visible preview whose print is enabled, i.e. one already complete.
        if (!window || !previewActions(*window).print->isEnabled())
            return;
        poll.stop();
        seen.title = window->windowTitle();
        seen.status = statusOf(*window);
        seen.maximised = window->windowState() & Qt::WindowMaximized;
        seen.sheets = window->sheetCount();
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        printToPdf(*window, pdf, 0, 0);
        seen.callsAfterPrint = handlerCalls;
        seen.printedPages = pdfInfo(pdf);
        // Closing ends previewComposite, so the checks below see the filled seen.
        previewActions(*window).close->trigger();
    });
    poll.start(10);
    previewComposite(statement.composite(), previewFonts());

    EXPECT_EQ(seen.title, QStringLiteral("Report Preview : "));
    EXPECT_EQ(seen.status, QStringLiteral("Foglio 1 di 2"));
    EXPECT_TRUE(seen.maximised);
    EXPECT_EQ(seen.sheets, 2);
    EXPECT_EQ(seen.callsAfterPrint, 4); // twice for the preview, twice for the print
    EXPECT_TRUE(seen.printedPages.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // Four handler calls still leave two members, so the list does not grow across calls.
    EXPECT_EQ(statement.composite().reports().size(), 2u);
}

// A handler that adds nothing runs once, and no window is shown or left open.
TEST(PreviewOperation, EmptyMemberListShowsNothing)
{
    CompositeReport composite;
    int handlerCalls = 0;
    composite.setAddReportsHandler([&](CompositeReport &) { ++handlerCalls; });
    previewComposite(composite, previewFonts());
    // Called exactly once, even though it adds no reports.
    EXPECT_EQ(handlerCalls, 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<PreviewWindow *>(w)) << "a preview window was left behind";
}
