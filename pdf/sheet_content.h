// A laid-out sheet as a PDF page's content stream: every rectangle and frame bar as a path
// (marked as an artifact: it decorates, it says nothing), every text line as one text object
// with one show operator, its glyphs placed by the advances the layout measured. What lies
// wholly off the paper is left out, so that no coordinate in the file runs past the limits of
// an archival PDF however long a printed amount is.
#pragma once

#include "document/laid_out_document.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace monit12::pdf {

class DocumentFont;

// The code units of a line that fall on the paper, and where the first of them starts.
struct VisibleText
{
    std::size_t begin = 0;
    std::size_t end = 0;
    double x = 0; // sheet units
};

// Nothing when the whole line lies off the paper.
std::optional<VisibleText> visiblePart(const TextLine &line, double paperWidth, double paperHeight);

struct SheetContent
{
    std::string stream;
    // For each element of the sheet, the marked-content ID its text got, or -1 (no text shown).
    std::vector<int> markedContent;
};

// /F1 is the regular face, /F2 the bold one.
SheetContent sheetContent(const LaidOutSheet &sheet, double paperWidth, double paperHeight,
    DocumentFont &regular, DocumentFont &bold);

// Sheet units to PDF points.
inline constexpr double kPointsPerUnit = 72.0 / 2540.0;

} // namespace monit12::pdf
