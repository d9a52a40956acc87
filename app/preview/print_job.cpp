#include "app/preview/print_job.h"

#include "painting/document_pages.h"
#include "statement/composite_report.h"
#include "statement/statement_document.h"
#include "statement/text_metrics.h"

#include <QPainter>
#include <QPrinter>

namespace monit12 {

void preparePrinter(QPrinter &printer)
{
    printer.setPageLayout(fullPageA4());
    printer.setFullPage(true);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPaperSource(QPrinter::Auto);
    printer.setCollateCopies(false);
    printer.setDocName(QString());
}

bool hasPrintDestination(const QPrinter &printer)
{
    // Without a printer Qt falls back to PDF output, which needs a file name to go anywhere.
    return printer.outputFormat() == QPrinter::NativeFormat || !printer.outputFileName().isEmpty();
}

SheetRange sheetRangeOf(const QPrinter &printer, int currentSheet)
{
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        return { printer.fromPage(), printer.toPage() };
    case QPrinter::CurrentPage:
        return { currentSheet, currentSheet };
    default:
        return {};
    }
}

int printComposite(
    CompositeReport &composite, const TextMetrics &fonts, QPrinter &printer, SheetRange range)
{
    // The list left by the last pass only grows here; the pass below empties and refills it.
    composite.callAddReports();
    if (composite.reports().empty())
        return 0;
    return printDocument(layOutComposite(composite, fonts), printer, range);
}

int printDocument(const LaidOutDocument &document, QPrinter &printer, SheetRange range)
{
    preparePrinter(printer);
    return paintDocumentPages(printer, document, range);
}

} // namespace monit12
