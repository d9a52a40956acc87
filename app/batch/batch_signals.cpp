/*
 * Turns SIGINT, SIGTERM and SIGHUP into single bytes written to a non-blocking pipe that the
 * constructor makes. fd() gives the pipe's read end for poll(), and take() drains it and keeps the
 * first signal seen. The destructor puts back the actions saved in m_previous and closes the pipe.
 */
#include "app/batch/batch_signals.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace monit12 {

namespace {

constexpr int kHandled[] = { SIGINT, SIGTERM, SIGHUP };
int g_pipe[2] = { -1, -1 };

extern "C" void onSignal(int signal)
{
    // write() may change errno, and the code the signal interrupted may still be reading it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

BatchSignals::BatchSignals()
{
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i)
        sigaction(kHandled[i], &action, &m_previous[i]);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // m_previous[3] keeps SIGPIPE's earlier action, which the destructor puts back.
    sigaction(SIGPIPE, &ignore, &m_previous[3]);
}

BatchSignals::~BatchSignals()
{
    for (int i = 0; i < 3; ++i)
        sigaction(kHandled[i], &m_previous[i], nullptr);
    sigaction(SIGPIPE, &m_previous[3], nullptr);
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

int BatchSignals::fd() const
{
    return g_pipe[0];
}

int BatchSignals::take()
{
    unsigned char bytes[16];
    ssize_t n;
    // The read end is non-blocking, so the loop ends once the pipe is empty instead of waiting.
    while ((n = read(g_pipe[0], bytes, sizeof bytes)) > 0) {
        if (m_first == 0)
            m_first = bytes[0];
    }
    return m_first;
}

sigset_t BatchSignals::handled()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kHandled)
        sigaddset(&set, signal);
    return set;
}

} // namespace monit12
