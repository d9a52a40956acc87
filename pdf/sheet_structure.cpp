#include "pdf/sheet_structure.h"

#include "document/sheet_units.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace monit12::pdf {

namespace {

// Lines of one row's code, basis and amount stand within this of each other.
constexpr double kRowSpread = toUnits(2);
// A description belongs to the row nearest its centre, if no further than this.
constexpr double kDescriptionReach = toUnits(5);
// Marks and notes beside a row ("a detrarre:", "(3)") stand this close to it.
constexpr double kMarkReach = toUnits(2);
// Lines closer than this in height are read left to right.
constexpr double kSameLine = toUnits(1);

struct Line
{
    const TextLine *line;
    int mcid;
};

// The lines of one label, as printed.
struct Block
{
    std::vector<Line> lines;
    TextRole role() const { return lines.front().line->role; }
    double first() const { return lines.front().line->baseline; }
    double centre() const
    {
        return (lines.front().line->baseline + lines.back().line->baseline) / 2;
    }
    double x() const { return lines.front().line->x; }
};

struct Row
{
    double low = 0, high = 0; // the anchors' baselines
    std::vector<Line> cells[4]; // code, description, basis, amount

    double distance(double baseline) const
    {
        return baseline < low ? low - baseline : baseline > high ? baseline - high : 0;
    }
};

// Top to bottom; what stands on one line (baselines within kSameLine of the first) left to right.
template <typename T, typename Baseline, typename X>
void readingOrder(std::vector<T> &items, Baseline baseline, X x)
{
    std::stable_sort(items.begin(), items.end(),
        [&](const T &a, const T &b) { return baseline(a) < baseline(b); });
    for (std::size_t first = 0; first < items.size();) {
        std::size_t last = first + 1;
        while (last < items.size() && baseline(items[last]) - baseline(items[first]) < kSameLine)
            ++last;
        std::stable_sort(items.begin() + long(first), items.begin() + long(last),
            [&](const T &a, const T &b) { return x(a) < x(b); });
        first = last;
    }
}

void readingOrder(std::vector<Line> &lines)
{
    readingOrder(
        lines, [](const Line &l) { return l.line->baseline; },
        [](const Line &l) { return l.line->x; });
}

std::vector<int> idsOf(std::vector<Line> lines)
{
    readingOrder(lines);
    std::vector<int> ids;
    for (const Line &l : lines)
        ids.push_back(l.mcid);
    return ids;
}

Row *nearestRow(std::vector<Row> &rows, double baseline, double reach)
{
    Row *best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (Row &row : rows) {
        const double d = row.distance(baseline);
        if (d < bestDistance) {
            bestDistance = d;
            best = &row;
        }
    }
    return bestDistance <= reach ? best : nullptr;
}

int cellOf(TextRole role)
{
    switch (role) {
    case TextRole::Code:
        return 0;
    case TextRole::Basis:
        return 2;
    case TextRole::Amount:
    case TextRole::Total:
        return 3;
    default:
        return -1;
    }
}

} // namespace

std::vector<StructureElement> sheetStructure(
    const LaidOutSheet &sheet, const std::vector<int> &markedContent)
{
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < sheet.elements.size(); ++i) {
        const auto *line = std::get_if<TextLine>(&sheet.elements[i]);
        if (!line || i >= markedContent.size() || markedContent[i] < 0)
            continue;
        if (blocks.empty() || blocks.back().lines.back().line->label != line->label
            || blocks.back().role() != line->role)
            blocks.push_back({});
        blocks.back().lines.push_back({ line, markedContent[i] });
    }

    // Rows from the lines that stand on one: codes, bases, amounts and totals.
    std::vector<const Block *> anchors;
    for (const Block &b : blocks)
        if (cellOf(b.role()) >= 0)
            anchors.push_back(&b);
    std::stable_sort(anchors.begin(), anchors.end(),
        [](const Block *a, const Block *b) { return a->first() < b->first(); });
    std::vector<Row> rows;
    for (const Block *b : anchors) {
        if (rows.empty() || b->first() - rows.back().low > kRowSpread)
            rows.push_back({ b->first(), b->first(), {} });
        Row &row = rows.back();
        row.high = std::max(row.high, b->first());
        auto &cell = row.cells[cellOf(b->role())];
        cell.insert(cell.end(), b->lines.begin(), b->lines.end());
    }

    // Everything else joins a row or stands on its own.
    struct Item
    {
        double baseline;
        double x;
        StructureElement element;
    };
    std::vector<Item> items;
    double largestHeading = 0;
    for (const Block &b : blocks)
        if (b.role() == TextRole::Heading)
            largestHeading = std::max(largestHeading, b.lines.front().line->font.sizePt);
    for (const Block &b : blocks) {
        if (cellOf(b.role()) >= 0)
            continue;
        Row *row = nullptr;
        int cell = -1;
        if (b.role() == TextRole::Description) {
            row = nearestRow(rows, b.centre(), kDescriptionReach);
            cell = 1;
        } else if (b.role() == TextRole::Text || b.role() == TextRole::Footnote) {
            row = nearestRow(rows, b.first(), kMarkReach);
            cell = b.role() == TextRole::Text ? 0 : 1;
        }
        if (row) {
            row->cells[cell].insert(row->cells[cell].end(), b.lines.begin(), b.lines.end());
            continue;
        }
        const char *type = b.role() != TextRole::Heading          ? "P"
            : b.lines.front().line->font.sizePt >= largestHeading ? "H1"
                                                                  : "H2";
        StructureElement element { type, idsOf(b.lines), {} };
        items.push_back({ b.first(), b.x(), std::move(element) });
    }
    if (!rows.empty()) {
        StructureElement table { "Table", {}, {} };
        double top = rows.front().low;
        for (Row &row : rows) {
            StructureElement tr { "TR", {}, {} };
            for (auto &cell : row.cells) {
                for (const Line &l : cell)
                    top = std::min(top, l.line->baseline);
                tr.children.push_back({ "TD", idsOf(cell), {} });
            }
            table.children.push_back(std::move(tr));
        }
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
