// A group of files is durable together and all-or-nothing per file: nothing under a final name
// before commit, no temporary file left by a failure, a discarded group or a killed process.
#include "files/atomic_file.h"
#include "files/file_group.h"
#include "tests/data/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace monit12;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> entries(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string contents(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Runs `body` in a child process and returns its wait status.
template <typename Body> int inChild(Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(FileGroup, FilesAppearOnlyOnCommitInTheirFoldersWithTheUsualMode)
{
    const test::TempDir dir;
    fs::create_directory(dir.path("a"));
    fs::create_directory(dir.path("b"));
    std::ofstream(dir.path("a/old.pdf")) << "earlier run";
    FileGroup group;
    group.add(dir.path("a/one.pdf"), "one");
    group.add(dir.path("b/two.pdf"), std::string(200000, 'x'));
    group.add(dir.path("a/old.pdf"), "replaced");
    EXPECT_EQ(entries(dir.path("a")), std::vector<std::string> { "old.pdf" });
    EXPECT_TRUE(entries(dir.path("b")).empty());
    EXPECT_EQ(contents(dir.path("a/old.pdf")), "earlier run");

    EXPECT_EQ(group.commit(), (std::vector<std::string> { "", "", "" }));
    EXPECT_TRUE(group.empty());
    EXPECT_EQ(entries(dir.path("a")), (std::vector<std::string> { "old.pdf", "one.pdf" }));
    EXPECT_EQ(entries(dir.path("b")), std::vector<std::string> { "two.pdf" });
    EXPECT_EQ(contents(dir.path("a/one.pdf")), "one");
    EXPECT_EQ(contents(dir.path("b/two.pdf")), std::string(200000, 'x'));
    EXPECT_EQ(contents(dir.path("a/old.pdf")), "replaced");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(dir.path("a/one.pdf").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST(FileGroup, AFileThatCannotBePlacedFailsAloneAndLeavesNothing)
{
    const test::TempDir dir;
    // A folder with something in it stands where one file is to go: rename cannot replace it.
    fs::create_directories(dir.path("taken.pdf/inside"));
    FileGroup group;
    group.add(dir.path("first.pdf"), "1");
    group.add(dir.path("taken.pdf"), "2");
    group.add(dir.path("last.pdf"), "3");
    const std::vector<std::string> errors = group.commit();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "");
    EXPECT_NE(errors[1], "");
    EXPECT_EQ(errors[2], "");
    EXPECT_EQ(
        entries(dir.path("")), (std::vector<std::string> { "first.pdf", "last.pdf", "taken.pdf" }));
    EXPECT_EQ(entries(dir.path("taken.pdf")), std::vector<std::string> { "inside" });
}

TEST(FileGroup, AFolderThatIsNotThereIsRefusedAtOnce)
{
    const test::TempDir dir;
    FileGroup group;
    try {
        group.add(dir.path("missing/out.pdf"), "x");
        FAIL();
    } catch (const AtomicFileError &e) {
        EXPECT_STREQ(e.what(), "No such file or directory");
    }
    EXPECT_TRUE(group.empty());
    EXPECT_TRUE(entries(dir.path("")).empty());
}

// A write that fails half-way (the file size limit here, a full disk in real life) leaves no
// file at all; the files added before it are not affected.
TEST(FileGroup, AFailedWriteLeavesNothing)
{
    const test::TempDir dir;
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileGroup group;
        group.add(dir.path("small.pdf"), "fits");
        try {
            group.add(dir.path("big.pdf"), std::string(100000, 'x'));
            ::_exit(1);
        } catch (const AtomicFileError &e) {
            if (std::string(e.what()) != "File too large")
                ::_exit(2);
        }
        const std::vector<std::string> errors = group.commit();
        ::_exit(errors == std::vector<std::string> { "" } ? 0 : 3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(entries(dir.path("")), std::vector<std::string> { "small.pdf" });
}

TEST(FileGroup, AGroupGivenUpOrKilledBeforeCommitLeavesNothing)
{
    const test::TempDir dir;
    {
        FileGroup group;
        group.add(dir.path("given-up.pdf"), "x");
    }
    EXPECT_TRUE(entries(dir.path("")).empty());
    // Named temporary files, the fallback, cannot outlive a kill.
    const int probe = ::open(dir.path("").c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system makes no unnamed files";
    ::close(probe);
    const int status = inChild([&] {
        FileGroup group;
        for (const char *name : { "a.pdf", "b.pdf", "c.pdf" })
            group.add(dir.path(name), std::string(50000, 'y'));
        ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(entries(dir.path("")).empty());
}

} // namespace
