/*
 * Takes an exclusive, non-blocking flock on a lock file in the output folder and holds it until
 * destruction. It throws RunError with status 2 when the file cannot be opened or the lock is held
 * elsewhere.
 */
#include "app/batch/output_folder_lock.h"

#include "app/common/run_error.h"
#include "export/export_error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace monit12 {

QString OutputFolderLock::fileName()
{
    return QStringLiteral(".monit12-batch.lock");
}

OutputFolderLock::OutputFolderLock(const QString &dir)
{
    const QString path = QDir(dir).filePath(fileName());
    // O_CLOEXEC keeps the descriptor, and so the lock, out of exec'd workers; O_CREAT lets the
    // first run create the file.
    m_fd = ::open(localPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw RunError(QStringLiteral("Impossibile bloccare la cartella %1: %2")
                           .arg(dir, QString::fromLocal8Bit(std::strerror(errno))),
            2);
    int locked;
    do
        locked = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    // The descriptor is closed here because a constructor that throws leaves no destructor to run.
    if (locked != 0) {
        const int error = errno;
        ::close(m_fd);
        // EWOULDBLOCK from LOCK_NB means another open file description holds the lock.
        if (error == EWOULDBLOCK)
            throw RunError(
                QStringLiteral(
                    "Un altro batch sta scrivendo nella cartella %1 (tiene il blocco su %2)")
                    .arg(dir, fileName()),
                2);
        throw RunError(QStringLiteral("Impossibile bloccare la cartella %1: %2")
                           .arg(dir, QString::fromLocal8Bit(std::strerror(error))),
            2);
    }
}

// Closing the descriptor releases the lock.
OutputFolderLock::~OutputFolderLock()
{
    ::close(m_fd);
}

} // namespace monit12
