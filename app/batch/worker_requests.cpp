/*
 * Reads a worker's requests from a file descriptor, four NUL-terminated fields each, through one
 * growing buffer read from offset m_start. field() takes the next field and calls fill() when no
 * NUL follows the offset. fill() drops the bytes already consumed before appending new ones, and
 * latches m_ended at the end of input or on a read error.
 */
#include "app/batch/worker_requests.h"

#include "export/export_error.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace monit12 {

bool WorkerRequests::fill()
{
    if (m_ended)
        return false;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried rather than taken as the end.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_ended = true;
            return false;
        }
        if (m_start > 0) {
            m_buffer.remove(0, m_start);
            m_start = 0;
        }
        m_buffer.append(chunk, got);
        return true;
    }
}

QByteArray workerRequest(
    std::size_t index, const QString &inputPath, const QString &outputPath, const QString &outDir)
{
    // Each path goes as its local bytes, which next() turns back with pathFromLocal.
    return QByteArray::number(qulonglong(index)) + '\0'
        + QByteArray::fromStdString(localPath(inputPath)) + '\0'
        + QByteArray::fromStdString(localPath(outputPath)) + '\0'
        + QByteArray::fromStdString(localPath(outDir)) + '\0';
}

std::optional<QByteArray> WorkerRequests::field()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\0', m_start);
        if (end >= 0) {
            const QByteArray text = m_buffer.mid(m_start, end - m_start);
            m_start = end + 1;
            return text;
        }
        // A field must end in its NUL: a cut request is no request.
        if (!fill())
            return std::nullopt;
    }
}

std::optional<WorkerRequest> WorkerRequests::next()
{
    const auto index = field();
    const auto input = field();
    const auto output = field();
    const auto outDir = field();
    if (!index || !input || !output || !outDir)
        return std::nullopt;
    bool isNumber = false;
    const qulonglong number = index->toULongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return WorkerRequest { std::size_t(number), pathFromLocal(input->toStdString()),
        pathFromLocal(output->toStdString()), pathFromLocal(outDir->toStdString()) };
}

bool WorkerRequests::waiting()
{
    // Unread buffered bytes or an ended input count as ready; otherwise poll with a zero timeout
    // checks the descriptor without blocking.
    if (m_start < m_buffer.size() || m_ended)
        return true;
    pollfd p { m_fd, POLLIN, 0 };
    return ::poll(&p, 1, 0) > 0;
}

} // namespace monit12
