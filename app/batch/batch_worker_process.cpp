/*
 * Starts a worker as a child process joined by two pipes and drives the exchange with it. start()
 * forks and execs the program with its standard input and output on the pipes. send() writes
 * requests, read() collects answer lines from the non-blocking output, and wait() reaps the child
 * and reports an abnormal end. The destructor closes both pipe ends before waiting, so a worker
 * still reading its input sees the end of it and exits, and the wait does not block forever.
 */
#include "app/batch/batch_worker_process.h"

#include "app/batch/batch_signals.h"
#include "app/batch/signing_channel.h"
#include "app/common/run_error.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace monit12 {

namespace {

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Sets the descriptor to -1 after closing, so a second call, as closeInput() followed by the
// destructor makes, closes nothing.
void closeFd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

std::unique_ptr<BatchWorkerProcess> BatchWorkerProcess::start(
    const QByteArray &executable, const std::vector<QByteArray> &arguments, int channel)
{
    int toWorker[2];
    int fromWorker[2];
    // Both pipes are close-on-exec, so the worker keeps only the copies that dup2 places on its
    // standard input and output; the originals do not survive exec.
    if (pipe2(toWorker, O_CLOEXEC) != 0)
        throw RunError(systemErrorText(errno));
    if (pipe2(fromWorker, O_CLOEXEC) != 0) {
        const int pipeErrno = errno;
        close(toWorker[0]);
        close(toWorker[1]);
        throw RunError(systemErrorText(pipeErrno));
    }
    // Prepared before the fork: the child only makes system calls.
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);

    // A Ctrl+C between the fork and the worker's own setup must not reach the worker.
    const sigset_t handled = BatchSignals::handled();
    sigset_t previous;
    // The mask set here is restored in the parent right after the fork, so a signal that arrives
    // in between reaches the run's own handling then.
    sigprocmask(SIG_BLOCK, &handled, &previous);
    const pid_t pid = fork();
    if (pid == 0) {
        // Ignoring the signals while they are still blocked discards any that arrived since the
        // fork. The ignored disposition survives exec, so the worker is already shielded when its
        // mask is restored.
        for (const int signal : { SIGINT, SIGTERM, SIGHUP })
            std::signal(signal, SIG_IGN);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (dup2(toWorker[0], STDIN_FILENO) < 0 || dup2(fromWorker[1], STDOUT_FILENO) < 0)
            _exit(127);
        // dup2 onto itself would leave the descriptor closed by exec.
        if (channel == kSigningChannelFd ? fcntl(channel, F_SETFD, 0) < 0
                                         : channel >= 0 && dup2(channel, kSigningChannelFd) < 0)
            _exit(127);
        execvp(executable.constData(), argv.data());
        // Reached only when exec fails; wait() then reports it as "codice 127".
        _exit(127);
    }
    const int forkErrno = errno;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    // The parent drops the child's ends. The worker sees the end of its input only once
    // toWorker[1] is closed, and read() sees the end of the output only when no write end stays
    // open here.
    close(toWorker[0]);
    close(fromWorker[1]);
    if (pid < 0) {
        close(toWorker[1]);
        close(fromWorker[0]);
        throw RunError(systemErrorText(forkErrno));
    }
    // Non-blocking, so read() can drain what is there and return at EAGAIN instead of waiting for
    // the next answer.
    fcntl(fromWorker[0], F_SETFL, fcntl(fromWorker[0], F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<BatchWorkerProcess>(
        new BatchWorkerProcess(pid, toWorker[1], fromWorker[0]));
}

BatchWorkerProcess::BatchWorkerProcess(pid_t pid, int in, int out)
    : m_pid(pid)
    , m_in(in)
    , m_out(out)
{
}

BatchWorkerProcess::~BatchWorkerProcess()
{
    closeFd(m_in);
    closeFd(m_out);
    wait();
}

bool BatchWorkerProcess::send(const QByteArray &request)
{
    qsizetype sent = 0;
    // A closed input stops the loop and yields false; a zero-byte write also counts as failure.
    while (m_in >= 0 && sent < request.size()) {
        const ssize_t n
            = write(m_in, request.constData() + sent, std::size_t(request.size() - sent));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return m_in >= 0;
}

void BatchWorkerProcess::closeInput()
{
    closeFd(m_in);
}

bool BatchWorkerProcess::read(std::vector<QByteArray> &lines)
{
    char buffer[4096];
    for (;;) {
        // Keeps reading until the pipe is empty (true) or at its end (false), so one call takes
        // every answer available now.
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        if (n == 0)
            return false;
        // Example: reading "3\n4" appends "3\n" to lines and keeps "4" in m_pending until its
        // newline arrives.
        m_pending.append(buffer, n);
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            lines.push_back(m_pending.left(end + 1));
            m_pending.remove(0, end + 1);
        }
    }
}

void BatchWorkerProcess::kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

QString BatchWorkerProcess::wait()
{
    if (m_pid <= 0)
        return {};
    int status = 0;
    pid_t done;
    while ((done = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) { }
    // Cleared before the result is checked, so a later call, such as the destructor's, does not
    // wait again and returns empty.
    m_pid = 0;
    if (done < 0)
        return {};
    if (WIFSIGNALED(status))
        return QStringLiteral("segnale %1").arg(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return QStringLiteral("codice %1").arg(WEXITSTATUS(status));
    return {};
}

} // namespace monit12
