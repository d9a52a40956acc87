// The filled statement as a laid-out document: what it says about the reading, and the meaning
// of its lines, which a reader's tools take from their roles.
#include "test_statement_support.h"

#include "statement/statement_document.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace monit12;
using namespace monit12::formtest;

namespace {

// Collects a pointer to every TextLine among the sheet's elements, in the sheet's own order,
// skipping other kinds of element; the pointers are valid only while the sheet lives.
std::vector<const TextLine *> linesOf(const LaidOutSheet &sheet)
{
    std::vector<const TextLine *> lines;
    for (const SheetElement &element : sheet.elements)
        if (const auto *line = std::get_if<TextLine>(&element))
            lines.push_back(line);
    return lines;
}

// Returns the first line in order that the predicate accepts, or nullptr when none does, so every
// caller checks the result before dereferencing it.
const TextLine *find(
    const std::vector<const TextLine *> &lines, const std::function<bool(const TextLine &)> &match)
{
    const auto it
        = std::find_if(lines.begin(), lines.end(), [&](const TextLine *l) { return match(*l); });
    return it == lines.end() ? nullptr : *it;
}

TEST(StatementLayout, DocumentSaysWhetherTheReadingWasComplete)
{
    // Each row pairs a data file with the completeness flag and the exact error text the laid-out
    // document must carry; the blank amount's message quotes its fourteen spaces verbatim.
    const struct
    {
        const char *name;
        QByteArray file;
        bool complete;
        std::string error;
    } rows[] = {
        { "the sample", sampleFileBytes(), true, "" },
        { "a blank amount on line 25", withAmountField(sampleFileBytes(), 25, QByteArray(14, ' ')),
            false, "'              ' is not a valid floating point value" },
        { "a header only", sampleFileBytes().left(170), false,
            "'' is not a valid floating point value" },
    };
    for (const auto &row : rows) {
        FilledForm filled(row.file);
        const LaidOutDocument document = layOutStatement(filled.form(), fonts());
        // Two sheets come out even when the reading fails, as for the 170-byte header alone.
        EXPECT_EQ(document.sheets.size(), 2u) << row.name;
        EXPECT_EQ(document.complete, row.complete) << row.name;
        EXPECT_EQ(document.error, row.error) << row.name;
    }
}

// Each line of the two tables is one row: its code, its basis and its amount stand side by side
// (the description may take more lines, the first beside the code).
TEST(StatementLayout, EveryAmountStandsInTheRowOfItsCode)
{
    FilledForm filled(sampleFileBytes());
    const LaidOutDocument document = layOutStatement(filled.form(), fonts());
    // Sheet 0 holds the codes E1 to E17, whose amounts are labelled "E1" to "E17"; sheet 1 holds
    // S1 to S17, whose amounts are labelled in lower case, "s1" to "s17".
    for (const auto &[sheet, prefix, label] :
        { std::tuple { 0, u'E', "E" }, std::tuple { 1, u'S', "s" } }) {
        const std::vector<const TextLine *> lines = linesOf(document.sheets.at(std::size_t(sheet)));
        for (int k = 1; k <= 17; ++k) {
            // For example, prefix u'E' and k = 12 give the code text "E12", while the amount's
            // label becomes "E12" from the label "E".
            const std::u16string code = prefix + QString::number(k).toStdU16String();
            SCOPED_TRACE(QString::fromStdU16String(code).toStdString());
            const TextLine *codeLine = find(lines,
                [&](const TextLine &l) { return l.role == TextRole::Code && l.text == code; });
            const TextLine *amount = find(lines, [&](const TextLine &l) {
                return l.role == TextRole::Amount && l.label == label + std::to_string(k);
            });
            // Stops this code's checks when either line is missing, since both are dereferenced
            // below.
            ASSERT_TRUE(codeLine && amount);
            // Rows are at least 5 mm apart; a code and its amount stand within 1 mm.
            EXPECT_LT(std::abs(codeLine->baseline - amount->baseline), toUnits(1.0));
            // The basis is matched by position alone, any Basis line within 1 mm of the amount's
            // baseline, because its text is not checked here.
            const TextLine *basis = find(lines, [&](const TextLine &l) {
                return l.role == TextRole::Basis
                    && std::abs(l.baseline - amount->baseline) < toUnits(1.0);
            });
            EXPECT_TRUE(basis);
            // Only the description's first line must match: right of the code and within 2 mm of
            // its baseline, a looser bound than the 1 mm used for the amount.
            const TextLine *description = find(lines, [&](const TextLine &l) {
                return l.role == TextRole::Description && l.x > codeLine->x
                    && std::abs(l.baseline - codeLine->baseline) < toUnits(2.0);
            });
            EXPECT_TRUE(description);
        }
    }
}

TEST(StatementLayout, RolesOfTheResultAndTheHeadings)
{
    FilledForm filled(sampleFileBytes());
    const LaidOutDocument document = layOutStatement(filled.form(), fonts());
    const std::vector<const TextLine *> two = linesOf(document.sheets.at(1));
    // A label absent from sheet two yields TextRole::Text, so each expectation below fails instead
    // of dereferencing null.
    const auto roleOf = [&](const char *label) {
        const TextLine *line = find(two, [&](const TextLine &l) { return l.label == label; });
        return line ? line->role : TextRole::Text;
    };
    EXPECT_EQ(roleOf("QRPATTO"), TextRole::Verdict);
    EXPECT_EQ(roleOf("QRLabel83"), TextRole::Heading);
    EXPECT_EQ(roleOf("HeaderTitle2"), TextRole::Heading);
    for (const char *total :
        { "S1Spesecorr", "S2TotSpeseConCap", "S3Spesefin", "S5SaldoFin", "S9Obiettivo", "S10Dif" })
        EXPECT_EQ(roleOf(total), TextRole::Total) << total;
    // Counts every footnote line on sheet two; each comparison adds 1 or 0.
    int footnotes = 0;
    for (const TextLine *line : two)
        footnotes += line->role == TextRole::Footnote;
    // Footnotes (1) to (5), (4) on two lines, and the objective's note.
    EXPECT_EQ(footnotes, 7);
}

} // namespace
