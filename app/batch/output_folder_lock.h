// One batch at a time per output folder: a lock on the file .monit12-batch.lock in the folder,
// held for the whole run. The kernel releases it when the process ends, however it ends; the
// file itself stays (removing it would let a third run lock a new file while the second still
// holds the old one). Worker processes do not inherit it.
#pragma once

#include <QString>

namespace monit12 {

class OutputFolderLock
{
public:
    // Throws RunError (exit status 2) when another run holds the lock or it cannot be taken.
    explicit OutputFolderLock(const QString &dir);
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock &) = delete;
    OutputFolderLock &operator=(const OutputFolderLock &) = delete;

    static QString fileName();

private:
    int m_fd = -1;
};

} // namespace monit12
