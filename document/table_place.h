// Where a text stands in its sheet's table of revenue or expenditure lines, as the design says:
// the row, counted from the table's top, and the cell. A PDF reader's screen reader walks the
// table by these, so they come from the design and never from where the text happens to stand.
#pragma once

namespace monit12 {

// The cells of a row, left to right.
enum TableCell : int { CodeCell, DescriptionCell, BasisCell, AmountCell };
inline constexpr int kTableCells = 4;

struct TablePlace
{
    int row = -1; // -1: outside the table
    int cell = CodeCell;

    bool inTable() const { return row >= 0; }
    bool operator==(const TablePlace &) const = default;
};

} // namespace monit12
