/*
 * Parses the line-oriented design text into a Report plus the room-for-lines figures. DesignReader
 * walks the lines once: blank and '#' lines are skipped, lines starting with '|' add an element to
 * the most recent band, and any other line is a header chosen by its first word, of which 'report'
 * must come first. The reader keeps the current line number, the names already claimed and the
 * table placements, so each failure throws DesignError naming the source and the line. Table rows
 * are resolved onto labels only after the last line. loadDesign parses each compiled design once
 * and serves copies from a static map.
 */
#include "statement/design_loader.h"

#include "encoding/utf16.h"
#include "encoding/utf8.h"
#include "statement/compiled_designs.h"
#include "statement/design_words.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace monit12 {

namespace {

using namespace design_words;
using Words = std::vector<std::string_view>;

// Order | Kind | Name | Caption | Left | Top | Width | Height | Style
constexpr std::size_t kColumns = 9;

std::string quoted(std::string_view word)
{
    return "'" + std::string(word) + "'";
}

class DesignReader
{
public:
    explicit DesignReader(std::string_view sourceName)
        : m_source(sourceName)
    {
    }

    detail::LoadedDesign read(std::string_view text)
    {
        // The counter grows for every line, blank and comment lines too, so error messages give
        // the line's place in the text counting from 1.
        for (const std::string_view raw : split(text, '\n')) {
            ++m_line;
            const std::string_view line = trimmed(raw);
            if (line.empty() || line.starts_with('#'))
                continue;
            if (line.starts_with('|'))
                readRow(line);
            else
                readHeader(line);
        }
        // These two problems concern the whole design, so their messages carry no line number.
        if (!m_haveReport)
            throw DesignError(m_source + ": empty design");
        if (m_design.report.bands.empty())
            throw DesignError(m_source + ": no band");
        // Runs after the last line because a 'row' line may name a label that is declared further
        // down.
        placeTableLabels();
        return std::move(m_design);
    }

private:
    [[noreturn]] void fail(const std::string &problem) const
    {
        throw DesignError(m_source + ":" + std::to_string(m_line) + ": " + problem);
    }

    double number(std::string_view word) const
    {
        // Validated first, so forms such as '1e3', '+5' or '.5' fail here instead of being
        // converted.
        if (!isDecimal(word))
            fail("bad number " + quoted(word));
        return decimalValue(word);
    }

    void claimName(std::string_view name)
    {
        if (!isName(name))
            fail("bad name " + quoted(name));
        // Band and element names share one set for the whole design; a repeat fails and cites the
        // line of the first use.
        const auto [it, added] = m_nameLines.emplace(name, m_line);
        if (!added)
            fail(
                "duplicate name " + quoted(name) + ", first on line " + std::to_string(it->second));
    }

    void once(std::string_view keyword)
    {
        // Only the header readers that call once() are limited to one use; 'band' and 'row' lines
        // may repeat.
        if (std::find(m_seen.begin(), m_seen.end(), keyword) != m_seen.end())
            fail(quoted(keyword) + " given twice");
        m_seen.emplace_back(keyword);
    }

    void readHeader(std::string_view line)
    {
        const Words words = design_words::words(line);
        // The trimmed line is not empty and does not start with ASCII white space, so it holds at
        // least one word.
        const std::string_view keyword = words.front();
        if (!m_haveReport && keyword != "report")
            fail("a design starts with 'report NAME'");
        if (keyword == "report")
            readReport(words);
        else if (keyword == "pagesetup")
            readPageSetup(words);
        else if (keyword == "font")
            readFont(words);
        else if (keyword == "options")
            readOptions(words);
        else if (keyword == "band")
            readBand(words);
        else if (keyword == "row")
            readTableRow(line);
        else
            fail("unknown keyword " + quoted(keyword));
    }

    void readReport(const Words &words)
    {
        once(words[0]);
        if (words.size() != 2)
            fail("'report' needs one name");
        if (!isName(words[1]))
            fail("bad name " + quoted(words[1]));
        m_haveReport = true;
        Report &report = m_design.report;
        report.name = words[1];
        // Options are off unless the design lists them.
        report.firstPageHeader = false;
        report.printIfEmpty = false;
    }

    void readPageSetup(const Words &words)
    {
        once(words[0]);
        // The keyword plus seven numbers, stored in the order the fields are listed below.
        if (words.size() != 8)
            fail("'pagesetup' needs 7 numbers, found " + std::to_string(words.size() - 1));
        PageSetup &p = m_design.report.page;
        double *const fields[] = { &p.bottomMargin, &p.pageLength, &p.topMargin, &p.pageWidth,
            &p.leftMargin, &p.rightMargin, &p.columnSpacing };
        for (std::size_t i = 0; i < 7; ++i)
            *fields[i] = number(words[i + 1]);
    }

    double fontSize(std::string_view word) const
    {
        const double size = number(word);
        if (size <= 0)
            fail("bad font size " + quoted(word));
        return size;
    }

    void readFont(const Words &words)
    {
        once(words[0]);
        if (words.size() != 2)
            fail("'font' needs one size in points");
        m_design.report.font = FontStyle { fontSize(words[1]), false };
    }

    void readOptions(const Words &words)
    {
        once(words[0]);
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i] == "FirstPageHeader")
                m_design.report.firstPageHeader = true;
            else if (words[i] == "PrintIfEmpty")
                m_design.report.printIfEmpty = true;
            else
                fail("unknown option " + quoted(words[i]));
        }
    }

    void readBand(const Words &words)
    {
        // The fixed words sit at positions 3, 5 and 7, as in 'band Head title height 250 width 190
        // frame top bottom'.
        if (words.size() < 8 || words[3] != "height" || words[5] != "width" || words[7] != "frame")
            fail("a band reads 'band NAME KIND height TENTHS width MM frame SIDES'");
        Band band;
        claimName(words[1]);
        band.name = words[1];
        if (words[2] == "pageheader")
            band.kind = BandKind::PageHeader;
        else if (words[2] == "title")
            band.kind = BandKind::Title;
        else
            fail("unknown band kind " + quoted(words[2]));
        // With the example above, 250 tenths give a height of 25 mm; the width stays in
        // millimetres.
        band.height = number(words[4]) / 10; // stored in tenths of a millimetre
        band.width = number(words[6]);
        for (std::size_t i = 8; i < words.size(); ++i) {
            if (words[i] == "top")
                band.frame.top = true;
            else if (words[i] == "bottom")
                band.frame.bottom = true;
            else if (words[i] == "left")
                band.frame.left = true;
            else if (words[i] == "right")
                band.frame.right = true;
            else
                fail("unknown frame side " + quoted(words[i]));
        }
        m_design.report.bands.push_back(std::move(band));
    }

    void readRow(std::string_view line)
    {
        if (!line.ends_with('|') || line.size() < 2)
            fail("a row ends with '|'");
        // The outer bars are dropped before splitting, so a nine-column row gives nine pieces.
        const Words parts = split(line.substr(1, line.size() - 2), '|');
        if (trimmed(parts.front()) == "Order")
            return; // a header row, repeated wherever it helps the reader
        if (m_design.report.bands.empty())
            fail("row before any band");
        const std::size_t count = parts.size();
        // Only the caption may hold a '|': take the cells around it from both ends.
        const Words captionParts = count >= 8
            ? Words(parts.begin() + 3, parts.begin() + std::ptrdiff_t(count - 5))
            : Words(parts.begin() + std::ptrdiff_t(std::min<std::size_t>(count, 3)), parts.end());
        const std::string captionCell(trimmed(join(captionParts, '|')));
        const bool quotedCaption = captionCell.starts_with('"') && captionCell.ends_with('"');
        // Extra pieces are accepted only when the rejoined caption is quoted, so such a row is
        // judged by its caption, where readCaption rejects the '|', rather than by its column
        // count.
        if (count < kColumns || (count > kColumns && !quotedCaption))
            fail("row has " + std::to_string(count) + " columns, expected "
                + std::to_string(kColumns));
        // Cells are counted from the end: 1 is the style, and 2 to 5 are height, width, top and
        // left, however many pieces the caption split into.
        auto cell = [&](std::size_t fromEnd) { return trimmed(parts[count - fromEnd]); };

        Band &band = m_design.report.bands.back();
        Element element;
        const std::string_view orderText = trimmed(parts[0]);
        if (!isDigits(orderText))
            fail("bad order " + quoted(orderText));
        element.order = digitsValue(orderText);
        // Orders run 1, 2, 3 within each band and restart with the next band. An order too big for
        // an int reads as 0 and fails here too.
        const int expected = int(band.elements.size()) + 1;
        if (element.order != expected)
            fail("order " + std::string(orderText) + " out of sequence, expected "
                + std::to_string(expected));

        const std::string_view kind = trimmed(parts[1]);
        if (kind != "label" && kind != "shape")
            fail("unknown element kind " + quoted(kind));
        const std::string name(trimmed(parts[2]));
        claimName(name);
        // Built from left, top, width and height. A braced list evaluates in order, so the first
        // bad number is the one reported.
        const MmRect box { number(cell(5)), number(cell(4)), number(cell(3)), number(cell(2)) };
        const std::optional<std::string_view> caption = readCaption(captionCell);
        if (kind == "label") {
            if (!caption)
                fail("a label needs a quoted caption");
            TextLabel label;
            label.name = name;
            label.caption = utf16FromUtf8(*caption);
            label.box = box;
            // The name is set before the style is read, because 'room for' records its figure
            // under the label's name.
            readLabelStyle(cell(1), label);
            element.item = std::move(label);
        } else {
            if (caption)
                fail("a shape has no caption");
            element.item = Shape { name, box, readFill(cell(1)) };
        }
        band.elements.push_back(std::move(element));
    }

    // An empty cell means no caption. Otherwise the cell must be one quoted text with no quote or
    // '|' inside: '"Total"' yields Total, and '""' yields an empty caption.
    std::optional<std::string_view> readCaption(std::string_view cell) const
    {
        if (cell.empty())
            return std::nullopt;
        if (!cell.starts_with('"'))
            fail("caption must be quoted");
        const std::size_t close = cell.rfind('"');
        if (close == 0)
            fail("unterminated quote");
        if (close != cell.size() - 1)
            fail("text after the closing quote");
        const std::string_view text = cell.substr(1, close - 1);
        if (text.find('"') != std::string_view::npos)
            fail("caption contains a double quote");
        if (text.find('|') != std::string_view::npos)
            fail("caption contains '|'");
        return text;
    }

    // "N pt", "room for N line(s)", "role WORD": the value after the fixed words, if the
    // word reads so.
    static std::optional<std::string_view> points(std::string_view word)
    {
        if (!word.ends_with(" pt"))
            return std::nullopt;
        word.remove_suffix(3);
        // '12 pt' leaves '12'; the number itself is checked by fontSize() afterwards.
        if (word.empty() || hasAsciiSpace(word))
            return std::nullopt;
        return word;
    }

    static std::optional<std::string_view> roomLines(std::string_view word)
    {
        if (!word.starts_with("room for "))
            return std::nullopt;
        word.remove_prefix(9);
        if (word.ends_with(" lines"))
            word.remove_suffix(6);
        else if (word.ends_with(" line"))
            word.remove_suffix(5);
        else
            return std::nullopt;
        // The count may not start with '0', so it is at least 1. Singular and plural are not
        // matched to it: 'room for 2 line' also reads.
        if (!isDigits(word) || word.front() == '0')
            return std::nullopt;
        return word;
    }

    static std::optional<std::string_view> roleWord(std::string_view word)
    {
        if (!word.starts_with("role "))
            return std::nullopt;
        word.remove_prefix(5);
        if (word.empty() || hasAsciiSpace(word))
            return std::nullopt;
        return word;
    }

    void readLabelStyle(std::string_view cell, TextLabel &label)
    {
        if (cell.empty())
            return;
        int alignments = 0;
        std::optional<int> lines;
        // Style words are separated by commas and may come in any order, because the combined
        // rules are checked after the loop.
        for (const std::string_view raw : split(cell, ',')) {
            const std::string_view word = trimmed(raw);
            std::optional<std::string_view> value;
            if (word == "bold") {
                label.font.bold = true;
            } else if (word == "centre") {
                label.alignment = Alignment::Centre;
                ++alignments;
            } else if (word == "right") {
                label.alignment = Alignment::Right;
                ++alignments;
            } else if (word == "centre on band") {
                label.alignToBand = true;
            } else if (word == "fixed") {
                label.autoSize = false;
            } else if (word == "transparent") {
                label.transparent = true;
            } else if ((value = points(word))) {
                label.font.sizePt = fontSize(*value);
            } else if ((value = roomLines(word))) {
                lines = digitsValue(*value);
            } else if ((value = roleWord(word))) {
                label.role = textRole(*value);
            } else {
                fail("unknown style word " + quoted(word));
            }
        }
        // 'centre' and 'right' are counted each time they appear, so even 'centre, centre' fails.
        // Left is the default and has no word.
        if (alignments > 1)
            fail("more than one alignment");
        if (label.alignToBand && label.alignment != Alignment::Centre)
            fail("'centre on band' needs 'centre'");
        if (lines) {
            if (label.autoSize)
                fail("'room for' needs 'fixed'");
            // Stored apart from the label, keyed by its name, which claimName() has already made
            // unique.
            m_design.roomForLines[label.name] = *lines;
        }
    }

    TextRole textRole(std::string_view word) const
    {
        static const std::map<std::string_view, TextRole> roles {
            { "heading", TextRole::Heading },
            { "code", TextRole::Code },
            { "description", TextRole::Description },
            { "basis", TextRole::Basis },
            { "amount", TextRole::Amount },
            { "total", TextRole::Total },
            { "verdict", TextRole::Verdict },
            { "footnote", TextRole::Footnote },
        };
        const auto it = roles.find(word);
        if (it == roles.end())
            fail("unknown role " + quoted(word));
        return it->second;
    }

    Rgb readFill(std::string_view cell) const
    {
        if (cell == "white")
            return kWhite;
        if (cell == "yellow")
            return kLightYellow;
        fail("unknown fill " + quoted(cell));
    }

    // 'row CODE | DESCRIPTION | BASIS | AMOUNT': the labels of the next row of the sheet's table,
    // a cell's labels in reading order, '-' for an empty cell. The names are checked at the end,
    // when every label of the design is known.
    void readTableRow(std::string_view line)
    {
        // Drops the keyword 'row' and splits the rest at '|'. A bare 'row' leaves one empty piece
        // and fails the count.
        const Words cells = split(line.substr(3), '|');
        if (cells.size() != kTableCells)
            fail("a row reads 'row CODE | DESCRIPTION | BASIS | AMOUNT', "
                 "each cell its labels or '-'");
        bool named = false;
        for (int cell = 0; cell < kTableCells; ++cell) {
            const Words names = words(cells[std::size_t(cell)]);
            if (names.empty())
                fail("empty cell " + std::to_string(cell + 1)
                    + ": a cell with no label is written '-'");
            // '-' marks an empty cell only when it stands alone; mixed with names it fails
            // isName().
            if (names.size() == 1 && names.front() == "-")
                continue;
            for (const std::string_view name : names) {
                if (!isName(name))
                    fail("bad name " + quoted(name));
                // A label may have only one place in the whole table. The entry is keyed by its
                // name and holds the row index, the cell index and the line for errors.
                const auto [it, added] = m_tablePlaces.emplace(
                    std::string(name), PlacedName { { m_tableRows, cell }, m_line });
                if (!added)
                    fail("label " + quoted(name) + " already in the row on line "
                        + std::to_string(it->second.line));
                named = true;
            }
        }
        if (!named)
            fail("a row with no label");
        // Row indices count from 0 and advance only for rows that passed, so they follow the
        // table's row order.
        ++m_tableRows;
    }

    // Every name in a row must be a label of the design: the first that is not fails on its row.
    void placeTableLabels()
    {
        // Each label found gets its place and its entry is erased. What remains names no label,
        // and a shape's name is among these.
        for (Band &band : m_design.report.bands)
            for (Element &element : band.elements)
                if (TextLabel *label = element.label())
                    if (const auto it = m_tablePlaces.find(label->name);
                        it != m_tablePlaces.end()) {
                        label->table = it->second.place;
                        m_tablePlaces.erase(it);
                    }
        if (m_tablePlaces.empty())
            return;
        const auto first = std::min_element(m_tablePlaces.begin(), m_tablePlaces.end(),
            [](const auto &a, const auto &b) { return a.second.line < b.second.line; });
        m_line = first->second.line;
        fail("no label named " + quoted(first->first));
    }

    struct PlacedName
    {
        TablePlace place;
        int line;
    };

    std::string m_source;
    int m_line = 0;
    // Number of table rows read so far, which is also the index the next row gets.
    int m_tableRows = 0;
    std::map<std::string, PlacedName> m_tablePlaces;
    bool m_haveReport = false;
    std::vector<std::string> m_seen;
    // Each claimed name with the line that claimed it; std::less<> lets a string_view look it up.
    std::map<std::string, int, std::less<>> m_nameLines;
    detail::LoadedDesign m_design;
};

// The byte order mark a text may begin with, which is no part of the text.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

} // namespace

namespace detail {

LoadedDesign readDesign(std::string_view text, std::string_view sourceName)
{
    return DesignReader(sourceName).read(text);
}

LoadedDesign readDesignResource(std::string_view resourcePath)
{
    const std::string path(resourcePath);
    std::optional<std::string_view> bytes = compiledDesign(resourcePath);
    if (!bytes)
        throw DesignError(path + ": cannot be opened");
    // The whole text is checked as UTF-8 before the mark is removed and before any line is read.
    if (!isValidUtf8(*bytes))
        throw DesignError(path + ": not UTF-8 text");
    // Without this, the mark would stick to the first word and 'report' would not match.
    if (bytes->starts_with(kUtf8Bom))
        bytes->remove_prefix(kUtf8Bom.size());
    return readDesign(*bytes, resourcePath);
}

Report loadDesignText(std::string_view text, std::string_view sourceName)
{
    return readDesign(text, sourceName).report;
}

} // namespace detail

Report loadDesign(std::string_view resourcePath)
{
    // The designs compiled into the program never change during a run: both are read once,
    // on the first call, and every statement gets its own copy.
    static const std::map<std::string, Report, std::less<>> compiled = [] {
        std::map<std::string, Report, std::less<>> reports;
        for (const std::string_view name : kCompiledDesignNames)
            reports.emplace(name, detail::readDesignResource(name).report);
        return reports;
    }();
    const auto it = compiled.find(resourcePath);
    if (it == compiled.end())
        return detail::readDesignResource(resourcePath).report; // throws: no such design
    return it->second;
}

} // namespace monit12
