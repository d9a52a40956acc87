// What the command takes from where it runs: file names as the bytes given, a file size limit,
// SOURCE_DATE_EPOCH. Runs the built program, with byte arguments as a shell passes them.
#include "tests/data/table_rows.h"
#include "tests/support/sample_folder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace monit12 {
namespace {

using test::PrintTo;

bool exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Every name in a folder and the folders below it, relative to it.
std::set<std::string> namesBelow(const std::string &folder, const std::string &prefix = {})
{
    std::set<std::string> names;
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.insert(prefix + name);
        if (entry->d_type == DT_DIR)
            names.merge(namesBelow(folder + '/' + name, prefix + name + '/'));
    }
    closedir(dir);
    return names;
}

// Two names that differ in a byte that is not UTF-8 are two files, whatever the mode.
TEST(FileNameBytes, PdfNamesThatAreNotUtf8StayApart)
{
    const test::SampleFolder folder;
    for (const std::string name : { "R\xC9.pdf", "R\xC8.pdf" })
        ASSERT_EQ(folder.run(MONIT12_BINARY, { "--pdf", name }, "C.UTF-8").exitCode, 0) << name;
    EXPECT_TRUE(exists(folder.path("R\xC9.pdf")));
    EXPECT_TRUE(exists(folder.path("R\xC8.pdf")));
    EXPECT_FALSE(exists(folder.path("R\xEF\xBF\xBD.pdf")));
}

struct DataNameRow
{
    std::string name;
    std::vector<std::string> arguments; // the data file is CAF\xC9.TXT
    std::string written; // a file the run writes; empty: none
    std::string out; // found in standard output
};

class DataFileNamedInBytes : public testing::TestWithParam<DataNameRow>
{
};

TEST_P(DataFileNamedInBytes, IsReadWherever)
{
    const DataNameRow &row = GetParam();
    const test::SampleFolder folder;
    ASSERT_TRUE(folder.write("CAF\xC9.TXT", test::fileBytes(folder.path("KESTRAVO.TXT"))));
    ASSERT_EQ(unlink(folder.path("KESTRAVO.TXT").c_str()), 0);
    const test::ByteRun run = folder.run(MONIT12_BINARY, row.arguments, "C.UTF-8");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(row.out), std::string::npos) << run.out;
    if (!row.written.empty()) {
        EXPECT_TRUE(exists(folder.path(row.written))) << row.written;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DataFileNamedInBytes,
    testing::Values(
        DataNameRow { "Check", { "--check", "CAF\xC9.TXT" }, "", "File: CAF\xEF\xBF\xBD.TXT\n" },
        DataNameRow { "CheckJson", { "--check", "--json", "CAF\xC9.TXT" }, "",
            "\"file\": \"CAF\xEF\xBF\xBD.TXT\"" },
        DataNameRow { "Json", { "--json", "--data", "CAF\xC9.TXT" }, "", "22187345.12" },
        DataNameRow { "Pdf", { "--pdf", "out.pdf", "CAF\xC9.TXT" }, "out.pdf", "" },
        // The GUI part, run in the command's place, gets the same bytes.
        DataNameRow { "PngIntoAFolderNamedInBytes", { "--png", "P\xC9", "CAF\xC9.TXT" },
            "P\xC9/page-2.png", "" }),
    test::rowName<DataNameRow>);

TEST(FileNameBytes, BatchFoldersNamedInBytes)
{
    const test::SampleFolder folder;
    ASSERT_EQ(rename(folder.path("in").c_str(), folder.path("IN\xC9").c_str()), 0);
    const test::ByteRun run = folder.run(MONIT12_BINARY,
        { "--batch", "IN\xC9", "--out", "OUT\xC9", "--locale", "it_IT" }, "C.UTF-8");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(namesBelow(folder.path("OUT\xC9")),
        (std::set<std::string> {
            ".monit12-batch.lock", "A.pdf", "summary.csv", "summary.json", "summary.xlsx" }));
    EXPECT_FALSE(exists(folder.path("OUT\xEF\xBF\xBD")));
}

TEST(FileNameBytes, MessagesShowTheByteAsAReplacement)
{
    const test::SampleFolder folder;
    const test::ByteRun run = folder.run(MONIT12_BINARY, { "--pdf", "out.pdf", "N\xC9.TXT" }, "C");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Non trovo il file N\xEF\xBF\xBD.TXT impossibile proseguire.\n");
}

struct LimitRow
{
    std::string name;
    std::string command; // run by sh -c under a file size limit of 512 bytes; $P is the program
    int exitCode;
    std::string message; // a line of standard error
};

class FileSizeLimit : public testing::TestWithParam<LimitRow>
{
};

// The limit, far below any output's size, kills no run: the write fails as on a full disk, is
// reported, and leaves no temporary file; an earlier output stays as it was.
TEST_P(FileSizeLimit, FailsTheWriteWithItsMessage)
{
    const LimitRow &row = GetParam();
    const test::SampleFolder folder;
    ASSERT_TRUE(folder.write("out.pdf", "earlier"));
    const std::set<std::string> before = namesBelow(folder.path(""));
    const test::ByteRun run = folder.run(
        "/bin/sh", { "-c", "ulimit -f 1; " + row.command }, "C.UTF-8", { { "P", MONIT12_BINARY } });
    EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
    EXPECT_NE(run.err.find(row.message + "\n"), std::string::npos) << run.err;
    std::set<std::string> after = namesBelow(folder.path(""));
    after.erase("json.out");
    // A batch makes its output folder and lock before it writes; its short CSV summary fits.
    for (const std::string name : { "out", "out/.monit12-batch.lock", "out/summary.csv" })
        after.erase(name);
    EXPECT_EQ(after, before) << "a temporary file or folder was left";
    EXPECT_EQ(test::fileBytes(folder.path("out.pdf")), "earlier");
}

INSTANTIATE_TEST_SUITE_P(Rows, FileSizeLimit,
    testing::Values(LimitRow { "Pdf", "exec \"$P\" --pdf out.pdf", 1,
                        "Impossibile scrivere out.pdf: File too large" },
        LimitRow { "Png", "exec \"$P\" --png pages", 1,
            "Impossibile scrivere pages/page-1.png: File too large" },
        LimitRow { "Json", "exec \"$P\" --json >json.out", 1,
            "Impossibile scrivere standard output: File too large" },
        // The worker's PDF fails, then the batch's JSON summary, which ends it with status 2.
        LimitRow { "Batch", "exec \"$P\" --batch in --out out --locale it_IT", 2,
            "A.TXT: Impossibile scrivere out/A.pdf: File too large" }),
    test::rowName<LimitRow>);

struct EpochRow
{
    std::string name;
    std::string value;
};

class InvalidSourceDateEpoch : public testing::TestWithParam<EpochRow>
{
};

TEST_P(InvalidSourceDateEpoch, IsRefusedNamingTheVariableAndTheValue)
{
    const test::SampleFolder folder;
    for (const std::vector<std::string> &arguments :
        { std::vector<std::string> { "--pdf", "out.pdf" },
            std::vector<std::string> { "--batch", "in", "--out", "out", "--locale", "it_IT" } }) {
        const test::ByteRun run = folder.run(
            MONIT12_BINARY, arguments, "C.UTF-8", { { "SOURCE_DATE_EPOCH", GetParam().value } });
        EXPECT_EQ(run.exitCode, 2) << arguments[0];
        EXPECT_EQ(run.err,
            "monit12: SOURCE_DATE_EPOCH vale '" + GetParam().value
                + "', che non è un numero intero di secondi dal 1970 (da 0 a 253402300799): va "
                  "corretta o tolta dall'ambiente.\n");
        EXPECT_FALSE(exists(folder.path("out.pdf")));
        EXPECT_FALSE(exists(folder.path("out")));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, InvalidSourceDateEpoch,
    testing::Values(EpochRow { "Negative", "-1" }, EpochRow { "Exponent", "1e9" },
        EpochRow { "Plus", "+1700000000" }, EpochRow { "LeadingBlank", " 17" },
        EpochRow { "TrailingBlank", "17 " }, EpochRow { "BeyondYear9999", "253402300800" },
        EpochRow { "Overflow", "99999999999999999999999" }, EpochRow { "Word", "soon" }),
    test::rowName<EpochRow>);

TEST(SourceDateEpoch, EmptyIsRefusedAndAValidOneKeepsWorking)
{
    const test::SampleFolder folder;
    const test::ByteRun empty = folder.run(
        MONIT12_BINARY, { "--pdf", "out.pdf" }, "C.UTF-8", { { "SOURCE_DATE_EPOCH", "" } });
    // An empty value in the table above would remove the variable: set it through the shell.
    const test::ByteRun setEmpty
        = folder.run("/bin/sh", { "-c", "SOURCE_DATE_EPOCH= exec \"$P\" --pdf out.pdf" }, "C.UTF-8",
            { { "P", MONIT12_BINARY } });
    EXPECT_EQ(empty.exitCode, 0) << "no variable: the clock's time";
    EXPECT_EQ(setEmpty.exitCode, 2);
    EXPECT_NE(setEmpty.err.find("SOURCE_DATE_EPOCH vale ''"), std::string::npos) << setEmpty.err;
    for (const std::string value : { "0", "253402300799", "1700000000" }) {
        const test::ByteRun run = folder.run(
            MONIT12_BINARY, { "--pdf", "out.pdf" }, "C.UTF-8", { { "SOURCE_DATE_EPOCH", value } });
        EXPECT_EQ(run.exitCode, 0) << value << ": " << run.err;
    }
    // The folder's runs have SOURCE_DATE_EPOCH=1700000000 unless told otherwise.
    ASSERT_EQ(folder.run(MONIT12_BINARY, { "--pdf", "again.pdf" }, "C.UTF-8").exitCode, 0);
    EXPECT_EQ(test::fileBytes(folder.path("again.pdf")), test::fileBytes(folder.path("out.pdf")));
}

} // namespace
} // namespace monit12
