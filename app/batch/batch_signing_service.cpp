/*
 * Runs the batch run's end of the signing channels. openChannel() makes a socket pair for each
 * worker and writes the first message at once: the password when the key is handed over, else the
 * key's DER certificates, each framed and the whole framed again. Only in the second mode does the
 * run keep its end, with a thread running serve() that answers each 32-byte digest with a status
 * byte and a framed signature or error text. The destructor wipes the password, shuts the kept
 * sockets down so that blocked reads return, and joins the threads.
 */
#include "app/batch/batch_signing_service.h"

#include "app/batch/batch_signals.h"
#include "app/batch/signing_channel.h"
#include "app/common/run_error.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace monit12 {

namespace {

constexpr std::size_t kDigestSize = 32;

// The status byte is 0 before a signature and 1 before an error text.
std::string reply(char status, const std::string &bytes)
{
    return std::string(1, status) + framed(bytes);
}

} // namespace

BatchSigningService::BatchSigningService(std::unique_ptr<SigningKey> key)
    : m_key(std::move(key))
{
}

BatchSigningService::BatchSigningService(
    std::unique_ptr<SigningKey> key, const std::string &password)
    : m_key(std::move(key))
    , m_handsOverKey(true)
    , m_password(password)
{
}

BatchSigningService::~BatchSigningService()
{
    OPENSSL_cleanse(m_password.data(), m_password.size());
    {
        const std::lock_guard lock(m_mutex);
        for (const int fd : m_fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &thread : m_threads)
        thread.join();
}

int BatchSigningService::openChannel()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw RunError(QString::fromLocal8Bit(std::strerror(errno)));
    std::string first;
    if (m_handsOverKey) {
        first = framed(m_password);
    } else {
        std::string certificates;
        for (const std::string &der : certificateDers(*m_key))
            certificates += framed(der);
        first = framed(certificates);
    }
    // The socket's buffer takes the message before the worker reads it.
    const bool sent = sendBytes(ends[0], first);
    // errno is taken before the cleanse, so the error reported is the send's own.
    const int error = errno;
    OPENSSL_cleanse(first.data(), first.size());
    // When the password is handed over, nothing is left to serve: the run's end is closed and the
    // worker's end returned.
    if (!sent || m_handsOverKey) {
        ::close(ends[0]);
        if (sent)
            return ends[1];
        ::close(ends[1]);
        throw RunError(QString::fromLocal8Bit(std::strerror(error)));
    }
    {
        const std::lock_guard lock(m_mutex);
        m_fds.push_back(ends[0]);
    }
    // The thread erases and closes its descriptor under the mutex, so the destructor only shuts
    // down descriptors that are still open.
    m_threads.emplace_back([this, fd = ends[0]] {
        serve(fd);
        const std::lock_guard lock(m_mutex);
        std::erase(m_fds, fd);
        ::close(fd);
    });
    return ends[1];
}

void BatchSigningService::serve(int fd)
{
    // The run's signal handling stays on its own thread.
    const sigset_t handled = BatchSignals::handled();
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    std::string digest;
    // The loop ends when a read fails, as when the worker closes its end or the destructor shuts
    // the socket down.
    while (receiveBytes(fd, kDigestSize, digest)) {
        std::string answer;
        try {
            answer = reply(0, m_key->signDigest(digest));
        } catch (const std::exception &error) {
            answer = reply(1, error.what());
        }
        if (!sendBytes(fd, answer))
            return;
    }
}

} // namespace monit12
