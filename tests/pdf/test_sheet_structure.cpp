// The structure a screen reader walks: the table's rows and cells are the ones the text lines
// carry from the design, wherever the lines stand on the sheet; everything else is a heading or
// a paragraph in reading order.
#include "pdf/sheet_structure.h"

#include <gtest/gtest.h>

using namespace monit12;
using namespace monit12::pdf;

namespace {

TextLine line(
    double x, double baseline, TextRole role, TablePlace place, const char *label, double size = 8)
{
    return TextLine { { size, false }, x, baseline, u"t", { 100 }, label, role, place };
}

// "TYPE ids" for a leaf, "TYPE[child;child]" for an element with children.
std::string shape(const StructureElement &e)
{
    std::string s = e.type;
    for (const int id : e.markedContent)
        s += ' ' + std::to_string(id);
    if (!e.children.empty()) {
        s += '[';
        for (std::size_t i = 0; i < e.children.size(); ++i)
            s += (i ? ";" : "") + shape(e.children[i]);
        s += ']';
    }
    return s;
}

std::vector<std::string> structureOf(const std::vector<TextLine> &lines, std::vector<int> ids)
{
    LaidOutSheet sheet;
    sheet.elements.emplace_back(SheetRectangle {}); // no text: never in the structure
    ids.insert(ids.begin(), -1);
    for (const TextLine &l : lines)
        sheet.elements.emplace_back(l);
    std::vector<std::string> shapes;
    for (const StructureElement &e : sheetStructure(sheet, ids))
        shapes.push_back(shape(e));
    return shapes;
}

TEST(SheetStructure, RowsAndCellsAreTheLinesPlacesNotWhereTheyStand)
{
    const std::vector<TextLine> lines {
        line(9000, 2000, TextRole::Heading, {}, "Title", 10),
        line(9000, 1500, TextRole::Heading, {}, "Municipality", 14),
        // Row 1 stands above row 0, and row 0's amount half a page below its code.
        line(1000, 4000, TextRole::Code, { 1, CodeCell }, "E2"),
        line(17000, 4000, TextRole::Amount, { 1, AmountCell }, "e2"),
        line(1000, 5000, TextRole::Code, { 0, CodeCell }, "E1"),
        line(2000, 4900, TextRole::Description, { 0, DescriptionCell }, "D1"),
        line(2000, 5300, TextRole::Description, { 0, DescriptionCell }, "D1"),
        line(300, 5000, TextRole::Text, { 0, CodeCell }, "Mark1"), // left of the code
        line(17000, 15000, TextRole::Amount, { 0, AmountCell }, "e1"),
        // A code outside the table, between the rows' lines, is a paragraph of its own.
        line(1000, 4500, TextRole::Code, {}, "Loose"),
        line(9000, 20000, TextRole::Verdict, {}, "Verdict", 12),
    };
    EXPECT_EQ(structureOf(lines, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }),
        (std::vector<std::string> { "H1 1", "H2 0",
            "Table[TR[TD 7 4;TD 5 6;TD;TD 8];TR[TD 2;TD;TD;TD 3]]", "P 9", "P 10" }));
}

TEST(SheetStructure, LinesNotShownAndSheetsWithoutPlaces)
{
    const std::vector<TextLine> lines {
        line(1000, 4000, TextRole::Code, { 0, CodeCell }, "E1"),
        line(17000, 4000, TextRole::Amount, { 0, AmountCell }, "e1"),
        line(1000, 5000, TextRole::Code, { 1, CodeCell }, "E2"),
        line(1000, 6000, TextRole::Code, { 2, CodeCell }, "E3"),
    };
    // A row none of whose lines is shown has no TR; a shown line keeps its row.
    EXPECT_EQ(structureOf(lines, { -1, 1, -1, 3 }),
        (std::vector<std::string> { "Table[TR[TD;TD;TD;TD 1];TR[TD 3;TD;TD;TD]]" }));
    // Lines without a place (a report file of the previous format): paragraphs, no table.
    std::vector<TextLine> unplaced = lines;
    for (TextLine &l : unplaced)
        l.table = {};
    EXPECT_EQ(structureOf(unplaced, { 0, 1, 2, 3 }),
        (std::vector<std::string> { "P 0", "P 1", "P 2", "P 3" }));
}

} // namespace
