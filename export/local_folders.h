// Folders named by paths that may hold bytes that are not UTF-8 (see localPath()): Qt's own file
// functions would turn such a byte into another name, so these go to the system with the bytes.
#pragma once

#include <QString>

namespace monit12 {

// Anything at the path, followed through links.
bool localPathExists(const QString &path);

// A folder this process may list and enter.
bool isReadableFolder(const QString &path);

// Makes the folder and the ones above it that are missing; true when it is there afterwards.
bool makeLocalFolders(const QString &path);

// Removes the folder when it is empty; true when it was removed.
bool removeEmptyLocalFolder(const QString &path);

} // namespace monit12
