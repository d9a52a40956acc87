/*
 * Runs printing and printer setup for one preview window around a QPrinter made on first use and
 * kept between calls, so what setup chooses applies to later prints. A print first makes sure
 * there is a destination, offering a PDF file when no printer is installed, then draws either the
 * loaded sheets or a fresh layout and turns the result into a status line and, on refusal, an
 * error text. A print queue is checked before the job is sent and followed after; file output is
 * reported at once. Two helpers turn a printer's page range into the phrase the status bar shows.
 */
#include "app/preview/preview_printing.h"

#include "app/dialogs/message_boxes.h"
#include "app/preview/preview_folders.h"
#include "app/preview/print_job.h"
#include "app/preview/print_job_watch.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

#include <optional>

namespace monit12 {

namespace {

// The range's sheets that exist, 1-based; an open end stands for the first or last sheet.
SheetRange clippedRange(SheetRange range, int sheetCount)
{
    // A printer's range uses 0 for an unset end: {0,0} over 5 sheets gives {1,5}, and {2,9} gives
    // {2,5}.
    const int first = range.first == 0 ? 1 : range.first;
    const int last = range.last == 0 ? sheetCount : qMin(range.last, sheetCount);
    return { first, last };
}

// "il foglio 2", "i fogli 1 e 2", "i fogli da 1 a 3".
QString sheetsPhrase(SheetRange range)
{
    // {3,3} gives "il foglio 3", {1,2} gives "i fogli 1 e 2", {1,3} gives "i fogli da 1 a 3".
    if (range.first == range.last)
        return QStringLiteral("il foglio %1").arg(range.first);
    if (range.last == range.first + 1)
        return QStringLiteral("i fogli %1 e %2").arg(range.first).arg(range.last);
    return QStringLiteral("i fogli da %1 a %2").arg(range.first).arg(range.last);
}

} // namespace

PreviewPrinting::PreviewPrinting(CompositeReport &composite, const TextMetrics &fonts)
    : m_composite(composite)
    , m_fonts(fonts)
{
}

PreviewPrinting::~PreviewPrinting() = default;

QPrinter &PreviewPrinting::printer()
{
    // Every method that dereferences m_printer calls this first, or, like narrowedSheets, checks
    // it for null.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Prepared once, through the same call the on-screen preview printer goes through.
        preparePrinter(*m_printer);
    }
    return *m_printer;
}

PrintOutcome PreviewPrinting::print(
    QWidget *parent, const LaidOutDocument *loaded, int currentSheet, int sheetCount)
{
    // printer() runs first so m_printer exists below. If the user declines the PDF offer, the
    // empty outcome leaves the status bar as it was.
    if (!hasPrintDestination(printer()) && !askForPrintDestination(parent, sheetCount))
        return {};
    const SheetRange range = sheetRangeOf(*m_printer, currentSheet);
    // NativeFormat means a print queue; any other format writes the file named by outputFileName.
    const bool toQueue = m_printer->outputFormat() == QPrinter::NativeFormat;
    const QString queue = m_printer->printerName();
    std::optional<PrintJobWatch> watch;
    if (toQueue) {
        // The watch is set on the queue before the job is sent, and follows it afterwards.
        watch.emplace(queue);
        // Qt keeps the printer chosen at setup even after the print system has dropped it.
        if (!watch->queueExists())
            return { QStringLiteral("La stampante %1 non è più disponibile.").arg(queue),
                QStringLiteral("La stampante %1 non è più disponibile: è stata tolta dal sistema "
                               "di stampa. Scegliere un'altra stampante con Imposta stampante.")
                    .arg(queue) };
    }
    int sent = 0;
    try {
        // Loaded sheets are drawn as stored; otherwise the composite is laid out again for this
        // printer.
        sent = loaded ? printDocument(*loaded, *m_printer, range)
                      : printComposite(m_composite, m_fonts, *m_printer, range);
    } catch (const SheetOutputError &) {
        // The error names the queue or, for file output, the file path with native separators.
        const QString where
            = toQueue ? queue : QDir::toNativeSeparators(m_printer->outputFileName());
        showErrorBox(parent, QStringLiteral("Impossibile stampare su %1").arg(where));
        return {};
    }
    // No sheet sent means the chosen range matched none of the document's sheets, which the
    // message tells the user.
    if (sent == 0) {
        showPlainMessage(
            parent, QStringLiteral("Nessun foglio del documento rientra nell'intervallo scelto."));
        return {};
    }
    // The phrase reports the requested range clipped to the document, not the count sent: {0,0}
    // over 4 sheets reads "i fogli da 1 a 4".
    const QString sheets = sheetsPhrase(clippedRange(range, sheetCount));
    if (!toQueue)
        return { QStringLiteral("Stampa scritta sul file %1: %2.")
                     .arg(QDir::toNativeSeparators(m_printer->outputFileName()), sheets),
            {} };
    // A refusal reported at hand-over is used as it is, so follow() runs only when there was none.
    const std::optional<PrintJobOutcome> refused = PrintJobWatch::handOverRefusal();
    const PrintJobOutcome outcome = refused ? *refused : watch->follow();
    switch (outcome.state) {
    // Both texts are set: the status bar takes back the word that the print went out, and the
    // caller shows the reason in an error box.
    case PrintJobOutcome::State::Refused:
        return {
            QStringLiteral("La stampante %1 ha rifiutato la stampa.").arg(queue),
            QStringLiteral("La stampante %1 ha rifiutato la stampa: %2").arg(queue, outcome.reason)
        };
    // The job is in the queue but the printer is stopped: status only, no error box.
    case PrintJobOutcome::State::Held:
        return { QStringLiteral("Stampa inviata a %1: %2. La stampante è ferma: la stampa resta "
                                "in coda finché non viene riattivata.")
                     .arg(queue, sheets),
            {} };
    case PrintJobOutcome::State::Accepted:
        break;
    }
    return { QStringLiteral("Stampa inviata a %1: %2.").arg(queue, sheets), {} };
}

QString PreviewPrinting::narrowedSheets(int sheetCount) const
{
    // No printer yet means nothing has chosen a range.
    if (!m_printer)
        return {};
    // Only the current-page and page-range choices narrow the print; any other range prints every
    // sheet.
    switch (m_printer->printRange()) {
    case QPrinter::CurrentPage:
        return QStringLiteral("Impostazione stampante: si stampa solo il foglio mostrato");
    case QPrinter::PageRange: {
        const SheetRange range
            = clippedRange({ m_printer->fromPage(), m_printer->toPage() }, sheetCount);
        // A page range that covers every sheet says nothing: 1..5 of 5 gives empty text, 2..3
        // gives "i fogli 2 e 3".
        if (range.first <= 1 && range.last >= sheetCount)
            return {};
        return QStringLiteral("Impostazione stampante: si stampa solo %1").arg(sheetsPhrase(range));
    }
    default:
        return {};
    }
}

bool PreviewPrinting::askForPrintDestination(QWidget *parent, int sheetCount)
{
    QMessageBox box(QMessageBox::Information, QCoreApplication::applicationName(),
        QStringLiteral(
            "Nessuna stampante installata: il documento si può stampare solo su un file PDF."),
        QMessageBox::NoButton, parent);
    QPushButton *toPdf
        = box.addButton(QStringLiteral("Stampa su file PDF..."), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
    // Enter picks the PDF file, Escape cancels.
    box.setDefaultButton(toPdf);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() != toPdf)
        return false;
    // The dialog must be accepted and must leave a destination; otherwise nothing is printed.
    return runPrintDialog(parent, sheetCount, {}) && hasPrintDestination(*m_printer);
}

void PreviewPrinting::printerSetup(QWidget *parent, int sheetCount)
{
    // The dialog still opens afterwards, since a PDF file remains a destination.
    if (QPrinterInfo::availablePrinters().isEmpty())
        showPlainMessage(parent,
            QStringLiteral("Nessuna stampante installata: si può scegliere solo la stampa "
                           "su un file PDF."));
    // Setup only keeps the choice for the prints that follow: its button must not say "Stampa".
    runPrintDialog(parent, sheetCount, QStringLiteral("Conferma"));
}

bool PreviewPrinting::runPrintDialog(QWidget *parent, int sheetCount, const QString &confirm)
{
    // The name in force before any proposal, put back on cancel so an offered file never becomes
    // the destination unless the user accepts it.
    const QString chosenFile = printer().outputFileName();
    // A PDF file is the only destination here: offer one rather than an empty name.
    if (!hasPrintDestination(*m_printer))
        m_printer->setOutputFileName(
            QDir(documentsFolder()).filePath(QStringLiteral("prospetto.pdf")));
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Imposta stampante"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
        | QAbstractPrintDialog::PrintCurrentPage);
    // qMax keeps a valid 1..1 range while no sheet exists yet.
    dialog.setMinMax(1, qMax(1, sheetCount));
    // The button box is looked up by type; when none is found the accepting button keeps Qt's
    // text.
    if (!confirm.isEmpty())
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(confirm);
    // What the dialog set stays on m_printer for the prints that follow.
    if (dialog.exec() == QDialog::Accepted)
        return true;
    m_printer->setOutputFileName(chosenFile);
    return false;
}

} // namespace monit12
