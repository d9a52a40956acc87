// Writing a whole file so that it is either there complete or not changed at all: the bytes go
// to a temporary file in the same folder, every write is checked, the file is synced and then
// renamed over the final name, and the folder is synced so that the rename itself lasts.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace monit12 {

// What failed and why, e.g. "No space left on device"; the earlier file, if any, is untouched
// and no temporary file is left behind. path() names the file whose writing failed.
class AtomicFileError : public std::runtime_error
{
public:
    explicit AtomicFileError(const std::string &reason, std::string path = {})
        : std::runtime_error(reason)
        , m_path(std::move(path))
    {
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

void writeFileAtomically(const std::string &path, std::string_view bytes);

// The same for a file too large to hold at once, written in pieces: nothing is in place until
// commit(); the temporary file is removed if the writer goes before that, or if commit() fails.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const std::string &path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    void append(std::string_view bytes);
    void commit();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Several files that belong together (the sheets of one statement): every one is written and
// synced under its temporary name before any is renamed, so that a full disk or a size limit
// leaves all the earlier files as they were. The message starts with the file that failed.
struct FileToWrite
{
    std::string path;
    std::string bytes;
};
void writeFilesAtomically(const std::vector<FileToWrite> &files);

} // namespace monit12
