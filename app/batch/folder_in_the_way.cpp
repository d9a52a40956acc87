/*
 * Walks up the path from its own place until some entry exists, and reports that entry if it is
 * not a folder.
 */
#include "app/batch/folder_in_the_way.h"

#include "export/export_error.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace monit12 {

QString folderInTheWay(const QString &path)
{
    QString place = QDir::cleanPath(path);
    // Example: for OUT/ROMA/X with OUT/ROMA a regular file, the stat of OUT/ROMA/X fails. The
    // parent OUT/ROMA is then found to be a file and named.
    for (;;) {
        struct stat entry
        {
        };
        // Followed through links: a link to a folder is a folder here.
        if (::stat(localPath(place).c_str(), &entry) == 0) {
            if (S_ISDIR(entry.st_mode))
                return {};
            return S_ISREG(entry.st_mode)
                ? QStringLiteral("%1 è un file, non una cartella").arg(place)
                : QStringLiteral("%1 non è una cartella").arg(place);
        }
        const QString parent = QFileInfo(place).path();
        // At the root, or at "." for a relative path, the parent is the place itself, so nothing
        // was found.
        if (parent == place)
            return {};
        place = parent;
    }
}

} // namespace monit12
