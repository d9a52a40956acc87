// A worker's end of the batch's requests: pairs of NUL-terminated paths (data file, output) read
// from its standard input, and whether another is already waiting there, which decides when the
// worker's group of files is committed.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace monit12 {

class WorkerRequests
{
public:
    explicit WorkerRequests(int fd)
        : m_fd(fd)
    {
    }

    // The next (input, output) pair; empty at the end of the input or for a cut request.
    std::optional<std::pair<QString, QString>> next();
    // True when a request, or the end of the input, can be read without waiting.
    bool waiting();

private:
    std::optional<QString> field();
    // Waits for more of the input; false at its end.
    bool fill();

    int m_fd;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    bool m_ended = false;
};

} // namespace monit12
