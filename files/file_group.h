// Files written as one group, durable at the cost of one sync for the group rather than one per
// file: each file is written complete, unnamed, in its final folder while the group grows, and
// nothing is synced; commit() then syncs the group's data in one pass, gives each file its
// final name, and syncs each folder once. No file is ever under its final name before its bytes
// are on disk, and a group that is given up (an error, a crash, a kill) leaves neither final
// names nor temporary files: an unnamed file goes with the process that wrote it.
//
// Where the file system cannot make unnamed files, named temporary files are used instead and
// removed when the group is given up; only a kill can leave one of those behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace monit12 {

class FileGroup
{
public:
    FileGroup() = default;
    // Gives up whatever was not committed.
    ~FileGroup();
    FileGroup(const FileGroup &) = delete;
    FileGroup &operator=(const FileGroup &) = delete;

    // Writes the bytes, every write checked, for the file to be placed at `path` on commit.
    // Throws AtomicFileError with the reason; then nothing of this file is left.
    void add(const std::string &path, std::string_view bytes);

    // Makes every file durable under its final name, in the order added; for each, an empty
    // text when it is in place, else the reason it is not (then it is not there, and an
    // earlier file of that name is gone or untouched as the step that failed left it). The
    // group is empty afterwards.
    std::vector<std::string> commit();

    // Gives up every file not committed: none gets its final name.
    void discard();

    std::size_t size() const { return m_files.size(); }
    bool empty() const { return m_files.empty(); }

private:
    struct File
    {
        std::string path;
        std::string temporaryPath; // empty for an unnamed file
        int fd = -1;
        std::string error;
    };
    void place(File &file);

    std::vector<File> m_files;
};

} // namespace monit12
