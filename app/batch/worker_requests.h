// A worker's end of the batch's requests: NUL-terminated fields (the file's index in the batch,
// which the answer repeats, the data file's path, the output's, and the output folder whose
// earlier summaries go before the worker changes a statement there) read from its standard
// input, and whether another is already waiting there, which decides when the worker's group of
// files is committed.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace monit12 {

struct WorkerRequest
{
    std::size_t index = 0;
    QString inputPath;
    QString outputPath;
    QString outDir;
};

// The bytes of one request, as the batch run sends it.
QByteArray workerRequest(
    std::size_t index, const QString &inputPath, const QString &outputPath, const QString &outDir);

class WorkerRequests
{
public:
    explicit WorkerRequests(int fd)
        : m_fd(fd)
    {
    }

    // The next request; empty at the end of the input, for a cut request or one whose index is
    // no number.
    std::optional<WorkerRequest> next();
    // True when a request, or the end of the input, can be read without waiting.
    bool waiting();

private:
    std::optional<QByteArray> field();
    // Waits for more of the input; false at its end.
    bool fill();

    int m_fd;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    bool m_ended = false;
};

} // namespace monit12
