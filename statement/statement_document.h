// The filled statement laid out: one generation pass of the statement form's composite report
// into a LaidOutDocument that knows whether the data file was read to its end.
#pragma once

#include "document/laid_out_document.h"

#include <functional>

namespace monit12 {

class CompositeReport;
class TextMetrics;
class TFStampa;

using SheetCompleted = std::function<void(int sheet, const LaidOutSheet &)>;

// A generation pass (the add-reports and before-print handlers run) laid out into a document.
LaidOutDocument layOutComposite(
    CompositeReport &composite, const TextMetrics &metrics, SheetCompleted sheetCompleted = {});

// The same for the statement form, with the form's completeness and reading error.
LaidOutDocument layOutStatement(
    TFStampa &form, const TextMetrics &metrics, SheetCompleted sheetCompleted = {});

} // namespace monit12
