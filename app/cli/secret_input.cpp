/*
 * Reads a password or PIN into a Secret, from a file or from the controlling terminal, one byte at
 * a time. The Secret reserves its full room up front, readInto refuses to grow past that room, and
 * the destructor wipes the bytes. While the terminal is being asked, EchoOff turns echo off and
 * installs handlers for stopping signals; those handlers put the saved settings back before
 * raising the signal again, and EchoOff's destructor does the same on the normal path.
 */
#include "app/cli/secret_input.h"

#include "app/common/run_error.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace monit12 {

namespace {

// Longer secrets are refused rather than let the string move its bytes to a larger buffer,
// leaving a copy behind.
constexpr std::size_t kLongestSecret = 4096;

// Owns a file descriptor and closes it when it goes, so a throw from readInto still closes it; a
// negative value is never closed.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads up to the end of the file or, with `line`, the first newline.
void readInto(int fd, Secret &secret, bool line, const QString &from)
{
    std::string &text = secret.text();
    char byte = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &byte, 1);
        // An interrupted read is retried rather than taken as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw RunError(QStringLiteral("cannot read %1: %2").arg(from, systemError()));
        if (n == 0 || (line && byte == '\n'))
            break;
        // The check comes before the append. With 4096 bytes reserved, the text stops at 4095, so
        // the string never needs a larger buffer.
        if (text.size() + 1 >= kLongestSecret)
            throw RunError(QStringLiteral("the password or PIN from %1 is too long").arg(from));
        text += byte;
    }
    // The last byte read, which may be part of the secret, is wiped from the stack.
    OPENSSL_cleanse(&byte, 1);
}

// The terminal's settings, put back however the program ends while echo is off.
termios g_savedTerminal;
int g_terminal = -1;
constexpr int kStoppingSignals[] = { SIGINT, SIGTERM, SIGHUP, SIGQUIT };

// Runs as a signal handler: it restores the terminal, puts back the default action, and raises the
// signal again so the program still stops as it would have.
void restoreTerminal(int signal)
{
    tcsetattr(g_terminal, TCSAFLUSH, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class EchoOff
{
public:
    EchoOff(int terminal, const termios &settings)
    {
        g_savedTerminal = settings;
        g_terminal = terminal;
        for (const int signal : kStoppingSignals)
            std::signal(signal, restoreTerminal);
        termios silent = settings;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(terminal, TCSAFLUSH, &silent);
    }
    ~EchoOff()
    {
        tcsetattr(g_terminal, TCSAFLUSH, &g_savedTerminal);
        for (const int signal : kStoppingSignals)
            std::signal(signal, SIG_DFL);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;
};

} // namespace

Secret::Secret()
{
    m_text.reserve(kLongestSecret);
}

Secret::~Secret()
{
    OPENSSL_cleanse(m_text.data(), m_text.size());
}

void readSecretFile(const std::string &path, Secret &secret)
{
    const QString name = QString::fromLocal8Bit(path.c_str());
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw RunError(QStringLiteral("cannot read %1: %2").arg(name, systemError()));
    readInto(file.get(), secret, false, name);
    if (!secret.text().empty() && secret.text().back() == '\n')
        secret.text().pop_back();
}

void askSecret(const std::string &prompt, Secret &secret)
{
    const Descriptor terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    termios settings {};
    if (terminal.get() < 0 || tcgetattr(terminal.get(), &settings) != 0)
        throw RunError(QStringLiteral(
            "no terminal to ask for the password or PIN on: give it with --pin-file FILE"));
    {
        const EchoOff echoOff(terminal.get(), settings);
        [[maybe_unused]] const ssize_t shown
            = ::write(terminal.get(), prompt.data(), prompt.size());
        readInto(terminal.get(), secret, true, QStringLiteral("the terminal"));
    }
    // The newline is written after echo is back on, because the user's Enter was not echoed.
    [[maybe_unused]] const ssize_t newline = ::write(terminal.get(), "\n", 1);
}

} // namespace monit12
