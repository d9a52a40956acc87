// The statement as an archival PDF (PDF/A-1b) of our own making: the laid-out sheets drawn with
// the fonts the layout measured, tagged for assistive technology, the same bytes for the same
// data and time. Standard C++ and zlib only.
#pragma once

#include "document/laid_out_document.h"
#include "fonts/typeface_files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace monit12 {

struct StatementPdfInfo
{
    std::u16string title; // statementPdfTitle()
    std::int64_t time = 0; // creation date, seconds since 1970 UTC, given by the caller
};

// "MONIT/12 <year> - <municipality>", both as read from the data file.
std::u16string statementPdfTitle(std::u16string_view year, std::u16string_view municipality);

// The file name a saved statement is proposed under, UTF-8: "<municipality> <year>.pdf" with
// blanks at either end dropped and runs of them made one space, controls and the characters file
// systems refuse (/ \ : * ? " < > |) made "-"; "prospetto.pdf" when that leaves nothing or a
// name starting with "." (a hidden file).
std::string statementPdfFileName(std::u16string_view municipality, std::u16string_view year);

// The whole file, with the font files the layout measured with. Throws FontFileError when a font
// file cannot be used.
std::string statementPdf(
    const LaidOutDocument &document, const StatementPdfInfo &info, const TypefaceFiles &fonts);

} // namespace monit12
