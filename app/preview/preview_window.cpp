/*
 * Shows a laid-out statement sheet by sheet in a Qt print-preview widget that repaints every sheet
 * from m_document each time it asks, and carries the commands that createPreviewActions builds.
 * Sheets arrive through addSheet while layout runs, then setComplete puts the finished document in
 * place; until then printing, saving, loading and exporting stay disabled and closing is refused.
 * The file commands then write m_document, and loading a report file replaces it and marks it
 * loaded, so that print draws it rather than laying the statement out again. updateState keeps
 * status, sheet field, paging buttons and zoom checks in step with the view after each change.
 */
#include "app/preview/preview_window.h"

#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/signing_key_dialog.h"
#include "app/dialogs/token_key_choices.h"
#include "app/preview/preview_folders.h"
#include "app/preview/print_job.h"
#include "app/preview/proposed_pdf_path.h"
#include "app/preview/statement_signing.h"
#include "app/preview/status_text.h"
#include "export/report_file_io.h"
#include "export/statement_export.h"
#include "painting/sheet_painter.h"
#include "painting/sheet_transform.h"
#include "statement/composite_report.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>

namespace monit12 {

namespace {

// The window's size when the user restores it from maximised, in pixels.
constexpr QSize kRestoredSize(500, 500);

// Shared by the save and load dialogs; the PDF filter by export and signing.
const QString kReportFilter = QStringLiteral("File di report (*.qrp)");
const QString kPdfFilter = QStringLiteral("File PDF (*.pdf)");

// The file the user chose to write, given `suffix` when typed without one; empty when cancelled.
QString askSavePath(QWidget *parent, const QString &caption, const QString &proposal,
    const QString &filter, const char *suffix)
{
    QString path = QFileDialog::getSaveFileName(parent, caption, proposal, filter);
    // A name typed without a suffix gets one: "prospetto" becomes "prospetto.pdf"; a name with any
    // suffix is kept as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".%1").arg(QLatin1String(suffix));
    return path;
}

} // namespace

PreviewWindow::PreviewWindow(CompositeReport &composite, const TextMetrics &fonts, QWidget *parent)
    : QMainWindow(parent)
    // No printer to look up: the print system is asked only when the user prints.
    , m_previewPrinter(QPrinterInfo(), QPrinter::HighResolution)
    , m_printing(composite, fonts)
    , m_pdfPath(QDir(documentsFolder()).filePath(QStringLiteral("prospetto.pdf")))
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Report Preview : "));
    // No menu that could hide the toolbar.
    setContextMenuPolicy(Qt::NoContextMenu);
    // The on-screen sheets never go to a print server: PDF metrics at 1200 dpi.
    preparePrinter(m_previewPrinter);

    // The widget paints on m_previewPrinter, never on the printer used for printing.
    m_view = new QPrintPreviewWidget(&m_previewPrinter, this);
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    setCentralWidget(m_view);
    // Wheel events reach the graphics view's viewport, so the filter goes there to catch
    // Ctrl+wheel before the view scrolls.
    if (auto *graphics = m_view->findChild<QGraphicsView *>())
        graphics->viewport()->installEventFilter(this);

    m_actions = createPreviewActions(this);
    buildToolBar();
    // Left to right: sheet position, completeness warning, then the outcome stretching over the
    // rest; the print range sits at the right as a permanent widget.
    m_status = statusLabel(this, "sheetStatus");
    statusBar()->addWidget(m_status);
    m_completeness = statusLabel(this, "completenessStatus");
    // Not to be overlooked: the sheets carry template placeholders where the reading stopped.
    m_completeness->setStyleSheet(QStringLiteral("QLabel { color: #b00000; font-weight: bold; }"));
    statusBar()->addWidget(m_completeness);
    m_outcome = statusLabel(this, "outcomeStatus");
    statusBar()->addWidget(m_outcome, 1);
    m_printRange = statusLabel(this, "printRangeStatus");
    statusBar()->addPermanentWidget(m_printRange);
    connectActions();
    // paintRequested comes with each updatePreview, which is how added sheets reach the screen.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintSheets);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &PreviewWindow::updateState);
    // Sets the first enabled states and an empty status before any sheet exists.
    updateState();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Anteprima"));
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    const PreviewActions &a = m_actions;
    bar->addActions({ a.zoomToFit, a.zoomToWidth, a.actualSize });
    bar->addSeparator();
    bar->addActions({ a.zoomOut, a.zoomIn });
    bar->addSeparator();
    bar->addActions({ a.firstSheet, a.previousSheet });
    m_sheetField = new QLineEdit(bar);
    m_sheetField->setObjectName(QStringLiteral("sheetField"));
    m_sheetField->setToolTip(a.goToSheet->toolTip());
    m_sheetField->setAlignment(Qt::AlignRight);
    // Four digits allow sheets up to 9999; the width fits five zeros plus 12 pixels of margin.
    m_sheetField->setMaxLength(4);
    m_sheetField->setFixedWidth(
        m_sheetField->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    bar->addWidget(m_sheetField);
    bar->addActions({ a.nextSheet, a.lastSheet });
    bar->addSeparator();
    bar->addActions({ a.printerSetup, a.print });
    bar->addSeparator();
    bar->addActions({ a.save, a.load, a.exportPdf, a.signPdf });
    bar->addSeparator();
    bar->addAction(a.close);
    // Not a button of its own: its shortcut puts the cursor in the sheet field.
    addAction(a.goToSheet);
}

void PreviewWindow::connectActions()
{
    const PreviewActions &a = m_actions;
    // Zooming from code does not always report a change of the preview.
    connect(a.zoomToFit, &QAction::triggered, this, [this] {
        m_view->fitInView();
        updateState();
    });
    connect(a.zoomToWidth, &QAction::triggered, this, [this] {
        m_view->fitToWidth();
        updateState();
    });
    connect(a.actualSize, &QAction::triggered, this, [this] {
        m_view->setZoomFactor(1.0);
        updateState();
    });
    connect(a.zoomIn, &QAction::triggered, this, [this] {
        m_view->zoomIn();
        updateState();
    });
    connect(a.zoomOut, &QAction::triggered, this, [this] {
        m_view->zoomOut();
        updateState();
    });
    connect(a.firstSheet, &QAction::triggered, this, [this] { goToSheet(1); });
    // Clamped here as well, though updateState disables the button on sheet 1.
    connect(a.previousSheet, &QAction::triggered, this,
        [this] { goToSheet(qMax(1, currentSheet() - 1)); });
    connect(a.nextSheet, &QAction::triggered, this,
        [this] { goToSheet(qMin(sheetCount(), currentSheet() + 1)); });
    connect(a.lastSheet, &QAction::triggered, this, [this] { goToSheet(sheetCount()); });
    connect(a.goToSheet, &QAction::triggered, this, [this] {
        m_sheetField->setFocus(Qt::ShortcutFocusReason);
        m_sheetField->selectAll();
    });
    connect(m_sheetField, &QLineEdit::returnPressed, this, [this] {
        // Anything that is not a sheet number, empty text included, shows sheet 1.
        const int typed = m_sheetField->text().trimmed().toInt();
        // Left first, so that the field then shows the sheet shown rather than what was typed.
        m_view->setFocus();
        // goToSheet sends anything out of range to sheet 1: "99" in a 5-sheet document shows sheet
        // 1.
        goToSheet(typed);
    });
    connect(a.printerSetup, &QAction::triggered, this, &PreviewWindow::printerSetup);
    connect(a.print, &QAction::triggered, this, &PreviewWindow::print);
    connect(a.save, &QAction::triggered, this, &PreviewWindow::saveAs);
    connect(a.load, &QAction::triggered, this, &PreviewWindow::loadFrom);
    connect(a.exportPdf, &QAction::triggered, this, &PreviewWindow::exportPdf);
    connect(a.signPdf, &QAction::triggered, this, &PreviewWindow::signPdf);
    connect(a.close, &QAction::triggered, this, &QWidget::close);
}

void PreviewWindow::open()
{
    // The restored size is set before the full-screen geometry and maximising override it, so
    // un-maximising has a small size to return to.
    resize(kRestoredSize);
    // Without a window manager a maximised state alone leaves the window at its restored size.
    if (QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // Focus leaves the sheet field, which updateState does not refresh while it has focus.
    m_view->setFocus();
}

void PreviewWindow::addSheet(const LaidOutSheet &sheet)
{
    // Each added sheet repaints them all, since paintSheets draws every sheet held so far.
    m_document.sheets.push_back(sheet);
    showDocument();
}

void PreviewWindow::setComplete(LaidOutDocument document, std::string errorPlace)
{
    // The sheets shown as they came are usually the document's: drawn once is enough.
    const bool shown = document.sheets == m_document.sheets;
    // Replaced wholesale, with the complete flag and error the caller set on it.
    m_document = std::move(document);
    m_errorPlace = std::move(errorPlace);
    // From here on closing, printing and the file commands are allowed.
    m_complete = true;
    if (shown)
        updateState();
    else
        showDocument();
    // Runs after the swap, so it reads the new document's complete flag.
    showCompleteness();
}

void PreviewWindow::showCompleteness()
{
    // The red label is empty for a complete statement; otherwise it gives the error and where
    // reading stopped.
    setStatusText(m_completeness,
        m_document.complete
            ? QString()
            : QStringLiteral("Prospetto incompleto: %1")
                  .arg(errorTextWithPlace(QString::fromStdString(m_document.error), m_errorPlace)));
}

void PreviewWindow::showPrintRange()
{
    setStatusText(m_printRange, m_printing.narrowedSheets(sheetCount()));
}

bool PreviewWindow::confirmIfIncomplete(const QString &goOn)
{
    if (m_document.complete)
        return true;
    // The user is asked, with goOn naming the button that carries on.
    return askToGoOn(this,
        QStringLiteral(
            "Il prospetto è incompleto: %1\n\nLe voci che il file non ha fornito mostrano "
            "i valori di esempio del modello.")
            .arg(errorBoxText(QString::fromStdString(m_document.error))),
        goOn);
}

int PreviewWindow::currentSheet() const
{
    return m_view->currentPage();
}

void PreviewWindow::goToSheet(int sheet)
{
    // Sheet 0, which non-numeric input gives, and any number past the end show sheet 1.
    if (sheet < 1 || sheet > sheetCount())
        sheet = 1;
    m_view->setCurrentPage(sheet);
    // Paging from code does not report a change of the preview.
    updateState();
}

void PreviewWindow::paintSheets(QPrinter *printer)
{
    QPainter painter;
    for (std::size_t i = 0; i < m_document.sheets.size(); ++i) {
        // The painter begins with the first sheet only, so with no sheets nothing is drawn; a
        // failed begin stops drawing.
        if (i == 0) {
            if (!painter.begin(printer))
                return;
        } else {
            // newPage only between sheets, so N sheets give N pages.
            printer->newPage();
        }
        // The transform of one sheet must not carry over to the next page.
        painter.save();
        applySheetTransform(painter);
        paintSheet(painter, m_document.sheets[i]);
        painter.restore();
    }
}

void PreviewWindow::showDocument()
{
    // updatePreview makes the widget ask for the sheets again through paintRequested.
    m_view->updatePreview();
    updateState();
}

void PreviewWindow::updateState()
{
    const int count = sheetCount();
    const int current = currentSheet();
    setStatusText(m_status,
        count == 0 ? QString() : QStringLiteral("Foglio %1 di %2").arg(current).arg(count));
    if (!m_sheetField->hasFocus())
        m_sheetField->setText(count == 0 ? QString() : QString::number(current));
    const PreviewActions &a = m_actions;
    // With a single sheet all four paging commands are disabled.
    a.firstSheet->setEnabled(current > 1);
    a.previousSheet->setEnabled(current > 1);
    a.nextSheet->setEnabled(current < count);
    a.lastSheet->setEnabled(current < count);
    // Gated on layout having finished; an incomplete statement is dealt with by
    // confirmIfIncomplete when the command runs.
    a.print->setEnabled(m_complete);
    a.load->setEnabled(m_complete);
    // A half-produced document is not worth a file.
    a.save->setEnabled(m_complete);
    a.exportPdf->setEnabled(m_complete);
    a.signPdf->setEnabled(m_complete);
    const auto mode = m_view->zoomMode();
    // Zoom steps and Ctrl+wheel leave a custom factor, so no mode is checked; actual size counts
    // only when that factor is 1.0.
    a.zoomToFit->setChecked(mode == QPrintPreviewWidget::FitInView);
    a.zoomToWidth->setChecked(mode == QPrintPreviewWidget::FitToWidth);
    a.actualSize->setChecked(
        mode == QPrintPreviewWidget::CustomZoom && qFuzzyCompare(m_view->zoomFactor(), 1.0));
}

void PreviewWindow::print()
{
    // Not before layout has finished, and an incomplete statement only once the user agrees.
    if (!m_complete || !confirmIfIncomplete(QStringLiteral("Stampa comunque")))
        return;
    const PrintOutcome outcome
        = m_printing.print(this, m_loaded ? &m_document : nullptr, currentSheet(), sheetCount());
    if (!outcome.status.isEmpty())
        setStatusText(m_outcome, outcome.status);
    // Shown after the status bar has taken back its word that the print was sent.
    if (!outcome.refusal.isEmpty())
        showErrorBox(this, outcome.refusal);
    // Printing to a file chosen through the dialog may have set a range too.
    showPrintRange();
}

void PreviewWindow::printerSetup()
{
    m_printing.printerSetup(this, sheetCount());
    // Setup may have narrowed the range, which the status bar then shows.
    showPrintRange();
}

void PreviewWindow::exportPdf()
{
    // Errors raised while writing reach the error box below instead of leaving the slot.
    try {
        if (!m_complete || !confirmIfIncomplete(QStringLiteral("Esporta comunque")))
            return;
        const QString path = askSavePath(
            this, QStringLiteral("Esporta il prospetto in PDF"), m_pdfPath, kPdfFilter, "pdf");
        if (!path.isEmpty())
            exportPdfTo(path);
    } catch (const std::exception &error) {
        showErrorBox(this, userText(error));
    }
}

void PreviewWindow::exportPdfTo(const QString &path)
{
    // The one place the preview writes PDF files.
    writeStatementPdf(m_document, m_pdfTitle, path);
    // Proposed again for the next export of this run.
    m_pdfPath = path;
    setStatusText(m_outcome,
        QStringLiteral("Prospetto esportato in %1.").arg(QDir::toNativeSeparators(path)));
}

void PreviewWindow::signPdf()
{
    try {
        // Cancelling any step, the path or the key dialog, returns without a message.
        if (!m_complete || !confirmIfIncomplete(QStringLiteral("Firma comunque")))
            return;
        const QString path = askSavePath(this,
            QStringLiteral("Firma il prospetto e salvalo in PDF"), m_pdfPath, kPdfFilter, "pdf");
        if (path.isEmpty())
            return;
        // The key is chosen after the path, so cancelling the path asks for no key.
        SigningKeyDialog dialog(tokenKeyChoices(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The secret is taken out of the dialog and moved on to the signing call.
        signPdfTo(path, dialog.source(), dialog.takeSecret());
    } catch (const std::exception &error) {
        showErrorBox(this, QStringLiteral("Firma non riuscita: %1").arg(userText(error)));
    }
}

void PreviewWindow::signPdfTo(const QString &path, const KeySource &source, std::string secret)
{
    // The signer's name comes back for the status bar.
    const QString signer
        = writeSignedStatementPdf(m_document, m_pdfTitle, path, source, std::move(secret));
    m_pdfPath = path;
    setStatusText(m_outcome,
        QStringLiteral("Prospetto firmato da %1 in %2.")
            .arg(signer, QDir::toNativeSeparators(path)));
}

void PreviewWindow::saveToFile(const QString &path)
{
    // encodeName gives the path in the file system's local encoding for the std::string interface.
    writeReportFile(m_document, QFile::encodeName(path).toStdString());
    setStatusText(
        m_outcome, QStringLiteral("Report salvato in %1.").arg(QDir::toNativeSeparators(path)));
}

void PreviewWindow::loadFromFile(const QString &path)
{
    // If reading throws, the document and the flags below stay as they were and the caller shows
    // the error.
    m_document = readReportFile(QFile::encodeName(path).toStdString());
    m_errorPlace.clear();
    // From now on print draws these stored sheets.
    m_loaded = true;
    m_pdfTitle = QStringLiteral("MONIT/12");
    showDocument();
    showCompleteness();
    // After the new sheets are shown, the view goes back to sheet 1.
    goToSheet(1);
    // What the status bar said of the statement shown before no longer applies.
    setStatusText(
        m_outcome, QStringLiteral("Report caricato da %1.").arg(QDir::toNativeSeparators(path)));
}

void PreviewWindow::saveAs()
{
    try {
        // The dialog opens in the documents folder, with no file name proposed.
        const QString path = askSavePath(
            this, QStringLiteral("Salva il documento"), documentsFolder(), kReportFilter, "qrp");
        if (!path.isEmpty())
            saveToFile(path);
    } catch (const std::exception &error) {
        showErrorBox(this, userText(error));
    }
}

void PreviewWindow::loadFrom()
{
    try {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Apri un file di report"), documentsFolder(), kReportFilter);
        if (!path.isEmpty())
            loadFromFile(path);
    } catch (const std::exception &error) {
        showErrorBox(this, userText(error));
    }
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // A close while layout runs is refused.
    if (!m_complete) {
        event->ignore();
        return;
    }
    event->accept();
    // closed ends the nested loop that previewComposite runs while the window is open.
    emit closed();
}

void PreviewWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    // open set the geometry to the whole screen, so leaving maximised would keep that size without
    // this resize.
    if ((change->oldState() & Qt::WindowMaximized) && windowState() == Qt::WindowNoState)
        resize(kRestoredSize);
}

bool PreviewWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // A wheel turned up zooms in, down zooms out; a purely horizontal turn zooms neither
            // way but is still consumed.
            if (wheel->angleDelta().y() > 0)
                m_view->zoomIn();
            else if (wheel->angleDelta().y() < 0)
                m_view->zoomOut();
            updateState();
            // Consumed, so the view does not also scroll.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace monit12
