/*
 * Tests PageStatement on the sample and on files the reading stops in, the PDF file name made from
 * the municipality and year, and the message refusing separators that the statement fonts cannot
 * print. A complete sample and an incomplete file both give two sheets. Only an incomplete one
 * gives the error box and status-bar notice texts.
 */
#include "web/page_statement.h"

#include "pdf/statement_pdf.h"
#include "tests/data/table_rows.h"
#include "tests/web/page_test_files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace monit12 {
namespace {

using test::PrintTo;
using test::sampleFile;
using test::shared;
using test::statementFonts;

// Decimal comma and grouping dot, in the order decimal then thousands that Separators takes.
const Separators kItalian { ",", "." };

TEST(PageStatement, SampleIsTwoCompleteSheets)
{
    const PageStatement statement(statementFonts(), shared(sampleFile()), kItalian);
    EXPECT_TRUE(statement.complete());
    EXPECT_EQ(statement.sheetCount(), 2u);
    EXPECT_EQ(statement.errorBoxText(), "");
    EXPECT_EQ(statement.notice(), "");
    EXPECT_EQ(statement.pdfFileName(), "COMUNE DI CANTÙ 2012.pdf");
    for (std::size_t sheet = 0; sheet < 2; ++sheet) {
        const std::string svg = statement.sheetSvg(sheet);
        // rfind with start 0 only looks at position 0, which makes it a starts-with test.
        EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
        EXPECT_NE(svg.find(">COMUNE DI CANTÙ</text>"), std::string::npos) << sheet;
    }
    EXPECT_THROW(statement.sheetSvg(2), std::out_of_range);
    EXPECT_EQ(statement.pdf(1700000000).rfind("%PDF-", 0), 0u);
}

struct IncompleteRow
{
    std::string name;
    std::string file;
    std::string errorBox; // the desktop's error box
    std::string notice; // the preview's status bar
};

class PageStatementIncomplete : public testing::TestWithParam<IncompleteRow>
{
};

// A file the reading stops in still shows both sheets, with the texts the desktop gives.
TEST_P(PageStatementIncomplete, TellsTheErrorAsTheDesktopDoes)
{
    const IncompleteRow &row = GetParam();
    const PageStatement statement(statementFonts(), shared(row.file), kItalian);
    EXPECT_FALSE(statement.complete());
    EXPECT_EQ(statement.sheetCount(), 2u);
    EXPECT_EQ(statement.errorBoxText(), row.errorBox);
    EXPECT_EQ(statement.notice(), row.notice);
}

// Fourteen blanks, the width of the field at positions 10-23 that withAmountField replaces.
const std::string kBlankAmount = "'              ' is not a valid floating point value.";

INSTANTIATE_TEST_SUITE_P(Rows, PageStatementIncomplete,
    testing::Values(IncompleteRow { "BlankS6Amount",
                        test::withAmountField(sampleFile(), 25, std::string(14, ' ')), kBlankAmount,
                        "Prospetto incompleto: " + kBlankAmount + " (riga 25, posizioni 10-23)" },
        IncompleteRow { "HeaderLineOnly", sampleFile().substr(0, sampleFile().find('\n') + 1),
            "'' is not a valid floating point value.",
            "Prospetto incompleto: '' is not a valid floating point value. Mancano le righe da "
            "2 a 38: il file finisce alla riga 1." }),
    test::rowName<IncompleteRow>);

struct FileNameRow
{
    std::string name;
    std::u16string municipality;
    std::u16string year;
    std::string fileName;
};

class PdfFileName : public testing::TestWithParam<FileNameRow>
{
};

TEST_P(PdfFileName, IsAFileNameEverySystemTakes)
{
    const FileNameRow &row = GetParam();
    EXPECT_EQ(statementPdfFileName(row.municipality, row.year), row.fileName);
}

INSTANTIATE_TEST_SUITE_P(Rows, PdfFileName,
    testing::Values(
        FileNameRow { "AsRead", u"COMUNE DI CANTÙ", u"2012", "COMUNE DI CANTÙ 2012.pdf" },
        FileNameRow { "BlanksCollapsedAndTrimmed", u"  COMUNE   DI\tPROVA \r\n", u" 2013  ",
            "COMUNE DI PROVA 2013.pdf" },
        FileNameRow { "ForbiddenCharacters", u"A/B\\C:D*E?F\"G<H>I|J", u"2013",
            "A-B-C-D-E-F-G-H-I-J 2013.pdf" },
        FileNameRow { "ControlBytes", u"A\u0001B\u001F", u"2013", "A-B- 2013.pdf" },
        FileNameRow { "NoYear", u"COMUNE", u"", "COMUNE.pdf" },
        FileNameRow { "OutsideTheBasicPlaneKept", u"\U0001D11E", u"2012", "\U0001D11E 2012.pdf" },
        FileNameRow { "Empty", u"", u"", "prospetto.pdf" },
        FileNameRow { "BlanksOnly", u"   ", u"\t", "prospetto.pdf" },
        FileNameRow { "LeadingDotHidesTheFile", u".COMUNE", u"2012", "prospetto.pdf" },
        FileNameRow { "LeadingDotAfterBlanks", u"  ..", u"", "prospetto.pdf" },
        FileNameRow { "DotInside", u"S. MARIA", u"2012", "S. MARIA 2012.pdf" }),
    test::rowName<FileNameRow>);

struct SeparatorsRow
{
    std::string name;
    Separators separators;
    std::string refusal;
};

class RefusedSeparators : public testing::TestWithParam<SeparatorsRow>
{
};

TEST_P(RefusedSeparators, NamesTheCharactersTheFontsCannotPrint)
{
    const SeparatorsRow &row = GetParam();
    EXPECT_EQ(refusedSeparatorsText(row.separators, statementFonts()), row.refusal);
}

// Builds the same sentence that refusedSeparatorsText writes around the listed characters.
std::string refusal(const std::string &characters)
{
    return "I separatori dei numeri scelti contengono caratteri che il prospetto non può stampare ("
        + characters + "): scegliere un'altra impostazione dei numeri.";
}

// Refused characters are named as U+ codes joined by ", ", each once even when both separators use
// it. A no-break space and U+2019 pass, while the narrow no-break space, the Arabic separators,
// the direction marks and the soft hyphen are refused.
INSTANTIATE_TEST_SUITE_P(Rows, RefusedSeparators,
    testing::Values(SeparatorsRow { "Italian", { ",", "." }, "" },
        SeparatorsRow { "English", { ".", "," }, "" },
        SeparatorsRow { "NoGrouping", { ".", "" }, "" },
        SeparatorsRow { "NoBreakSpaceGroups", { ",", "\u00A0" }, "" },
        SeparatorsRow { "ApostropheGroups", { ".", "\u2019" }, "" },
        SeparatorsRow { "NarrowNoBreakSpaceGroups", { ",", "\u202F" }, refusal("U+202F") },
        SeparatorsRow {
            "ArabicDecimalAndGroup", { "\u066B", "\u066C" }, refusal("U+066B, U+066C") },
        SeparatorsRow { "RightToLeftMarkInTheGroup", { ",", "\u200F." }, refusal("U+200F") },
        SeparatorsRow { "ArabicLetterMarkInTheDecimal", { "\u061C,", "." }, refusal("U+061C") },
        SeparatorsRow { "SoftHyphen", { ",", "\u00AD" }, refusal("U+00AD") },
        SeparatorsRow { "NamedOnce", { "\u202F", "\u202F" }, refusal("U+202F") }),
    test::rowName<SeparatorsRow>);

} // namespace
} // namespace monit12
