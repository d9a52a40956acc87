// What a sheet says, in the order a reader takes it: headings, paragraphs, and the table of
// revenue or expenditure lines with a row per line (code, description, basis, amount). Each text
// line carries its row and cell as its design gives them, so moving a label on the sheet never
// changes the table; a line outside the table is a heading or a paragraph by its role.
#pragma once

#include "document/laid_out_document.h"

#include <string>
#include <vector>

namespace monit12::pdf {

struct StructureElement
{
    std::string type; // a standard structure type: H1, H2, P, Table, TR, TD
    std::vector<int> markedContent; // IDs on the element's page, in reading order
    std::vector<StructureElement> children;
};

// `markedContent` gives, per element of the sheet, the ID its text got in the page's content
// (-1 for rectangles, bars and text that is not shown).
std::vector<StructureElement> sheetStructure(
    const LaidOutSheet &sheet, const std::vector<int> &markedContent);

} // namespace monit12::pdf
