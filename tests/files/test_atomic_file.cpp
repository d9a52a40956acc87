// The atomic writer: a file is replaced whole or not at all. Failures are made real in a child
// process whose file size is limited (RLIMIT_FSIZE, SIGXFSZ ignored: a write past the limit
// fails with EFBIG at once); the earlier files stay byte for byte and no temporary file is left.
#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace monit12;

namespace {

namespace fs = std::filesystem;

class Folder
{
public:
    Folder()
    {
        std::string pattern = (fs::path(testing::TempDir()) / "atomic-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~Folder() { fs::remove_all(m_path); }
    std::string operator/(const std::string &name) const { return (m_path / name).string(); }

    // Every file with its bytes.
    std::map<std::string, std::string> contents() const
    {
        std::map<std::string, std::string> all;
        for (const auto &entry : fs::directory_iterator(m_path)) {
            std::ifstream f(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << f.rdbuf();
            all[entry.path().filename().string()] = bytes.str();
        }
        return all;
    }

private:
    fs::path m_path;
};

void put(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs `write` in a child limited to `limit` bytes a file; "" when it succeeded, else the
// error's reason and the path it names.
std::string inLimitedChild(rlim_t limit, const std::function<void()> &write)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit l { limit, limit };
        ::setrlimit(RLIMIT_FSIZE, &l);
        std::string answer;
        try {
            write();
        } catch (const AtomicFileError &error) {
            answer = std::string(error.what()) + " @ " + error.path();
        }
        [[maybe_unused]] const auto n = ::write(pipeFds[1], answer.data(), answer.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

TEST(AtomicFile, ReplacesAFileWholeWithTheUsualPermissions)
{
    const Folder dir;
    put(dir / "out.pdf", "earlier");
    writeFileAtomically(dir / "out.pdf", "the new bytes");
    EXPECT_EQ(
        dir.contents(), (std::map<std::string, std::string> { { "out.pdf", "the new bytes" } }));
    struct stat st
    {
    };
    ASSERT_EQ(::stat((dir / "out.pdf").c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(AtomicFile, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporaryFile)
{
    const Folder dir;
    put(dir / "summary.csv", "a good summary");
    const auto before = dir.contents();
    EXPECT_EQ(
        inLimitedChild(8, [&] { writeFileAtomically(dir / "summary.csv", std::string(100, 'x')); }),
        "File too large @ " + (dir / "summary.csv"));
    EXPECT_EQ(dir.contents(), before);
}

// The second sheet fails after the first is written in full: neither earlier sheet is replaced.
TEST(AtomicFile, FilesThatBelongTogetherAreReplacedAllOrNone)
{
    const Folder dir;
    put(dir / "page-1.png", "earlier one");
    put(dir / "page-2.png", "earlier two");
    const auto before = dir.contents();
    const std::vector<FileToWrite> pages { { dir / "page-1.png", std::string(50, '1') },
        { dir / "page-2.png", std::string(500, '2') } };
    EXPECT_EQ(inLimitedChild(100, [&] { writeFilesAtomically(pages); }),
        "File too large @ " + (dir / "page-2.png"));
    EXPECT_EQ(dir.contents(), before);

    EXPECT_EQ(inLimitedChild(1000, [&] { writeFilesAtomically(pages); }), "");
    EXPECT_EQ(dir.contents(),
        (std::map<std::string, std::string> {
            { "page-1.png", pages[0].bytes }, { "page-2.png", pages[1].bytes } }));
}

TEST(AtomicFile, AMissingFolderIsNamedWithItsReason)
{
    const Folder dir;
    try {
        writeFileAtomically(dir / "manca/out.pdf", "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const AtomicFileError &error) {
        EXPECT_STREQ(error.what(), "No such file or directory");
        EXPECT_EQ(error.path(), dir / "manca/out.pdf");
    }
}

} // namespace

// A name up to the folder's limit is written, though the temporary name beside it is longer.
TEST(AtomicFile, NamesUpToTheFoldersLimitAreWritten)
{
    const Folder dir;
    for (const std::size_t length : { 248, 249, 252, 255 }) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'x') + ".pdf";
        writeFileAtomically(dir / name, "bytes");
        writeFileAtomically(dir / name, "again");
        EXPECT_EQ(dir.contents(), (std::map<std::string, std::string> { { name, "again" } }));
        fs::remove(dir / name);
    }
    // One byte past the limit is the system's refusal, with nothing left behind.
    EXPECT_THROW(writeFileAtomically(dir / std::string(256, 'x'), "bytes"), AtomicFileError);
    EXPECT_TRUE(dir.contents().empty());
}
