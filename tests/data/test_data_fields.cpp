/*
 * Tests the field-level reading of the monitoring data file: code page 1252 bytes decoded to
 * characters, fields cut by position from 1 and trimmed of controls, and amounts converted under a
 * given decimal separator and divided by 100. Header and amount lines are stored in
 * MonitoringData. A failed conversion throws ConversionError, whose message quotes the cut field
 * with control characters escaped. The header and file tests check that fields taken before a
 * failure stay set and those after stay zero or empty. The file tests write a temporary
 * KESTRAVO.TXT and read its header, then its amount lines, through one DataFileLines.
 */
#include "data/data_error.h"
#include "data/data_fields.h"
#include "data/data_file_lines.h"
#include "data/posix_data_file.h"

#include "data_file_text.h"
#include "temp_dir.h"

#include "extended_literal.h"
#include "table_rows.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace monit12 {
namespace {

using test::PrintTo;

using namespace std::string_literals;
using test::amountLine;
using test::field14;
using test::Header;
using test::joinLines;
using test::TempDir;
using namespace monit12::detail;

// A line of code page 1252 bytes as the characters the fields are cut from.
std::u32string chars(std::string_view bytes)
{
    // A row's expected text is decoded the same way as its input, so the two compare character for
    // character.
    return cp1252Characters(bytes);
}

// One row: a line of bytes, a start counted from 1, a length in characters, and the expected
// slice.
struct CutCase
{
    const char *name;
    std::string line;
    std::size_t position;
    std::size_t length;
    std::string field;
};

class CutField : public testing::TestWithParam<CutCase>
{
};

TEST_P(CutField, ByPositionCountedFromOne)
{
    const CutCase &c = GetParam();
    EXPECT_EQ(cutField(chars(c.line), c.position, c.length), chars(c.field));
}

INSTANTIATE_TEST_SUITE_P(Lines, CutField,
    testing::Values(CutCase { "Inside", "123456789ABCDEFGHIJKLMNOPQ", 10, 14, "ABCDEFGHIJKLMN" },
        CutCase { "FirstPosition", "abc", 1, 2, "ab" },
        CutCase { "ShortLineGivesWhatRemains", "123456789ABC", 10, 14, "ABC" },
        CutCase { "LineEndsJustBefore", "123456789", 10, 14, "" },
        CutCase { "EmptyLine", "", 10, 14, "" }),
    test::rowName<CutCase>);

struct TrimCase
{
    const char *name;
    std::string text;
    std::string trimmed;
};

class TrimControls : public testing::TestWithParam<TrimCase>
{
};

// Only characters with codes up to 32 go, and only at the ends; DEL (127) and 0xA0 stay, and a
// text made only of such characters becomes empty.
TEST_P(TrimControls, RemovesCodes32AndBelowAtBothEnds)
{
    EXPECT_EQ(trimControls(chars(GetParam().text)), chars(GetParam().trimmed));
}

// The s suffix makes a literal a std::string of its full length, so embedded NULs stay in the text
// instead of ending it.
INSTANTIATE_TEST_SUITE_P(Texts, TrimControls,
    testing::Values(TrimCase { "Blanks", "  Roma  ", "Roma" },
        TrimCase { "TabsNulAndControls", "\t\0\x1f Roma\x01\0"s, "Roma" },
        TrimCase { "InnerBlanksKept", " San  Donà ", "San  Donà" },
        TrimCase { "DeleteIsNotAControlHere", "\x7fRoma\x7f", "\x7fRoma\x7f" },
        // 0xA0 is the code page's no-break space: above 32, so it stays.
        TrimCase { "NoBreakSpaceKept", "\xa0Roma\xa0", "\xa0Roma\xa0" },
        TrimCase { "OnlyBlanks", std::string(100, ' '), "" }),
    test::rowName<TrimCase>);

// glibc's converter is the reference for every byte the code page defines.
std::string iconvCp1252(char byte)
{
    // A fresh converter is opened for each byte; one input byte needs at most 4 UTF-8 bytes, well
    // inside out.
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    char in[1] = { byte };
    char out[8] = {};
    char *inPtr = in;
    char *outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // iconv returns (size_t)-1 when it cannot convert the byte; the sentinel text lets the loop
    // skip that byte.
    if (done == std::size_t(-1))
        return "undefined";
    // The length is the count of bytes written, so byte 0 gives a one-character string holding
    // NUL, not an empty one.
    return std::string(out, sizeof out - outLeft);
}

TEST(DecodeCp1252, EveryDefinedByteAsTheSystemConverterDecodesIt)
{
    int checked = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const std::string expected = iconvCp1252(c);
        if (expected == "undefined")
            continue;
        ++checked;
        EXPECT_EQ(decodeCp1252(std::string_view(&c, 1)), expected) << "byte " << byte;
    }
    // 251 is 256 minus the five bytes the next test lists, which glibc leaves undefined.
    EXPECT_EQ(checked, 251);
}

TEST(DecodeCp1252, UndefinedBytesBecomeTheirC1Controls)
{
    // Unlike glibc, decodeCp1252 does not fail on these bytes: each maps to the code point of the
    // same number.
    EXPECT_EQ(decodeCp1252("\x81\x8d\x8f\x90\x9d"), "\u0081\u008d\u008f\u0090\u009d");
}

TEST(DecodeCp1252, AccentsAndEuro)
{
    EXPECT_EQ(decodeCp1252("FORL\xcc \x80 10 citt\xe0"), "FORLÌ € 10 città");
    // An embedded NUL is decoded like any other byte and does not end the text.
    EXPECT_EQ(decodeCp1252("a\0b"s), "a\0b"s);
}

// One row: the whole line, the decimal separator accepted, and the expected euros.
struct AmountCase
{
    const char *name;
    std::string line;
    char separator;
    Extended euros;
};

class ConvertAmount : public testing::TestWithParam<AmountCase>
{
};

TEST_P(ConvertAmount, ConvertsTheFieldAndDividesBy100)
{
    const AmountCase &c = GetParam();
    EXPECT_EQ(convertAmount(chars(c.line), 10, c.separator), c.euros);
}

// The field holds cents and is divided once: 12,5 is 12.5 cents, so 0.125 euros. 1E4000 gives
// 1e3998, which Extended holds though it is far beyond double. A lone separator reads as zero.
INSTANTIATE_TEST_SUITE_P(Fields, ConvertAmount,
    testing::Values(AmountCase { "LeadingBlanks", amountLine("     123456789"), ',', 1234567.89_x },
        AmountCase { "MinusAndZeros", amountLine("-0000000001250"), ',', -12.5_x },
        AmountCase { "BlanksMinusZeros", amountLine("   -0000012345"), ',', -123.45_x },
        AmountCase { "OneCentDividedOnce", amountLine(field14("1")), ',', 0.01_x },
        AmountCase { "DecimalCommaUnderComma", amountLine(field14("12,5")), ',', 0.125_x },
        AmountCase { "DecimalPointUnderPoint", amountLine(field14("12.5")), '.', 0.125_x },
        AmountCase { "OnlySeparatorIsZero", amountLine("      ,       "), ',', 0.0_x },
        AmountCase { "ExponentField", amountLine(field14("1E4000")), ',', 1e3998_x },
        AmountCase {
            "RestOfLineIgnored", "ABCDEFGHI" + field14("7") + "not a number", ',', 0.07_x },
        AmountCase { "FifteenCharacterLineGivesSixCharacters", "123456789   -12", ',', -0.12_x }),
    test::rowName<AmountCase>);

struct RejectedCase
{
    const char *name;
    std::string line;
    char separator;
    std::string message;
};

class ConvertAmountFails : public testing::TestWithParam<RejectedCase>
{
};

TEST_P(ConvertAmountFails, WithTheFieldsCharactersInTheMessage)
{
    const RejectedCase &c = GetParam();
    try {
        convertAmount(chars(c.line), 10, c.separator);
        FAIL() << "converted";
    } catch (const ConversionError &error) {
        EXPECT_EQ(error.what(), c.message);
    }
}

// Messages quote the field as cut, blanks kept, with control characters written as \xHH in
// upper-case hex. DEL is escaped even though trimming keeps it, while decoded code-page letters
// appear as themselves. The NUL literal is split after \0 so the digits after it are not read as
// more octal digits of the escape.
INSTANTIATE_TEST_SUITE_P(Fields, ConvertAmountFails,
    testing::Values(RejectedCase { "EmptyLine", "", ',', "'' is not a valid floating point value" },
        RejectedCase { "AllBlanks", amountLine("              "), ',',
            "'              ' is not a valid floating point value" },
        RejectedCase { "DecimalPointUnderComma", amountLine(field14("12.5")), ',',
            "'          12.5' is not a valid floating point value" },
        // Control characters are shown, so that the message quotes the whole field.
        RejectedCase { "Tab", amountLine("\t        12345"), ',',
            "'\\x09        12345' is not a valid floating point value" },
        RejectedCase { "NulInTheField",
            amountLine("     12\0"
                       "345.  "s),
            ',', "'     12\\x00345.  ' is not a valid floating point value" },
        RejectedCase { "CarriageReturnAndDelete",
            amountLine("   \x7f  12\r"
                       "34567"),
            ',', "'   \\x7F  12\\x0D34567' is not a valid floating point value" },
        RejectedCase { "InnerBlank", amountLine("      1234 567"), ',',
            "'      1234 567' is not a valid floating point value" },
        RejectedCase { "ThousandsSeparator", amountLine("     1.234.567"), ',',
            "'     1.234.567' is not a valid floating point value" },
        RejectedCase { "ShortLineGivesFewerCharacters", "123456789 12x", ',',
            "' 12x' is not a valid floating point value" },
        RejectedCase { "CodePageTextDecoded", amountLine("     12345678\xe0"), ',',
            "'     12345678à' is not a valid floating point value" },
        RejectedCase { "Overflow", amountLine(field14("1E5000")), ',',
            "'        1E5000' is not a valid floating point value" }),
    test::rowName<RejectedCase>);

// The two calls read the same line: the name and the dates are trimmed, E1 goes to Importi[0], and
// the objective of -50000 cents becomes -500 euros.
TEST(Header, TakesEveryField)
{
    Header h;
    h.e1 = field14("123456789");
    h.nomeComune = "  CASTEL SAN PIETRO \x80 CITT\xc0";
    h.anno = "2012";
    h.obiettivo = "-0000000050000";
    h.dataDal = " 1/1/2012 ";
    h.dataAl = "31/12/2012";
    MonitoringData data;
    takeHeaderName(chars(h.line()), data);
    takeHeaderRest(chars(h.line()), data, ',');
    EXPECT_EQ(data.NomeComune, "CASTEL SAN PIETRO € CITTÀ");
    EXPECT_EQ(data.Importi[0], 1234567.89_x);
    EXPECT_EQ(data.Obiettivo, -500.0_x);
    EXPECT_EQ(data.DataDal, "1/1/2012");
    EXPECT_EQ(data.DataAl, "31/12/2012");
    EXPECT_EQ(data.Anno, "2012");
}

// Unlike the name and the period, the year is stored untrimmed.
TEST(Header, KeepsTheBlanksOfTheYear)
{
    Header h;
    h.anno = "12  ";
    MonitoringData data;
    takeHeaderRest(chars(h.line()), data, ',');
    EXPECT_EQ(data.Anno, "12  ");
}

TEST(Header, NameOfBlanksIsEmpty)
{
    Header h;
    h.nomeComune = std::string(100, ' ');
    MonitoringData data;
    takeHeaderName(chars(h.line()), data);
    EXPECT_EQ(data.NomeComune, "");
}

TEST(Header, PeriodIsFreeTextTrimmed)
{
    Header h;
    h.dataDal = "\tgennaio \0"s;
    h.dataAl = "  dicembre";
    MonitoringData data;
    takeHeaderRest(chars(h.line()), data, ',');
    EXPECT_EQ(data.DataDal, "gennaio");
    EXPECT_EQ(data.DataAl, "dicembre");
}

// The fields before a failing conversion are taken, the ones after it are not.
TEST(Header, OfOnly125CharactersFailsAtTheObjective)
{
    // At 125 characters the line stops before the objective, which the reading tests place at
    // positions 133-146, so that field is empty; the name and E1 were already taken.
    const std::u32string line = chars(Header().line().substr(0, 125));
    MonitoringData data;
    takeHeaderName(line, data);
    try {
        takeHeaderRest(line, data, ',');
        FAIL() << "no conversion error";
    } catch (const ConversionError &error) {
        EXPECT_STREQ(error.what(), "'' is not a valid floating point value");
    }
    EXPECT_EQ(data.NomeComune, "COMUNE DI PROVA");
    EXPECT_EQ(data.Importi[0], 1234567.89_x);
    EXPECT_EQ(data.Obiettivo, 0.0_x);
    EXPECT_EQ(data.DataDal, "");
    EXPECT_EQ(data.DataAl, "");
    EXPECT_EQ(data.Anno, "");
}

// E1 is converted before the objective, so its failure leaves the objective and the year
// untouched.
TEST(Header, BadE1StopsBeforeTheObjective)
{
    Header h;
    h.e1 = field14("12 3");
    MonitoringData data;
    takeHeaderName(chars(h.line()), data);
    EXPECT_THROW(takeHeaderRest(chars(h.line()), data, ','), ConversionError);
    EXPECT_EQ(data.NomeComune, "COMUNE DI PROVA");
    EXPECT_EQ(data.Obiettivo, 0.0_x);
    EXPECT_EQ(data.Anno, "");
}

TEST(Header, ShortLineGivesShortTexts)
{
    MonitoringData data;
    // Taking the name converts nothing, so a short or empty line yields a short or empty name,
    // never an error.
    takeHeaderName(chars(std::string(24, '#') + "ROMA"), data);
    EXPECT_EQ(data.NomeComune, "ROMA");
    takeHeaderName(U"", data);
    EXPECT_EQ(data.NomeComune, "");
}

// Line k (2 to 38) carries k cents times a thousand, so every slot is told apart.
std::vector<std::string> amountLines()
{
    std::vector<std::string> lines;
    for (int k = 2; k <= 38; ++k)
        lines.push_back(amountLine(field14(std::to_string(k * 1000))));
    return lines;
}

Extended lineValue(int line)
{
    return Extended(line * 1000) / 100.0_x;
}

// Opens the file and reads it in the order the statement does.
MonitoringData readFile(const std::string &path)
{
    MonitoringData data;
    DataFileLines lines(openDataFile(path));
    takeHeaderName(lines.line(1), data);
    takeHeaderRest(lines.line(1), data, ',');
    readAmountLines(lines, data, ',');
    lines.close();
    return data;
}

TEST(AmountLines, ThirtyEightLinesFillEverySlotAndRettificaNetta)
{
    TempDir dir;
    std::vector<std::string> lines = amountLines();
    lines.insert(lines.begin(), Header().line());
    const MonitoringData data = readFile(dir.write("KESTRAVO.TXT", joinLines(lines)));
    for (int slot = 1; slot <= 18; ++slot)
        EXPECT_EQ(data.Importi[slot], lineValue(slot + 1)) << "slot " << slot;
    for (int slot = 30; slot <= 48; ++slot)
        EXPECT_EQ(data.Importi[slot], lineValue(slot - 10)) << "slot " << slot;
    for (int slot : { 19, 29, 49, 59 })
        EXPECT_EQ(data.Importi[slot], 0.0_x) << "slot " << slot;
    EXPECT_EQ(data.RettificaNetta, lineValue(38));
    EXPECT_EQ(data.RettificaNetta, data.S(19));
}

TEST(AmountLines, LinesAfter38AreNeverRead)
{
    TempDir dir;
    std::vector<std::string> lines = amountLines();
    lines.insert(lines.begin(), Header().line());
    lines.push_back(amountLine("not a number!!"));
    lines.push_back(std::string(1000, '\xff'));
    // The lines are joined with a bare \n rather than joinLines' default, so the reader is shown
    // to take LF line ends too.
    const MonitoringData data = readFile(dir.write("KESTRAVO.TXT", joinLines(lines, "\n")));
    EXPECT_EQ(data.RettificaNetta, lineValue(38));
}

// lastFilledSlot counts in the slot numbering of the amount lines, not in file lines.
struct FailingLineCase
{
    const char *name;
    int lines; // lines written: header plus data lines
    int badLine; // 0: none
    int lastFilledSlot; // the slot of the last line read before the failure
    std::string message;
};

class AmountLinesFail : public testing::TestWithParam<FailingLineCase>
{
};

TEST_P(AmountLinesFail, AtTheLineThatDoesNotConvertKeepingEarlierSlots)
{
    const FailingLineCase &c = GetParam();
    std::vector<std::string> lines = amountLines();
    lines.insert(lines.begin(), Header().line());
    // This keeps the header plus c.lines - 1 data lines; the reader meets empty lines past the end
    // and fails on the first of them with ''.
    lines.resize(std::size_t(c.lines));
    if (c.badLine > 0)
        lines[std::size_t(c.badLine - 1)] = amountLine("      12,34,56");
    TempDir dir;
    const std::string path = dir.write("KESTRAVO.TXT", joinLines(lines));

    MonitoringData data;
    DataFileLines file(openDataFile(path));
    takeHeaderName(file.line(1), data);
    takeHeaderRest(file.line(1), data, ',');
    try {
        readAmountLines(file, data, ',');
        FAIL() << "no conversion error";
    } catch (const ConversionError &error) {
        EXPECT_EQ(error.what(), c.message);
    }
    for (int slot = 1; slot < kImportiSlots; ++slot) {
        const bool filled = (slot <= 18 || slot >= 30) && slot <= c.lastFilledSlot;
        const Extended expected = !filled ? 0.0_x
            : slot < 30                   ? lineValue(slot + 1)
                                          : lineValue(slot - 10);
        EXPECT_EQ(data.Importi[slot], expected) << "slot " << slot;
    }
    EXPECT_EQ(data.RettificaNetta, 0.0_x);
}

INSTANTIATE_TEST_SUITE_P(Files, AmountLinesFail,
    testing::Values(FailingLineCase { "E19OnLine19MustConvertToo", 38, 19, 17,
                        "'      12,34,56' is not a valid floating point value" },
        FailingLineCase {
            "S1OnLine20", 38, 20, 18, "'      12,34,56' is not a valid floating point value" },
        FailingLineCase {
            "S19OnLine38", 38, 38, 47, "'      12,34,56' is not a valid floating point value" },
        FailingLineCase {
            "TenLinesReadPastTheEndAsEmpty", 10, 0, 9, "'' is not a valid floating point value" },
        FailingLineCase {
            "ThirtySevenLinesLackS19", 37, 0, 47, "'' is not a valid floating point value" }),
    test::rowName<FailingLineCase>);

} // namespace
} // namespace monit12
