/*
 * Checks, makes and removes folders with POSIX calls on the path's bytes from localPath, so a name
 * that is not UTF-8 reaches the system unchanged.
 */
#include "export/local_folders.h"

#include "export/export_error.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace monit12 {

namespace {

bool isFolder(const std::string &path)
{
    struct stat status = {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool localPathExists(const QString &path)
{
    return ::access(localPath(path).c_str(), F_OK) == 0;
}

bool isReadableFolder(const QString &path)
{
    const std::string local = localPath(path);
    return isFolder(local) && ::access(local.c_str(), R_OK | X_OK) == 0;
}

bool makeLocalFolders(const QString &path)
{
    const std::string local = localPath(path);
    if (local.empty())
        return false;
    // Each folder from the top down; one made meanwhile by another process counts as made.
    for (std::size_t slash = local.find('/', 1);; slash = local.find('/', slash + 1)) {
        const std::string folder = local.substr(0, slash);
        // An existing folder higher up fails with EEXIST and is passed over. Any other failure is
        // still accepted when a folder stands there.
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST && !isFolder(folder))
            return false;
        if (slash == std::string::npos)
            break;
    }
    // This also catches a file, not a folder, already at the path, where mkdir reported EEXIST.
    return isFolder(local);
}

bool removeEmptyLocalFolder(const QString &path)
{
    return ::rmdir(localPath(path).c_str()) == 0;
}

} // namespace monit12
