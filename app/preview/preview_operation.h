// The composite report's preview operation: shows the statement in the preview window and
// returns when the user has closed it or the application is ending.
#pragma once

#include <QString>

#include <string>

namespace monit12 {

class CompositeReport;
class TextMetrics;

// Blocking: runs a nested event loop while the window is open. Calls the add-reports handler
// first and shows nothing when the member list is empty. `complete` and `error` say whether the
// statement behind the composite was read to its end, and travel with the shown document;
// `pdfPath` is the file name the PDF export proposes; `errorPlace` is where the reading stopped,
// for the status bar.
void previewComposite(CompositeReport &composite, const TextMetrics &fonts, bool complete = true,
    const std::string &error = {}, const QString &pdfPath = {}, const QString &pdfTitle = {},
    const std::string &errorPlace = {});

} // namespace monit12
