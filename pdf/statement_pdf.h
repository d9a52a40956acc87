// The statement as an archival PDF (PDF/A-1b) of our own making: the laid-out sheets drawn with
// the fonts the layout measured, tagged for assistive technology, the same bytes for the same
// data when SOURCE_DATE_EPOCH is set. Standard C++ and zlib only.
#pragma once

#include "document/laid_out_document.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace monit12 {

// The two Liberation Sans files the layout measured with.
struct StatementPdfFonts
{
    std::string regularPath;
    std::string boldPath;
};

struct StatementPdfInfo
{
    std::u16string title; // statementPdfTitle()
    std::int64_t time = 0; // creation date, seconds since 1970 UTC: pdfDocumentTime()
};

// "MONIT/12 <year> - <municipality>", both as read from the data file.
std::u16string statementPdfTitle(std::u16string_view year, std::u16string_view municipality);

// SOURCE_DATE_EPOCH when it holds a whole number of seconds, else the current time.
std::int64_t pdfDocumentTime();

// The whole file. Throws FontFileError when a font file cannot be used.
std::string statementPdf(
    const LaidOutDocument &document, const StatementPdfInfo &info, const StatementPdfFonts &fonts);

} // namespace monit12
