// The rules of archival PDF (PDF/A-1b) that our writer could break, checked on a written file
// with qpdf as the parser, since no PDF/A validator is packaged for Debian. Each failed rule is
// a test failure naming it.
#pragma once

#include "tests/pdf/pdf_reading.h"

namespace monit12::pdftest {

// Structure, metadata, output intent, fonts, forbidden features, ID, cross-reference offsets,
// the structure tree's links to the content, annotations and form, appended updates, and
// `qpdf --check`.
void expectArchivalPdf(const QString &path);

} // namespace monit12::pdftest
