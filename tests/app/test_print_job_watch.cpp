// The print follow-up against a print system that takes connections and never answers: it must
// give up within the few seconds the window may wait, and take the job as sent.
#include "app/preview/print_job_watch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace monit12;

namespace {

// A domain socket that accepts connections (the system queues them) and never reads a request.
class SilentScheduler
{
public:
    SilentScheduler()
        : m_path(m_dir.filePath(QStringLiteral("silent.sock")))
    {
        m_socket = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_path);
        if (m_socket < 0 || std::size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::copy(path.begin(), path.end(), address.sun_path);
        m_listening = bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && listen(m_socket, 16) == 0;
    }
    ~SilentScheduler()
    {
        if (m_socket >= 0)
            close(m_socket);
    }
    SilentScheduler(const SilentScheduler &) = delete;
    SilentScheduler &operator=(const SilentScheduler &) = delete;

    bool listening() const { return m_listening; }
    QString path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_socket = -1;
    bool m_listening = false;
};

TEST(PrintJobWatch, StalledPrintSystemIsGivenUpOnWithinSecondsAndTheJobTakenAsSent)
{
    SilentScheduler silent;
    ASSERT_TRUE(silent.listening());
    // This thread's print system, as Qt's hand-over and the follow-up use it.
    const QByteArray before = cupsServer();
    cupsSetServer(QFile::encodeName(silent.path()).constData());

    QElapsedTimer waited;
    waited.start();
    const PrintJobWatch watch(QStringLiteral("monit12-pdf"));
    EXPECT_TRUE(watch.queueExists()) << "no answer is no proof that the printer is gone";
    const PrintJobOutcome outcome = watch.follow();
    const qint64 ms = waited.elapsed();
    cupsSetServer(before.constData());

    EXPECT_LT(ms, 4000) << "the window would have waited " << ms << " ms";
    EXPECT_EQ(outcome.state, PrintJobOutcome::State::Accepted);
}

} // namespace
