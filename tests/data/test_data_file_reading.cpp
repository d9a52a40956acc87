// One reading of the data file: how far it gets on crafted files, what it has taken by then,
// and the error text it keeps with the error's place in the file.
#include "data/data_file_reading.h"
#include "data/posix_data_file.h"

#include "tests/support/data_file_builder.h"

#include "extended_literal.h"
#include "table_rows.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>

namespace monit12 {
namespace {

using test::PrintTo;
using test::TempDir;

// Line n of the file (1 to 38) holds n * 1000 + n cents, so that every slot tells its line.
long long lineCents(int line)
{
    return line * 1000LL + line;
}

constexpr long long kObjectiveCents = -777777; // negative, so that a lost sign shows

test::DataFileContents contents()
{
    test::DataFileContents file;
    for (int line = 1; line <= 19; ++line)
        file.cents[QStringLiteral("E%1").arg(line)] = lineCents(line);
    for (int line = 20; line <= 38; ++line)
        file.cents[QStringLiteral("S%1").arg(line - 19)] = lineCents(line);
    file.cents[QStringLiteral("OB")] = kObjectiveCents;
    file.name = "COMUNE DI CANT\xD9";
    file.year = "12  ";
    return file;
}

std::string bytes(const QByteArray &file)
{
    return file.toStdString();
}

std::string goodFile()
{
    return bytes(test::dataFileBytes(contents()));
}

std::string withField(int line, const QByteArray &field)
{
    return bytes(test::withAmountField(test::dataFileBytes(contents()), line, field));
}

std::string headerLineOnly(std::size_t length)
{
    return goodFile().substr(0, length) + "\r\n";
}

// How much of the header a stopped reading has taken, in the header's field order.
enum class Header { Nothing, Name, NameAndE1, Whole };

struct ReadingCase
{
    const char *name;
    std::optional<std::string> file; // nothing: no file of that name; empty: a folder of that name
    ReadingStage stage;
    std::string error;
    Header header;
    int amountLines; // lines 2 to 38 converted, in file order
    DataPlace place = {}; // of the failing field; none for the file as a whole
};

// What a reading that stopped at `c` holds: the fields taken before the failing one, zero after.
MonitoringData expectedData(const ReadingCase &c)
{
    MonitoringData data;
    if (c.header >= Header::Name)
        data.NomeComune = "COMUNE DI CANT\u00D9";
    if (c.header >= Header::NameAndE1)
        data.Importi[0] = Extended(lineCents(1)) / 100.0_x;
    if (c.header == Header::Whole) {
        data.Obiettivo = Extended(kObjectiveCents) / 100.0_x;
        data.DataDal = "01/01/2013";
        data.DataAl = "31/12/2013";
        data.Anno = "12  ";
    }
    for (int line = 2; line <= 1 + c.amountLines; ++line) {
        const std::size_t slot = line <= 19 ? std::size_t(line - 1) : std::size_t(30 + line - 20);
        data.Importi[slot] = Extended(lineCents(line)) / 100.0_x;
    }
    if (c.stage >= ReadingStage::LinesRead)
        data.RettificaNetta = Extended(lineCents(38)) / 100.0_x;
    return data;
}

class ReadDataFile : public testing::TestWithParam<ReadingCase>
{
};

TEST_P(ReadDataFile, StopsAtTheFailingStepWithWhatWasTakenBefore)
{
    const ReadingCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.path("KESTRAVO.TXT");
    if (c.file && c.file->empty())
        std::filesystem::create_directory(path);
    else if (c.file)
        dir.write("KESTRAVO.TXT", *c.file);

    const DataFileReading reading = readDataFile(path, ',');
    EXPECT_EQ(reading.stage, c.stage);
    EXPECT_EQ(reading.complete(), c.stage == ReadingStage::Complete);
    EXPECT_EQ(reading.error, c.error);
    EXPECT_EQ(reading.errorPlace, c.place);

    const MonitoringData expected = expectedData(c);
    EXPECT_EQ(reading.data.NomeComune, expected.NomeComune);
    EXPECT_EQ(reading.data.Anno, expected.Anno);
    EXPECT_EQ(reading.data.DataDal, expected.DataDal);
    EXPECT_EQ(reading.data.DataAl, expected.DataAl);
    EXPECT_EQ(reading.data.Obiettivo, expected.Obiettivo);
    EXPECT_EQ(reading.data.RettificaNetta, expected.RettificaNetta);
    for (std::size_t slot = 0; slot < expected.Importi.size(); ++slot)
        EXPECT_EQ(reading.data.Importi[slot], expected.Importi[slot]) << "slot " << slot;
}

const std::string kBlankField = "'              ' is not a valid floating point value";
const std::string kEmptyField = "'' is not a valid floating point value";

// Closing a regular file that was read to its end does not fail here, so no file can stop a
// reading after all 38 lines.
INSTANTIATE_TEST_SUITE_P(Files, ReadDataFile,
    testing::Values(ReadingCase { "ThirtyEightGoodLines", goodFile(), ReadingStage::Complete, "",
                        Header::Whole, 37 },
        ReadingCase { "LinesAfter38AreNotRead", goodFile() + "RIGA39   not a number!!\r\n",
            ReadingStage::Complete, "", Header::Whole, 37 },
        ReadingCase {
            "NoFile", std::nullopt, ReadingStage::Nothing, "File not found", Header::Nothing, 0 },
        ReadingCase { "FolderOfThatName", "", ReadingStage::Nothing, "File access denied",
            Header::Nothing, 0 },
        ReadingCase { "E1WithThousandsSeparators", withField(1, "   1.234.567  "),
            ReadingStage::NameTaken, "'   1.234.567  ' is not a valid floating point value",
            Header::Name, 0, { 1, 10, 23 } },
        // Positions 133-146 hold a decimal full stop, which the comma settings reject.
        ReadingCase { "ObjectiveWithADecimalFullStop",
            bytes(test::dataFileBytes(contents()).replace(132, 14, "      12345.67")),
            ReadingStage::NameTaken, "'      12345.67' is not a valid floating point value",
            Header::NameAndE1, 0, { 1, 133, 146 } },
        // The objective field is empty, so the period and the year are never taken.
        ReadingCase { "HeaderOf125Characters", headerLineOnly(125), ReadingStage::NameTaken,
            kEmptyField, Header::NameAndE1, 0, { 1, 133, 146 } },
        ReadingCase { "HeaderOnly", headerLineOnly(168), ReadingStage::HeaderTaken, kEmptyField,
            Header::Whole, 0, { 2, 10, 23 } },
        ReadingCase { "BlankE2OnLine2", withField(2, QByteArray(14, ' ')),
            ReadingStage::HeaderTaken, kBlankField, Header::Whole, 0, { 2, 10, 23 } },
        ReadingCase { "E19OnLine19WhichEntersNoFigure", withField(19, "       12 34  "),
            ReadingStage::HeaderTaken, "'       12 34  ' is not a valid floating point value",
            Header::Whole, 17, { 19, 10, 23 } },
        ReadingCase { "BlankS6OnLine25", withField(25, QByteArray(14, ' ')),
            ReadingStage::HeaderTaken, kBlankField, Header::Whole, 23, { 25, 10, 23 } },
        ReadingCase { "BlankS19OnLine38", withField(38, QByteArray(14, ' ')),
            ReadingStage::HeaderTaken, kBlankField, Header::Whole, 36, { 38, 10, 23 } }),
    test::rowName<ReadingCase>);

TEST(ReadDataFile, UsesTheDecimalSeparatorItIsGiven)
{
    TempDir dir;
    const std::string path = dir.write("KESTRAVO.TXT", withField(2, "          12,5"));
    const DataFileReading comma = readDataFile(path, ',');
    EXPECT_TRUE(comma.complete());
    EXPECT_EQ(comma.data.E(2), 0.125_x);
    const DataFileReading point = readDataFile(path, '.');
    EXPECT_EQ(point.stage, ReadingStage::HeaderTaken);
    EXPECT_EQ(point.error, "'          12,5' is not a valid floating point value");
}

} // namespace
} // namespace monit12
