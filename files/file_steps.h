// The steps that writing one file whole and writing a group of files share.
#pragma once

#include <string>
#include <string_view>

namespace monit12 {

// The folder a path names a file in: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string &path);

// Writes every byte, again after an interrupted call; 0 when done, else the system's error.
int writeAll(int fd, std::string_view bytes);

// A new file named `path` + ".XXXXXX" beside it, open for writing, with the permissions a
// created file gets (0666 less the umask). Throws AtomicFileError naming `path`, leaving nothing.
struct TemporaryFileName
{
    int fd = -1;
    std::string path;
};
TemporaryFileName createTemporaryBeside(const std::string &path);

// Syncs a folder, so that names given in it last; 0 when done, else the system's error.
int syncFolder(const std::string &folder);

} // namespace monit12
