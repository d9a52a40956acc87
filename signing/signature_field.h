// The invisible signature field a signing adds, and the objects rewritten to reach it: the
// first page's annotations and the document's form.
#pragma once

#include "signing/incremental_update.h"
#include "signing/pdf_revision.h"

#include <vector>

namespace monit12 {

// The field's widget as object `widgetNumber`, its value the signature dictionary
// `signatureNumber`, then every existing object changed to hold it. Throws SigningError or
// qpdf's exceptions for a damaged file.
std::vector<UpdatedObject> signatureFieldObjects(
    PdfRevision &revision, int signatureNumber, int widgetNumber);

} // namespace monit12
