/*
 * Writes files so that each one is either replaced whole or left untouched. TemporaryFile creates
 * a temporary beside the final name, writes and syncs it, and renames it into place; the folder is
 * synced afterwards. writeFileAtomically does this in one call, AtomicFileWriter splits it into
 * open, append and commit, and writeFilesAtomically writes and syncs every temporary before
 * renaming any. Failures throw AtomicFileError naming the final path, and the destructor unlinks
 * any temporary that was not renamed.
 */
#include "files/atomic_file.h"

#include "files/file_steps.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace monit12 {

namespace {

[[noreturn]] void fail(int error, const std::string &path)
{
    throw AtomicFileError(std::strerror(error), path);
}

// A complete, synced copy of a file's new bytes under a temporary name beside it; removed
// unless it has been renamed into place (also when writing it fails half-way).
class TemporaryFile
{
public:
    explicit TemporaryFile(const std::string &path)
        : m_final(path)
    {
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    // The moved-from object is left with no descriptor and marked renamed, so its destructor
    // neither closes nor unlinks what the new owner holds.
    TemporaryFile(TemporaryFile &&other) noexcept
        : m_final(std::move(other.m_final))
        , m_path(std::move(other.m_path))
        , m_fd(std::exchange(other.m_fd, -1))
        , m_renamed(std::exchange(other.m_renamed, true))
    {
    }
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed && !m_path.empty())
            ::unlink(m_path.c_str());
    }

    void write(std::string_view bytes)
    {
        open();
        append(bytes);
        sync();
    }

    void open()
    {
        TemporaryFileName created = createTemporaryBeside(m_final);
        m_fd = created.fd;
        m_path = std::move(created.path);
    }

    void append(std::string_view bytes)
    {
        if (const int error = writeAll(m_fd, bytes))
            fail(error, m_final);
    }

    void sync()
    {
        if (::fsync(m_fd) != 0)
            fail(errno, m_final);
        // A full disk may report itself only at close.
        const int fd = m_fd;
        // Cleared before close() so that, whether close succeeds or fails, the destructor does not
        // close the descriptor a second time.
        m_fd = -1;
        if (::close(fd) != 0)
            fail(errno, m_final);
    }

    void renameIntoPlace()
    {
        if (::rename(m_path.c_str(), m_final.c_str()) != 0)
            fail(errno, m_final);
        m_renamed = true;
    }

private:
    std::string m_final;
    std::string m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

// So that the rename itself lasts.
void syncFolderOf(const std::string &path)
{
    if (const int error = syncFolder(folderOf(path)))
        fail(error, path);
}

} // namespace

void writeFileAtomically(const std::string &path, std::string_view bytes)
{
    TemporaryFile temporary(path);
    temporary.write(bytes);
    temporary.renameIntoPlace();
    syncFolderOf(path);
}

struct AtomicFileWriter::Parts
{
    TemporaryFile temporary;
    std::string path;
};

AtomicFileWriter::AtomicFileWriter(const std::string &path)
    : m_parts(std::make_unique<Parts>(Parts { TemporaryFile(path), path }))
{
    m_parts->temporary.open();
}

AtomicFileWriter::~AtomicFileWriter() = default;

void AtomicFileWriter::append(std::string_view bytes)
{
    m_parts->temporary.append(bytes);
}

void AtomicFileWriter::commit()
{
    m_parts->temporary.sync();
    m_parts->temporary.renameIntoPlace();
    syncFolderOf(m_parts->path);
}

void writeFilesAtomically(const std::vector<FileToWrite> &files)
{
    std::vector<TemporaryFile> temporaries;
    temporaries.reserve(files.size());
    for (const FileToWrite &file : files)
        temporaries.emplace_back(file.path).write(file.bytes);
    // Renaming starts only once every temporary is complete. If a write throws, the destructors
    // unlink all temporaries made so far and nothing is renamed.
    for (TemporaryFile &temporary : temporaries)
        temporary.renameIntoPlace();
    std::string syncedFolder;
    for (const FileToWrite &file : files) {
        // Adjacent files in one folder share a single sync. Files of the same folder that are not
        // adjacent get it synced again.
        if (folderOf(file.path) == syncedFolder)
            continue;
        syncFolderOf(file.path);
        syncedFolder = folderOf(file.path);
    }
}

} // namespace monit12
