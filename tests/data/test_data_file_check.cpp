// The check of a data file: every problem with its line, positions and the text found, from
// the statement's own reading code.
#include "data/data_file_check.h"
#include "data/posix_data_file.h"
#include "data/reading_place.h"

#include "tests/support/data_file_builder.h"

#include "table_rows.h"
#include "temp_dir.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>

namespace monit12 {
namespace {

using test::PrintTo;
using test::TempDir;
using Kind = DataProblem::Kind;

QByteArray good()
{
    return test::dataFileBytes({ { { "E1", 100 }, { "S1", 50 } } });
}

QByteArray withField(QByteArray file, int line, const QByteArray &field)
{
    return test::withAmountField(file, line, field);
}

// Returns the first count lines of good(), each ended by '\n'; count must not exceed the number of
// lines in good().
QByteArray firstLines(int count)
{
    const QList<QByteArray> lines = good().split('\n');
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += lines[i] + '\n';
    return out;
}

// One expected DataProblem: its kind, the lines it spans, the character positions of the field,
// the text found there and the message.
struct Expected
{
    Kind kind;
    int line;
    int lastLine;
    std::size_t first;
    std::size_t last;
    std::string found;
    std::string message;
};

// encoding and linesBeyond are empty where the file is missing or its encoding is refused.
struct CheckRow
{
    const char *name;
    std::optional<QByteArray> file; // nothing: no such file
    std::optional<DataFileEncoding> encoding;
    std::vector<Expected> problems;
    std::optional<long long> linesBeyond;
    std::string place; // where the statement's reading stopped, as said beside its error
};

class CheckDataFile : public testing::TestWithParam<CheckRow>
{
};

TEST_P(CheckDataFile, ListsEveryProblem)
{
    const CheckRow &row = GetParam();
    TempDir dir;
    const std::string path = dir.path("KESTRAVO.TXT");
    // With no file written, checkDataFile must report the File problem.
    if (row.file)
        dir.write("KESTRAVO.TXT", row.file->toStdString());
    const DataFileCheck check = checkDataFile(path, ',');
    EXPECT_EQ(check.encoding, row.encoding);
    EXPECT_EQ(check.linesBeyond38, row.linesBeyond);
    // ASSERT rather than EXPECT, so the loop below never indexes past the shorter list.
    ASSERT_EQ(check.problems.size(), row.problems.size());
    for (std::size_t i = 0; i < row.problems.size(); ++i) {
        SCOPED_TRACE("problem " + std::to_string(i + 1));
        const DataProblem &seen = check.problems[i];
        const Expected &want = row.problems[i];
        EXPECT_EQ(seen.kind, want.kind);
        EXPECT_EQ(seen.line, want.line);
        EXPECT_EQ(seen.lastLine, want.lastLine);
        EXPECT_EQ(seen.first, want.first);
        EXPECT_EQ(seen.last, want.last);
        EXPECT_EQ(seen.found, want.found);
        EXPECT_EQ(seen.message, want.message);
    }
    // The statement's reading stops at the first of them, with that very text.
    EXPECT_EQ(check.reading.complete(), row.problems.empty());
    // For MissingLines the reading's error is not compared; the rows instead expect that problem's
    // message as the place text.
    if (!row.problems.empty() && row.problems.front().kind != Kind::MissingLines) {
        EXPECT_EQ(check.reading.error, row.problems.front().message);
    }
    // The place text is "riga L, posizioni A-B" for a failing field, "posizione" for a single
    // position, the missing-lines message where lines are lacking, and empty for a complete
    // reading or a missing file.
    EXPECT_EQ(readingPlaceText(check.reading), row.place);
}

std::string notANumber(const std::string &field)
{
    // Builds the message a rejected amount carries, quoting the field.
    return "'" + field + "' is not a valid floating point value";
}

INSTANTIATE_TEST_SUITE_P(Files, CheckDataFile,
    testing::Values(CheckRow { "Good", good(), DataFileEncoding::Cp1252, {}, 0, "" },
        CheckRow { "LinesBeyond38AreCountedNotRead", good() + "x\n\nlast", DataFileEncoding::Cp1252,
            {}, 3, "" },
        CheckRow { "EveryBadAmountInFileOrder",
            withField(withField(withField(good(), 1, "      12,34,56"), 7, "     1.234.567"), 38,
                QByteArray("   12\0"
                           "34      ",
                    14)),
            DataFileEncoding::Cp1252,
            { { Kind::Amount, 1, 1, 10, 23, "      12,34,56", notANumber("      12,34,56") },
                { Kind::Amount, 7, 7, 10, 23, "     1.234.567", notANumber("     1.234.567") },
                // Shown whole in the message, NUL included; line 38 is read twice, listed once.
                { Kind::Amount, 38, 38, 10, 23,
                    std::string("   12\0"
                                "34      ",
                        14),
                    notANumber("   12\\x0034      ") } },
            0, "riga 1, posizioni 10-23" },
        CheckRow { "ShortHeaderAndMissingLines",
            firstLines(1).left(130) + "\n" + firstLines(30).mid(firstLines(1).size()),
            DataFileEncoding::Cp1252,
            { { Kind::Amount, 1, 1, 133, 146, "", notANumber("") },
                { Kind::MissingLines, 31, 38, 10, 23, "",
                    "Mancano le righe da 31 a 38: il file finisce alla riga 30" } },
            0, "riga 1, posizioni 133-146" },
        CheckRow { "CutAfterLine11", firstLines(11), DataFileEncoding::Cp1252,
            { { Kind::MissingLines, 12, 38, 10, 23, "",
                "Mancano le righe da 12 a 38: il file finisce alla riga 11" } },
            0, "Mancano le righe da 12 a 38: il file finisce alla riga 11" },
        CheckRow { "EmptyFile", QByteArray(""), DataFileEncoding::Cp1252,
            { { Kind::MissingLines, 1, 38, 10, 23, "",
                "Il file è vuoto: mancano tutte le 38 righe" } },
            0, "Il file è vuoto: mancano tutte le 38 righe" },
        CheckRow { "NoFile", std::nullopt, std::nullopt,
            { { Kind::File, 0, 0, 0, 0, "", "File not found" } }, std::nullopt, "" },
        CheckRow { "Utf16", "\xFF\xFE" + test::recodedFromCp1252(good(), "UTF-16LE"), std::nullopt,
            { { Kind::Encoding, 1, 1, 1, 1, "",
                "Il file è in UTF-16, che il programma non legge: va salvato in UTF-8 o in "
                "Windows-1252" } },
            std::nullopt, "riga 1, posizione 1" },
        CheckRow { "Utf8",
            test::recodedFromCp1252(withField(good(), 3, "      12\xE0    "), "UTF-8"),
            DataFileEncoding::Utf8,
            { { Kind::Amount, 3, 3, 10, 23, "      12\u00E0    ",
                notANumber("      12\u00E0    ") } },
            0, "riga 3, posizioni 10-23" }),
    test::rowName<CheckRow>);

} // namespace
} // namespace monit12
