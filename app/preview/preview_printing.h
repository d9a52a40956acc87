// Print and printer setup of one preview window: the printer they share, and what the user is
// told when there is nowhere to print.
#pragma once

#include "document/laid_out_document.h"

#include <QPrinter>

#include <memory>

class QWidget;

namespace monit12 {

class CompositeReport;
class TextMetrics;

// What became of a print: what the status bar says (empty when nothing was printed) and, when the
// print system refused it, the error box's text.
struct PrintOutcome
{
    QString status;
    QString refusal;
};

class PreviewPrinting
{
public:
    PreviewPrinting(CompositeReport &composite, const TextMetrics &fonts);
    ~PreviewPrinting();

    // The printer that printer setup configures and print uses, the system's default printer
    // when made: made at its first use, so that a preview that is only looked at never waits for
    // the print system.
    QPrinter &printer();

    // Lays the statement out afresh onto the printer, or draws the sheets of `loaded`. With no
    // printer installed and no file chosen, offers printing to a PDF file through the dialog.
    // A job sent to a print queue is followed briefly. The status says where which sheets went,
    // or that they wait in a stopped printer's queue, or that they were refused or that the
    // printer is gone; for the last two the caller shows the refusal in an error box.
    PrintOutcome print(
        QWidget *parent, const LaidOutDocument *loaded, int currentSheet, int sheetCount);

    // The print dialog; what it chooses applies to the prints that follow.
    void printerSetup(QWidget *parent, int sheetCount);

    // What the status bar says while printer setup has narrowed the sheets to print; empty when
    // every sheet is printed.
    QString narrowedSheets(int sheetCount) const;

private:
    bool askForPrintDestination(QWidget *parent, int sheetCount);
    // The print dialog; `confirm` names its accepting button, Qt's own ("Stampa") when empty.
    bool runPrintDialog(QWidget *parent, int sheetCount, const QString &confirm);

    CompositeReport &m_composite;
    const TextMetrics &m_fonts;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace monit12
