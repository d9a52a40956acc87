#include "app/batch/worker_requests.h"

#include <QFile>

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

std::optional<QString> WorkerRequests::field()
{
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\0', m_start);
        if (end >= 0) {
            const QString text = QFile::decodeName(m_buffer.mid(m_start, end - m_start));
            m_start = end + 1;
            return text;
        }
        // A field must end in its NUL: a cut request is no request.
        if (!fill())
            return std::nullopt;
    }
}

std::optional<std::pair<QString, QString>> WorkerRequests::next()
{
    auto input = field();
    if (!input)
        return std::nullopt;
    auto output = field();
    if (!output)
        return std::nullopt;
    return std::pair { *input, *output };
}

bool WorkerRequests::waiting()
{
    if (m_start < m_buffer.size() || m_ended)
        return true;
    pollfd p { m_fd, POLLIN, 0 };
    return ::poll(&p, 1, 0) > 0;
}

} // namespace monit12
