// Print and printer setup of one preview window: the printer they share, and what the user is
// told when there is nowhere to print.
#pragma once

#include "document/laid_out_document.h"

#include <QPrinter>

#include <memory>

class QWidget;

namespace monit12 {

class CompositeReport;
class FontBook;

class PreviewPrinting
{
public:
    PreviewPrinting(CompositeReport &composite, const FontBook &fonts);
    ~PreviewPrinting();

    // The printer that printer setup configures and print uses.
    QPrinter &printer() { return *m_printer; }

    // Lays the statement out afresh onto the printer, or draws the sheets of `loaded`. With no
    // printer installed and no file chosen, offers printing to a PDF file through the dialog.
    // A job sent to a print queue is followed briefly; a refusal is reported in an error box.
    // Returns what the status bar says about it: where which sheets went, or that they wait in
    // a stopped printer's queue, or that they were refused; empty when nothing was printed.
    QString print(QWidget *parent, const LaidOutDocument *loaded, int currentSheet, int sheetCount);

    // The print dialog; what it chooses applies to the prints that follow.
    void printerSetup(QWidget *parent, int sheetCount);

    // What the status bar says while printer setup has narrowed the sheets to print; empty when
    // every sheet is printed.
    QString narrowedSheets(int sheetCount) const;

private:
    bool askForPrintDestination(QWidget *parent, int sheetCount);
    bool runPrintDialog(QWidget *parent, int sheetCount);

    CompositeReport &m_composite;
    const FontBook &m_fonts;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace monit12
