/*
 * Writes a file through a temporary sibling, which the guard removes on any failure before the
 * rename. Each failing system call is reported as AtomicFileError with the system's text for
 * errno.
 */
#include "statement/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monit12 {

namespace {

[[noreturn]] void fail(int error)
{
    throw AtomicFileError(std::strerror(error));
}

std::string folderOf(const std::string &path)
{
    // "out/a.txt" gives "out", "/a.txt" gives "/", and "a.txt" gives ".".
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Removes the temporary file unless it has been renamed into place.
struct TemporaryFile
{
    std::string path;
    int fd = -1;
    bool renamed = false;

    ~TemporaryFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!renamed && !path.empty())
            ::unlink(path.c_str());
    }
};

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        // write() may take fewer bytes than asked, so the rest is written in the next round, and
        // an interrupted call is retried.
        bytes.remove_prefix(std::size_t(written));
    }
}

} // namespace

void writeFileAtomically(const std::string &path, std::string_view bytes)
{
    TemporaryFile temporary;
    std::string pattern = path + ".XXXXXX";
    // mkstemp() replaces the XXXXXX in the pattern, which then holds the temporary file's name.
    temporary.fd = ::mkstemp(pattern.data());
    if (temporary.fd < 0)
        fail(errno);
    temporary.path = pattern;
    // mkstemp() makes the file private; the final file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the file gets 0644.
    if (::fchmod(temporary.fd, 0666 & ~mask) != 0)
        fail(errno);
    writeAll(temporary.fd, bytes);
    if (::fsync(temporary.fd) != 0)
        fail(errno);
    const int fd = temporary.fd;
    // The descriptor is taken from the guard before closing, so it is never closed twice and a
    // failing close is still reported.
    temporary.fd = -1;
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(temporary.path.c_str(), path.c_str()) != 0)
        fail(errno);
    temporary.renamed = true;
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail(errno);
    const int synced = ::fsync(folder);
    // errno is saved before close() can change it.
    const int syncError = errno;
    ::close(folder);
    if (synced != 0)
        fail(syncError);
}

} // namespace monit12
