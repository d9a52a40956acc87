/*
 * Low-level POSIX steps shared by single and grouped writing. Functions that return an int give 0
 * or the errno value, so callers choose their own message; createTemporaryBeside throws instead.
 */
#include "files/file_steps.h"

#include "files/atomic_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monit12 {

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A short write only moves past the bytes it took, and the loop sends the rest.
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

TemporaryFileName createTemporaryBeside(const std::string &path)
{
    // The name gets seven bytes more; a name near the folder's limit is cut to make room.
    constexpr std::size_t kSuffix = 7;
    const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
    const long nameMax = ::pathconf(folderOf(path).c_str(), _PC_NAME_MAX);
    std::string pattern = path;
    // With a limit of 255 and a 252-byte name, 252 + 7 exceeds 255, so the name is cut to 248
    // bytes and the pattern is 255. When pathconf gives no limit (-1), the name is left whole.
    if (nameMax > long(kSuffix) && pattern.size() - nameStart + kSuffix > std::size_t(nameMax))
        pattern.resize(nameStart + std::size_t(nameMax) - kSuffix);
    pattern += ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw AtomicFileError(std::strerror(errno), path);
    // mkstemp() makes the file private; the final file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        throw AtomicFileError(std::strerror(error), path);
    }
    return { fd, pattern };
}

int syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace monit12
