/*
 * Lays out a composite report by running its generation pass into a DocumentBuilder and taking the
 * finished document. For the statement form, the form's completeness and reading error are then
 * added to that document.
 */
#include "statement/statement_document.h"

#include "encoding/utf8.h"
#include "statement/composite_report.h"
#include "statement/document_builder.h"
#include "statement/tf_stampa.h"

namespace monit12 {

LaidOutDocument layOutComposite(
    CompositeReport &composite, const TextMetrics &metrics, SheetCompleted sheetCompleted)
{
    DocumentBuilder builder(metrics);
    // Set before generate(), so the handler is in place for every sheet the pass completes.
    builder.setSheetCompletedHandler(std::move(sheetCompleted));
    composite.generate(builder);
    return builder.takeDocument();
}

LaidOutDocument layOutStatement(
    TFStampa &form, const TextMetrics &metrics, SheetCompleted sheetCompleted)
{
    LaidOutDocument document
        = layOutComposite(form.QRCompositeReport1, metrics, std::move(sheetCompleted));
    document.complete = form.complete();
    // The form holds its error as UTF-16, and the document stores it as UTF-8.
    document.error = utf8FromUtf16(form.readingError());
    return document;
}

} // namespace monit12
