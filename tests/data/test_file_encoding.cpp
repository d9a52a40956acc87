// The data file in the encodings people save it in: the sample read the same way from code
// page 1252, UTF-8 and UTF-8 with a byte order mark; the rest refused with a message that
// names the encoding problem.
#include "data/data_file_reading.h"
#include "data/file_encoding.h"
#include "data/posix_data_file.h"

#include "tests/support/data_file_builder.h"

#include "extended_literal.h"
#include "table_rows.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace monit12 {
namespace {

using test::PrintTo;
using test::TempDir;

QByteArray sample()
{
    return test::sampleFileBytes();
}

DataFileReading readBytes(const QByteArray &bytes)
{
    TempDir dir;
    return readDataFile(dir.write("KESTRAVO.TXT", bytes.toStdString()), ',');
}

void expectSameData(const MonitoringData &a, const MonitoringData &b)
{
    EXPECT_EQ(a.NomeComune, b.NomeComune);
    EXPECT_EQ(a.Anno, b.Anno);
    EXPECT_EQ(a.DataDal, b.DataDal);
    EXPECT_EQ(a.DataAl, b.DataAl);
    EXPECT_EQ(a.Obiettivo, b.Obiettivo);
    EXPECT_EQ(a.RettificaNetta, b.RettificaNetta);
    EXPECT_EQ(a.Importi, b.Importi);
}

struct SavedAsRow
{
    const char *name;
    QByteArray (*bytes)();
    DataFileEncoding encoding;
};

class SampleSavedAs : public testing::TestWithParam<SavedAsRow>
{
};

TEST_P(SampleSavedAs, ReadsAsTheCodePageFileDoes)
{
    const DataFileReading original = readBytes(sample());
    ASSERT_TRUE(original.complete()) << original.error;
    ASSERT_EQ(original.data.NomeComune, "COMUNE DI CANT\u00D9");
    ASSERT_EQ(original.data.Obiettivo, 987654.0_x);

    const DataFileReading saved = readBytes(GetParam().bytes());
    EXPECT_TRUE(saved.complete()) << saved.error;
    EXPECT_EQ(saved.encoding, GetParam().encoding);
    expectSameData(saved.data, original.data);
}

INSTANTIATE_TEST_SUITE_P(Encodings, SampleSavedAs,
    testing::Values(SavedAsRow { "CodePage1252", sample, DataFileEncoding::Cp1252 },
        SavedAsRow { "Utf8", [] { return test::recodedFromCp1252(sample(), "UTF-8"); },
            DataFileEncoding::Utf8 },
        SavedAsRow { "Utf8WithByteOrderMark",
            [] { return "\xEF\xBB\xBF" + test::recodedFromCp1252(sample(), "UTF-8"); },
            DataFileEncoding::Utf8WithBom },
        // Accents on every line, in the positions nobody reads: each one shifts the amount
        // by a byte unless the line is read by characters.
        SavedAsRow { "Utf8WithAccentsOnEveryLine",
            [] {
                QByteArray bytes = sample();
                for (qsizetype at = bytes.indexOf("\r\nENT"); at >= 0;
                     at = bytes.indexOf("\r\n", at + 2))
                    if (at + 5 < bytes.size())
                        bytes[at + 3] = '\xE0';
                return test::recodedFromCp1252(bytes, "UTF-8");
            },
            DataFileEncoding::Utf8 }),
    test::rowName<SavedAsRow>);

struct RefusedRow
{
    const char *name;
    QByteArray (*bytes)();
    std::string error;
    DataPlace place; // the one character concerned
};

class EncodingRefused : public testing::TestWithParam<RefusedRow>
{
};

TEST_P(EncodingRefused, WithAMessageNamingTheProblem)
{
    const DataFileReading reading = readBytes(GetParam().bytes());
    EXPECT_EQ(reading.stage, ReadingStage::Nothing);
    EXPECT_EQ(reading.error, GetParam().error);
    EXPECT_EQ(reading.errorPlace, GetParam().place);
    EXPECT_EQ(reading.data.NomeComune, "");
}

const std::string kUtf16
    = "Il file è in UTF-16, che il programma non legge: va salvato in UTF-8 o in Windows-1252";

INSTANTIATE_TEST_SUITE_P(Files, EncodingRefused,
    testing::Values(RefusedRow { "Utf16LittleEndianWithMark",
                        [] { return "\xFF\xFE" + test::recodedFromCp1252(sample(), "UTF-16LE"); },
                        kUtf16, { 1, 1, 1 } },
        RefusedRow { "Utf16BigEndianWithMark",
            [] { return "\xFE\xFF" + test::recodedFromCp1252(sample(), "UTF-16BE"); }, kUtf16,
            { 1, 1, 1 } },
        RefusedRow { "Utf16WithoutMark",
            [] { return test::recodedFromCp1252(sample(), "UTF-16LE"); }, kUtf16, { 1, 1, 1 } },
        // "CANTÙ" in UTF-8 on line 1, a code page "à" on line 3.
        RefusedRow { "Utf8MixedWithCodePage",
            [] {
                QByteArray bytes = test::recodedFromCp1252(sample(), "UTF-8");
                const qsizetype line3 = bytes.indexOf("\n", bytes.indexOf("\n") + 1) + 1;
                bytes[line3 + 2] = '\xE0';
                return bytes;
            },
            "Il file mescola due codifiche: ha caratteri UTF-8 ma alla riga 3, posizione 3, il "
            "byte E0 non è UTF-8 valido",
            { 3, 3, 3 } },
        RefusedRow { "MarkThenCodePage", [] { return "\xEF\xBB\xBF" + sample(); },
            "Il file si dichiara UTF-8 ma alla riga 1, posizione 39, il byte D9 non è UTF-8 "
            "valido",
            { 1, 39, 39 } },
        RefusedRow { "ByteUndefinedInTheCodePage",
            [] {
                QByteArray bytes = sample();
                bytes[30] = '\x81';
                return bytes;
            },
            "Il file non è né in UTF-8 né in Windows-1252: alla riga 1, posizione 31, il byte 81 "
            "non esiste in nessuna delle due codifiche",
            { 1, 31, 31 } }),
    test::rowName<RefusedRow>);

// Bytes past the characters the program reads decide nothing: a code page file whose line 2
// carries UTF-8 text after position 23 is still a code page file.
TEST(DetectEncoding, LooksOnlyAtTheCharactersRead)
{
    const std::vector<std::string> lines { "COMUNE DI CANT\xD9",
        "ENT000002" + std::string(14, ' ') + "\xC3\xA0" };
    EXPECT_EQ(detectEncoding(lines, { 168, 23 }), DataFileEncoding::Cp1252);
    EXPECT_EQ(detectEncoding({ "plain ASCII" }, { 168 }), DataFileEncoding::Cp1252);
    EXPECT_EQ(detectEncoding({ "CANT\xC3\x99" }, { 168 }), DataFileEncoding::Utf8);
    EXPECT_EQ(detectEncoding({}, {}), DataFileEncoding::Cp1252);
}

} // namespace
} // namespace monit12
