// The sample's sheets as an XML parser reads them (run natively: it starts the parser).
#include "svg/sheet_svg.h"

#include "data/memory_data_file.h"
#include "encoding/utf8.h"
#include "statement/font_file_metrics.h"
#include "statement/statement_document.h"
#include "statement/tf_stampa.h"
#include "tests/data/temp_dir.h"
#include "tests/web/page_test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace monit12 {
namespace {

// What the parser reads from one sheet's SVG: svg_texts.py's lines.
std::vector<std::string> parsedLines(const std::string &svg)
{
    const test::TempDir dir;
    const std::string file = dir.write("sheet.svg", svg);
    const std::string command
        = "python3 " MONIT12_SOURCE_DIR "/tests/svg/svg_texts.py '" + file + "'";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("the sheet is not well-formed XML:\n" + out);
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// What the parser must read for a text line: its drawable characters, starting where the first of
// them is placed (the line's start plus the advances before it); the browser places the others at
// the font's own advances, which are the layout's.
struct ExpectedText
{
    std::string line; // "text <class>\t" without the x list
    std::string characters;
    std::vector<double> x;
};

std::vector<ExpectedText> expectedTexts(const LaidOutSheet &sheet)
{
    std::vector<ExpectedText> texts;
    for (const SheetElement &element : sheet.elements) {
        const TextLine *line = std::get_if<TextLine>(&element);
        if (!line)
            continue;
        ExpectedText expected { line->font.bold ? "text b\t" : "text -\t", {}, {} };
        const std::string utf8 = utf8FromUtf16(line->text);
        std::size_t unit = 0;
        for (std::string_view rest = utf8; !rest.empty();) {
            const Utf8Step step = decodeUtf8(rest);
            double before = line->x;
            for (std::size_t i = 0; i < unit; ++i)
                before += line->advances.at(i);
            if (step.codePoint >= 0x20 || step.codePoint == '\t') {
                expected.characters += step.codePoint == '\t' ? " " : rest.substr(0, step.length);
                if (expected.x.empty())
                    expected.x.push_back(before);
            }
            unit += step.codePoint >= 0x10000 ? 2 : 1;
            rest.remove_prefix(step.length);
        }
        if (!expected.x.empty())
            texts.push_back(expected);
    }
    return texts;
}

std::vector<double> numbers(const std::string &list)
{
    std::vector<double> values;
    std::istringstream stream(list);
    for (double value; stream >> value;)
        values.push_back(value);
    return values;
}

// The sample's sheets read by an XML parser give back every text the layout placed, each line
// where its first character goes, and every rectangle and bar.
TEST(SheetSvg, SampleSheetsParseAsTheLayoutPlacedThem)
{
    const FontFileMetrics metrics(test::statementFonts());
    TFStampa form(
        metrics, memoryDataFileOpener(test::shared(test::sampleFile())), { ",", "." }, {});
    ASSERT_TRUE(form.complete());
    const LaidOutDocument document = layOutStatement(form, metrics);
    ASSERT_EQ(document.sheets.size(), 2u);
    for (std::size_t s = 0; s < document.sheets.size(); ++s) {
        SCOPED_TRACE("sheet " + std::to_string(s + 1));
        const LaidOutSheet &sheet = document.sheets[s];
        const std::vector<std::string> lines = parsedLines(sheetSvg(document, s));
        const std::vector<ExpectedText> texts = expectedTexts(sheet);
        ASSERT_GT(texts.size(), 100u);
        ASSERT_EQ(lines.size(), 2 + texts.size());
        EXPECT_EQ(lines[0], "svg 210mm 297mm 0 0 21000 29700");
        const auto drawnText
            = [](const SheetElement &element) { return std::holds_alternative<TextLine>(element); };
        const std::size_t boxes = sheet.elements.size()
            - std::size_t(std::count_if(sheet.elements.begin(), sheet.elements.end(), drawnText));
        EXPECT_EQ(lines[1], "rect " + std::to_string(boxes + 1));
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const std::string &line = lines[2 + t];
            const std::size_t tab = line.find('\t', texts[t].line.size());
            ASSERT_EQ(line.substr(0, texts[t].line.size()), texts[t].line) << line;
            ASSERT_NE(tab, std::string::npos) << line;
            EXPECT_EQ(line.substr(tab + 1), texts[t].characters);
            const std::vector<double> x
                = numbers(line.substr(texts[t].line.size(), tab - texts[t].line.size()));
            ASSERT_EQ(x.size(), texts[t].x.size()) << line;
            for (std::size_t i = 0; i < x.size(); ++i)
                EXPECT_NEAR(x[i], texts[t].x[i], 0.0051) << line << " character " << i;
        }
    }
}

} // namespace
} // namespace monit12
