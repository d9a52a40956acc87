// What the browser page shows and saves for one data file: the statement read from the file's
// bytes and laid out, its sheets as SVG, whether it is complete and why not, and its PDF.
// Standard C++ only: the page runs it as WebAssembly, the tests natively.
#pragma once

#include "data/separators.h"
#include "document/laid_out_document.h"
#include "fonts/typeface_files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace monit12 {

class FontFileMetrics;

// The separators' characters the fonts cannot print, named in a sentence for the page; empty
// when they all print.
std::string refusedSeparatorsText(const Separators &separators, const TypefaceFiles &fonts);

class PageStatement
{
public:
    // Reads and lays out the data file. The fonts must outlive the statement.
    PageStatement(const TypefaceFiles &fonts, std::shared_ptr<const std::string> dataFile,
        const Separators &separators);
    ~PageStatement();

    std::size_t sheetCount() const { return m_document.sheets.size(); }
    std::string sheetSvg(std::size_t sheet) const;

    bool complete() const { return m_document.complete; }
    // The error box's text, and the notice the page shows beside the sheets: "Prospetto
    // incompleto: " and the error with where the reading stopped. Empty when complete.
    const std::string &errorBoxText() const { return m_errorBox; }
    const std::string &notice() const { return m_notice; }

    // The archival PDF the program writes for the same file, at `time` seconds since 1970 UTC.
    std::string pdf(std::int64_t time) const;
    // statementPdfFileName() of the municipality and year read.
    const std::string &pdfFileName() const { return m_pdfFileName; }

private:
    const TypefaceFiles &m_fonts;
    LaidOutDocument m_document;
    std::u16string m_title;
    std::string m_errorBox;
    std::string m_notice;
    std::string m_pdfFileName;
};

} // namespace monit12
