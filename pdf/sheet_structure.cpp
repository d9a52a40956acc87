/*
 * Turns one laid-out sheet into a tree of structure elements in reading order. Only text lines
 * with a marked-content ID of zero or more are used. Consecutive lines that share label, role and
 * table place form a block. Blocks inside the table are gathered into the cells of rows keyed by
 * the design's row index; every other block becomes a P, H1 or H2 element. The table becomes one
 * element placed at its highest baseline, and readingOrder then sorts all top-level items top to
 * bottom, and left to right within a line.
 */
#include "pdf/sheet_structure.h"

#include "document/sheet_units.h"

#include <algorithm>
#include <limits>
#include <map>

namespace monit12::pdf {

namespace {

// Lines closer than this in height are read left to right.
constexpr double kSameLine = toUnits(1);

// A text line of the sheet paired with the marked-content ID its text got on the page.
struct Line
{
    const TextLine *line;
    int mcid;
};

// The lines of one label, as printed.
struct Block
{
    std::vector<Line> lines;
    const TextLine &first() const { return *lines.front().line; }
};

using Row = std::vector<Line>[kTableCells];

// Top to bottom; what stands on one line (baselines within kSameLine of the first) left to right.
template <typename T, typename Baseline, typename X>
void readingOrder(std::vector<T> &items, Baseline baseline, X x)
{
    // The stable sort keeps the sheet's own order among items with equal baselines, so ties come
    // out the same way every time.
    std::stable_sort(items.begin(), items.end(),
        [&](const T &a, const T &b) { return baseline(a) < baseline(b); });
    for (std::size_t first = 0; first < items.size();) {
        std::size_t last = first + 1;
        // A line is measured from its first item, not from its neighbour, so a slow drift does not
        // chain lines together: were kSameLine 1.0, baselines 0, 0.6 and 1.2 would give the lines
        // {0, 0.6} and {1.2}.
        while (last < items.size() && baseline(items[last]) - baseline(items[first]) < kSameLine)
            ++last;
        std::stable_sort(items.begin() + long(first), items.begin() + long(last),
            [&](const T &a, const T &b) { return x(a) < x(b); });
        first = last;
    }
}

// Takes the lines by value because readingOrder reorders them; the IDs come back in that order.
std::vector<int> idsOf(std::vector<Line> lines)
{
    readingOrder(
        lines, [](const Line &l) { return l.line->baseline; },
        [](const Line &l) { return l.line->x; });
    std::vector<int> ids;
    for (const Line &l : lines)
        ids.push_back(l.mcid);
    return ids;
}

} // namespace

std::vector<StructureElement> sheetStructure(
    const LaidOutSheet &sheet, const std::vector<int> &markedContent)
{
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < sheet.elements.size(); ++i) {
        const auto *line = std::get_if<TextLine>(&sheet.elements[i]);
        // Skips rectangles and bars, elements past the end of the ID list, and text given a
        // negative ID because it is not shown.
        if (!line || i >= markedContent.size() || markedContent[i] < 0)
            continue;
        // A block ends wherever label, role or table place differs from its first line, so a label
        // that comes back after another one starts a second block.
        if (blocks.empty() || blocks.back().first().label != line->label
            || blocks.back().first().role != line->role
            || blocks.back().first().table != line->table)
            blocks.push_back({});
        blocks.back().lines.push_back({ line, markedContent[i] });
    }

    // The table's rows as the design groups the labels, in the design's order.
    std::map<int, Row> rows;
    struct Item
    {
        double baseline;
        double x;
        StructureElement element;
    };
    std::vector<Item> items;
    // Headings at the largest size found become H1 and the rest H2; when every heading has the
    // same size, all of them are H1.
    double largestHeading = 0;
    for (const Block &b : blocks)
        if (b.first().role == TextRole::Heading)
            largestHeading = std::max(largestHeading, b.first().font.sizePt);
    for (const Block &b : blocks) {
        const TablePlace &place = b.first().table;
        if (place.inTable()) {
            // The map keeps rows in ascending design row index; lines from separate blocks of one
            // cell are appended in sheet order and put in reading order later by idsOf.
            auto &cell = rows[place.row][place.cell];
            cell.insert(cell.end(), b.lines.begin(), b.lines.end());
            continue;
        }
        const char *type = b.first().role != TextRole::Heading ? "P"
            : b.first().font.sizePt >= largestHeading          ? "H1"
                                                               : "H2";
        StructureElement element { type, idsOf(b.lines), {} };
        items.push_back({ b.first().baseline, b.first().x, std::move(element) });
    }
    if (!rows.empty()) {
        // The table stands where its highest line does, before anything beside that line.
        StructureElement table { "Table", {}, {} };
        double top = std::numeric_limits<double>::infinity();
        for (auto &[index, row] : rows) {
            StructureElement tr { "TR", {}, {} };
            // Every one of the kTableCells cells yields a TD, so an empty cell gives a TD with no
            // IDs and the columns stay aligned.
            for (auto &cell : row) {
                for (const Line &l : cell)
                    top = std::min(top, l.line->baseline);
                tr.children.push_back({ "TD", idsOf(cell), {} });
            }
            table.children.push_back(std::move(tr));
        }
        // An x of minus infinity puts the table before any other item that falls on the line of
        // its top baseline.
        items.push_back({ top, -std::numeric_limits<double>::infinity(), std::move(table) });
    }
    readingOrder(
        items, [](const Item &i) { return i.baseline; }, [](const Item &i) { return i.x; });
    std::vector<StructureElement> elements;
    for (Item &item : items)
        elements.push_back(std::move(item.element));
    return elements;
}

} // namespace monit12::pdf
