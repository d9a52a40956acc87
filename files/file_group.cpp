#include "files/file_group.h"

#include "files/atomic_file.h"
#include "files/file_steps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <utility>

namespace monit12 {

namespace {

std::string reason(int error)
{
    return std::strerror(error);
}

// Unnamed files are given a name through /proc/self/fd: without /proc they cannot be.
bool canNameUnnamedFiles()
{
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

// A name beside `path` that nothing has: for a file about to be linked or renamed there.
std::string freshNameBeside(const std::string &path)
{
    static unsigned counter = 0;
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

} // namespace

FileGroup::~FileGroup()
{
    discard();
}

void FileGroup::add(const std::string &path, std::string_view bytes)
{
    File file { path, {}, -1, {} };
    if (canNameUnnamedFiles()) {
        // The mode is what a created file gets: 0666 less the umask.
        file.fd = ::open(folderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (file.fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw AtomicFileError(reason(errno), path);
    }
    if (file.fd < 0) {
        TemporaryFileName created = createTemporaryBeside(path);
        file.fd = created.fd;
        file.temporaryPath = std::move(created.path);
    }
    if (const int error = writeAll(file.fd, bytes)) {
        ::close(file.fd);
        if (!file.temporaryPath.empty())
            ::unlink(file.temporaryPath.c_str());
        throw AtomicFileError(reason(error), path);
    }
    m_files.push_back(std::move(file));
}

std::vector<std::string> FileGroup::commit()
{
    // Write-back of every file is started first, so that the syncs that follow wait for all
    // of them at once, and the file system's journal is committed once for the group rather
    // than once per file. (A sync of the whole file system would also wait for other
    // programs' data.)
    for (const File &file : m_files)
        ::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (File &file : m_files)
        if (::fdatasync(file.fd) != 0)
            file.error = reason(errno);
    for (File &file : m_files)
        if (file.error.empty())
            place(file);
    // One sync per folder makes the new names last.
    std::set<std::string> folders;
    for (const File &file : m_files)
        if (file.error.empty())
            folders.insert(folderOf(file.path));
    for (const std::string &folder : folders) {
        const int error = syncFolder(folder);
        if (error == 0)
            continue;
        // A name that may not last is no file: such files are taken back and reported.
        for (File &file : m_files)
            if (file.error.empty() && folderOf(file.path) == folder) {
                ::unlink(file.path.c_str());
                file.error = reason(error);
            }
    }
    std::vector<std::string> errors;
    for (File &file : m_files)
        errors.push_back(std::move(file.error));
    discard();
    return errors;
}

void FileGroup::place(File &file)
{
    if (file.temporaryPath.empty()) {
        // An unnamed file gets the final name directly when it is free, else a fresh name that
        // is then renamed over the earlier file.
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return;
        if (errno != EEXIST) {
            file.error = reason(errno);
            return;
        }
        for (;;) {
            std::string fresh = freshNameBeside(file.path);
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fresh.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                file.temporaryPath = std::move(fresh);
                break;
            }
            if (errno != EEXIST) {
                file.error = reason(errno);
                return;
            }
        }
    }
    if (::rename(file.temporaryPath.c_str(), file.path.c_str()) != 0) {
        file.error = reason(errno);
        return; // discard() removes the temporary name
    }
    file.temporaryPath.clear();
}

void FileGroup::discard()
{
    for (File &file : m_files) {
        if (file.fd >= 0)
            ::close(file.fd);
        if (!file.temporaryPath.empty())
            ::unlink(file.temporaryPath.c_str());
    }
    m_files.clear();
}

} // namespace monit12
