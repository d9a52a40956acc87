#include "app/preview/preview_operation.h"

#include "app/preview/preview_window.h"
#include "statement/composite_report.h"
#include "statement/statement_document.h"
#include "statement/text_metrics.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace monit12 {

void previewComposite(CompositeReport &composite, const TextMetrics &fonts, bool complete,
    const std::string &error, const QString &pdfPath, const QString &pdfTitle,
    const std::string &errorPlace)
{
    // The list may still hold an earlier pass's members; the pass below empties it.
    composite.callAddReports();
    if (composite.reports().empty())
        return;

    PreviewWindow window(composite, fonts);
    if (!pdfPath.isEmpty())
        window.setProposedPdfPath(pdfPath);
    if (!pdfTitle.isEmpty())
        window.setPdfTitle(pdfTitle);
    window.open();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    LaidOutDocument document
        = layOutComposite(composite, fonts, [&](int, const LaidOutSheet &sheet) {
              window.addSheet(sheet);
              // Paint the sheet now; clicks wait, so that no command re-enters the pass under way.
              QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
          });
    document.complete = complete;
    document.error = error;
    window.setComplete(std::move(document), errorPlace);

    if (QCoreApplication::closingDown() || !window.isVisible())
        return;
    QEventLoop loop;
    QObject::connect(&window, &PreviewWindow::closed, &loop, &QEventLoop::quit);
    QObject::connect(
        QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace monit12
