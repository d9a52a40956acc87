/*
 * Tests the line reader and the POSIX opening path behind it. KestravoFile reads lines either from
 * a real file opened by openDataFile or from an in-memory ByteSource that hands bytes out in
 * fixed-size pieces, and both must split the same way on LF and CRLF, drop stray carriage returns
 * and keep every other byte. Opening failures are checked by the InOutError text they raise, with
 * each cause built inside a TempDir: a missing path, a folder, a pipe, an unreadable file or an
 * exhausted descriptor limit. Descriptor counts from /proc/self/fd show the file is closed after a
 * conversion error, after a refused open and after a scope exit. The last suites pin the
 * InOutError texts by code and by errno.
 */
#include "data/data_error.h"
#include "data/data_fields.h"
#include "data/data_file_lines.h"
#include "data/kestravo_file.h"
#include "data/posix_data_file.h"

#include "temp_dir.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace monit12 {
namespace {

using test::PrintTo;

using test::TempDir;
using namespace std::string_literals;

// Reads exactly `count` lines whatever the file holds, so a case can list the empty strings that
// reads past the end give.
std::vector<std::string> readLines(const std::string &path, std::size_t count)
{
    KestravoFile file(openDataFile(path));
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(file.readLine());
    file.close();
    return lines;
}

// Bytes held in memory, handed out at most `step` at a time, as a caller other than the
// program may give them: the reader must not depend on how the source cuts them.
class MemorySource : public ByteSource
{
public:
    MemorySource(std::string bytes, std::size_t step)
        : m_bytes(std::move(bytes))
        , m_step(step)
    {
    }
    // Gives the smallest of the caller's room, the step and what remains, so it returns 0 once
    // every byte is out; e.g. 5 bytes with step 3 come as 3, then 2, then 0.
    std::size_t read(char *buffer, std::size_t size) override
    {
        const std::size_t count = std::min({ size, m_step, m_bytes.size() - m_next });
        std::copy_n(m_bytes.data() + m_next, count, buffer);
        m_next += count;
        return count;
    }
    void close() override { }

private:
    std::string m_bytes;
    std::size_t m_step;
    // Offset of the first byte not yet handed out; it never passes m_bytes.size(), so the
    // subtraction in read cannot wrap.
    std::size_t m_next = 0;
};

struct LineCase
{
    const char *name;
    std::string bytes;
    std::vector<std::string> lines; // what the first reads give
};

class LineSplitting : public testing::TestWithParam<LineCase>
{
};

TEST_P(LineSplitting, GivesTheLinesWithoutTerminators)
{
    const LineCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.write("KESTRAVO.TXT", c.bytes);
    EXPECT_EQ(readLines(path, c.lines.size()), c.lines);
}

TEST_P(LineSplitting, SameLinesFromBytesInMemoryHandedOutPieceByPiece)
{
    const LineCase &c = GetParam();
    // Steps of 1 and 3 cut line feeds and CRLF pairs across separate reads; 1 MiB hands each case
    // out in a single read.
    for (const std::size_t step : { std::size_t(1), std::size_t(3), std::size_t(1) << 20 }) {
        KestravoFile file(std::make_unique<MemorySource>(c.bytes, step));
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            lines.push_back(file.readLine());
        EXPECT_EQ(lines, c.lines) << "at most " << step << " bytes a read";
    }
}

// Every read past the last byte yields "". A lone \r is removed, not a break, so "a\rb\nc" gives
// "ab" then "c". In CrLfAcrossA64KiBBoundary the \r sits at offset 65535 and the \n at 65536, so
// the pair straddles a 64 KiB boundary.
INSTANTIATE_TEST_SUITE_P(Bytes, LineSplitting,
    testing::Values(LineCase { "LineFeedEndsALine", "a\nb\n", { "a", "b", "" } },
        LineCase { "CarriageReturnLineFeedEndsALine", "a\r\nb\r\n", { "a", "b", "" } },
        LineCase {
            "LoneCarriageReturnIsDroppedAndDoesNotEndTheLine", "a\rb\nc", { "ab", "c", "" } },
        LineCase { "CarriageReturnBeforeCrLfIsDropped", "a\r\r\nb", { "a", "b" } },
        LineCase { "LastLineWithoutTerminator", "a\nlast", { "a", "last", "" } },
        LineCase { "LoneCarriageReturnAtEndOfFile", "abc\r", { "abc", "" } },
        LineCase { "NulIsPartOfTheLine", "a\0b\r\n"s, { "a\0b"s, "" } },
        LineCase { "EmptyFileGivesEmptyLines", "", { "", "", "" } },
        LineCase { "EmptyLinesStayLines", "\n\r\n\nx", { "", "", "", "x" } },
        LineCase { "HighBytesUnchanged", "\x80\xe0\xff\x81\n", { "\x80\xe0\xff\x81", "" } },
        LineCase { "CrLfAcrossA64KiBBoundary", std::string(65535, 'x') + "\r\nb",
            { std::string(65535, 'x'), "b", "" } },
        LineCase { "LineFeedAsFirstByteAfter64KiB", std::string(65536, 'y') + "\nb",
            { std::string(65536, 'y'), "b" } }),
    test::rowName<LineCase>);

TEST(KestravoFile, ReadsA50MegabyteLineWhole)
{
    TempDir dir;
    const std::size_t length = 50'000'000;
    // Fifty million bytes before the CRLF force the reader to grow the line past any fixed buffer
    // and still find "next" after it.
    const std::string path = dir.write("KESTRAVO.TXT", std::string(length, 'x') + "\r\nnext\n");
    KestravoFile file(openDataFile(path));
    const std::string first = file.readLine();
    EXPECT_EQ(first.size(), length);
    EXPECT_EQ(std::count(first.begin(), first.end(), 'x'), std::ptrdiff_t(length));
    EXPECT_EQ(file.readLine(), "next");
}

// The reader holds no more of a line than it is asked for; carriage returns do not count.
TEST(KestravoFile, KeepsOnlyTheBytesAskedForAndPassesTheRest)
{
    TempDir dir;
    const std::string path
        = dir.write("KESTRAVO.TXT", "ab\rcdef\r\n" + std::string(3'000'000, 'x') + "\nshort\nlast");
    KestravoFile file(openDataFile(path));
    // The \r is dropped before counting, so "ab\rcdef" yields "abcd"; the unread "ef" is passed
    // over together with the CRLF.
    EXPECT_EQ(file.readLine(4), "abcd");
    // Only 92 of the three million x bytes are kept; the rest are skipped up to the \n, and
    // "short\nlast" is still unread.
    EXPECT_EQ(file.readLine(92), std::string(92, 'x'));
    EXPECT_FALSE(file.atEnd());
    EXPECT_EQ(file.readLine(92), "short");
    // A limit of 0 still consumes the whole last line "last", which leaves the reader at the end.
    EXPECT_EQ(file.readLine(0), "");
    EXPECT_TRUE(file.atEnd());
    EXPECT_EQ(file.readLine(92), "");
}

TEST(KestravoFile, ReadingPastTheEndKeepsGivingEmptyLines)
{
    TempDir dir;
    KestravoFile file(openDataFile(dir.write("KESTRAVO.TXT", "only\n")));
    EXPECT_EQ(file.readLine(), "only");
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(file.readLine(), "") << "read " << i << " past the end";
}

TEST(KestravoFile, CloseTwiceIsHarmlessAndReadingAfterCloseFails)
{
    TempDir dir;
    KestravoFile file(openDataFile(dir.write("KESTRAVO.TXT", "a\n")));
    // A second close must not throw.
    file.close();
    file.close();
    try {
        // After close a read throws; code 9 has no named text, so it prints in the "I/O error N"
        // form that InOutErrorText shows for code 32.
        file.readLine();
        FAIL() << "no error";
    } catch (const InOutError &error) {
        EXPECT_STREQ(error.what(), "I/O error 9");
    }
}

struct OpenFailure
{
    const char *name;
    std::string (*makePath)(const TempDir &dir);
    const char *message;
};

class OpeningFails : public testing::TestWithParam<OpenFailure>
{
};

TEST_P(OpeningFails, WithTheTextForItsCause)
{
    const OpenFailure &c = GetParam();
    TempDir dir;
    const std::string path = c.makePath(dir);
    try {
        KestravoFile file(openDataFile(path));
        FAIL() << "opened " << path;
    } catch (const InOutError &error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

// Each case builds its own path in a fresh TempDir, so the cases never see one another's files.
INSTANTIATE_TEST_SUITE_P(Paths, OpeningFails,
    testing::Values(OpenFailure { "Missing",
                        [](const TempDir &d) { return d.path("KESTRAVO.TXT"); }, "File not found" },
        // Like a user expects: a folder is not a file that can be read.
        OpenFailure { "DirectoryOfThatName",
            [](const TempDir &d) {
                // A folder with the data file's name is refused as access denied instead of being
                // opened.
                std::filesystem::create_directory(d.path("KESTRAVO.TXT"));
                return d.path("KESTRAVO.TXT");
            },
            "File access denied" },
        // Opening a pipe must neither wait for a writer nor read it.
        OpenFailure { "PipeOfThatName",
            [](const TempDir &d) {
                ::mkfifo(d.path("KESTRAVO.TXT").c_str(), 0600);
                return d.path("KESTRAVO.TXT");
            },
            "File access denied" },
        OpenFailure {
            "EmptyName", [](const TempDir &) { return std::string(); }, "Invalid filename" },
        OpenFailure { "FileUsedAsFolder",
            [](const TempDir &d) {
                d.write("plain", "x");
                // The path goes through a regular file as though it were a folder, which is
                // reported as an invalid name.
                return d.path("plain/KESTRAVO.TXT");
            },
            "Invalid filename" },
        OpenFailure { "NameTooLong", [](const TempDir &d) { return d.path(std::string(300, 'K')); },
            "Invalid filename" }),
    test::rowName<OpenFailure>);

// Returns the InOutError text, or "opened" when opening succeeds; in that case the destructor
// closes the file at the end of the try block.
std::string openingError(const std::string &path)
{
    try {
        KestravoFile file(openDataFile(path));
    } catch (const InOutError &error) {
        return error.what();
    }
    return "opened";
}

// Root reads any file: the attempt is made from a child process running as "nobody".
std::string openingErrorAsUnprivileged(const std::string &path)
{
    // A non-root user is already refused by the file mode, so the check runs in this process.
    if (::geteuid() != 0)
        return openingError(path);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        // The group is changed before the user because, once root is dropped by setuid, setgid
        // would no longer be permitted.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        // The outcome goes back as text through the pipe, since an exit status cannot carry the
        // message.
        const std::string message = dropped ? openingError(path) : "cannot drop privileges";
        const ssize_t written = ::write(pipeEnds[1], message.data(), message.size());
        ::_exit(written == ssize_t(message.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string message;
    char buffer[256];
    // EOF comes only once every write end is closed: the parent closed its own copy above and the
    // child's closes at _exit.
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, std::size_t(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return message;
}

TEST(KestravoFile, UnreadableFileIsAccessDenied)
{
    TempDir dir;
    const std::string path = dir.write("KESTRAVO.TXT", "x\n");
    ::chmod(std::filesystem::path(path).parent_path().c_str(), 0755);
    ::chmod(path.c_str(), 0);
    // The folder is set to 0755 and the file to 0, so an unprivileged user can reach the file but
    // cannot read it.
    EXPECT_EQ(openingErrorAsUnprivileged(path), "File access denied");
}

TEST(KestravoFile, NoDescriptorLeftIsTooManyOpenFiles)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own to check the error object";
#endif
    TempDir dir;
    const std::string path = dir.write("KESTRAVO.TXT", "x\n");
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // With the soft limit at 64, the loop below opens /dev/null until open fails, so no descriptor
    // is left for the data file.
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
        held.push_back(fd);
    std::string message;
    try {
        KestravoFile file(openDataFile(path));
    } catch (const InOutError &error) {
        message = error.what();
    }
    // The descriptors and the limit are given back before the check, so later tests are not
    // starved of descriptors.
    for (int fd : held)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(message, "Too many open files");
}

TEST(KestravoFile, FileThatVanishesBeforeOpeningIsNotFound)
{
    TempDir dir;
    const std::string path = dir.write("KESTRAVO.TXT", "x\n");
    // The file is seen to exist and is then removed, so the open itself must report code 2, "File
    // not found".
    ASSERT_TRUE(dataFileExists(path));
    std::filesystem::remove(path);
    try {
        KestravoFile file(openDataFile(path));
        FAIL() << "opened";
    } catch (const InOutError &error) {
        EXPECT_EQ(error.code(), 2);
        EXPECT_STREQ(error.what(), "File not found");
    }
}

TEST(KestravoFile, FileRemovedAfterOpeningIsReadToTheEnd)
{
    TempDir dir;
    const std::string path = dir.write("KESTRAVO.TXT", "first\nsecond\n");
    KestravoFile file(openDataFile(path));
    // On POSIX an open descriptor keeps a removed file readable, so both lines still come and
    // close succeeds.
    std::filesystem::remove(path);
    EXPECT_EQ(file.readLine(), "first");
    EXPECT_EQ(file.readLine(), "second");
    EXPECT_NO_THROW(file.close());
}

struct ExistsCase
{
    const char *name;
    std::string (*makePath)(const TempDir &dir);
    bool exists;
};

class DataFileExists : public testing::TestWithParam<ExistsCase>
{
};

TEST_P(DataFileExists, OnlyForARegularFile)
{
    TempDir dir;
    // Only a regular file counts as existing; a folder, a missing path and an empty name all give
    // false.
    EXPECT_EQ(dataFileExists(GetParam().makePath(dir)), GetParam().exists);
}

INSTANTIATE_TEST_SUITE_P(Paths, DataFileExists,
    testing::Values(ExistsCase { "RegularFile",
                        [](const TempDir &d) { return d.write("KESTRAVO.TXT", ""); }, true },
        ExistsCase { "Missing", [](const TempDir &d) { return d.path("KESTRAVO.TXT"); }, false },
        ExistsCase { "Directory",
            [](const TempDir &d) {
                std::filesystem::create_directory(d.path("KESTRAVO.TXT"));
                return d.path("KESTRAVO.TXT");
            },
            false },
        ExistsCase { "EmptyName", [](const TempDir &) { return std::string(); }, false }),
    test::rowName<ExistsCase>);

std::size_t openDescriptors()
{
    // Counts the entries in /proc/self/fd; the iterator's own descriptor is counted the same way
    // in every call, so before and after compare evenly.
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
        std::filesystem::directory_iterator()));
}

// The file must not stay open after an error, whichever step raised it.
TEST(KestravoFile, ClosedOnEveryPath)
{
    TempDir dir;
    const std::string bad = dir.write("bad.txt", "header\n         oops!\n");
    const std::string good = dir.write("good.txt", "a\nb\n");
    std::filesystem::create_directory(dir.path("folder"));
    ::mkfifo(dir.path("pipe").c_str(), 0600);
    const std::size_t before = openDescriptors();

    try {
        // The amount line in the bad file makes readAmountLines throw ConversionError while
        // DataFileLines still holds the file open.
        DataFileLines lines(openDataFile(bad));
        MonitoringData data;
        readAmountLines(lines, data, ',');
        FAIL() << "no conversion error";
    } catch (const ConversionError &) {
    }
    EXPECT_EQ(openDescriptors(), before) << "after a conversion error";

    for (const char *name : { "folder", "pipe" }) {
        // Refusing a folder or a pipe must leave the descriptor count where it was.
        EXPECT_THROW(KestravoFile file(openDataFile(dir.path(name))), InOutError);
        EXPECT_EQ(openDescriptors(), before) << "after refusing " << name;
    }

    {
        // The file is left unclosed on purpose, so the destructor alone must release it.
        KestravoFile file(openDataFile(good));
        file.readLine();
    }
    EXPECT_EQ(openDescriptors(), before) << "after leaving the scope unclosed";
}

struct ErrorTextCase
{
    const char *name;
    int code;
    const char *text;
};

class InOutErrorText : public testing::TestWithParam<ErrorTextCase>
{
};

TEST_P(InOutErrorText, ByCode)
{
    // Codes with no text of their own print as "I/O error N", as code 32 shows.
    EXPECT_STREQ(InOutError(GetParam().code).what(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, InOutErrorText,
    testing::Values(ErrorTextCase { "FileNotFound", 2, "File not found" },
        ErrorTextCase { "InvalidFilename", 3, "Invalid filename" },
        ErrorTextCase { "TooManyOpenFiles", 4, "Too many open files" },
        ErrorTextCase { "AccessDenied", 5, "File access denied" },
        ErrorTextCase { "ReadBeyondEnd", 100, "Read beyond end of file" },
        ErrorTextCase { "DiskFull", 101, "Disk full" },
        ErrorTextCase { "InvalidNumericInput", 106, "Invalid numeric input" },
        ErrorTextCase { "SharingViolation", 32, "I/O error 32" }),
    test::rowName<ErrorTextCase>);

class InOutErrorFromErrno : public testing::TestWithParam<ErrorTextCase>
{
};

TEST_P(InOutErrorFromErrno, NamesTheCause)
{
    EXPECT_STREQ(InOutError::fromErrno(GetParam().code).what(), GetParam().text);
}

// fromErrno maps ENOENT, EACCES, EPERM and ENFILE to named texts; other errno values keep their
// own number, so ENXIO prints as "I/O error 6".
INSTANTIATE_TEST_SUITE_P(Errno, InOutErrorFromErrno,
    testing::Values(ErrorTextCase { "Enoent", ENOENT, "File not found" },
        ErrorTextCase { "Eacces", EACCES, "File access denied" },
        ErrorTextCase { "Eperm", EPERM, "File access denied" },
        ErrorTextCase { "Enfile", ENFILE, "Too many open files" },
        // EIO is 5 on Linux, yet a failing disk is not a denied access.
        ErrorTextCase { "EioKeepsItsNumber", EIO, "I/O error 5" },
        ErrorTextCase { "Enxio", ENXIO, "I/O error 6" }),
    test::rowName<ErrorTextCase>);

} // namespace
} // namespace monit12
