/*
 * Performs one HTTP/1.0 POST over a plain TCP socket, with a single 30-second deadline shared by
 * connecting, sending and receiving. httpPost parses the URL with OpenSSL. connectTo tries each
 * resolved address with a non-blocking connect, and sendAll writes the whole request. receiveAll
 * reads until the server closes the connection, and answerBody checks the status line, content
 * type and length before returning the body. Every failure throws SigningError whose message
 * starts with `what`.
 */
#include "signing/http_post.h"

#include "signing/signing_error.h"

#include <openssl/err.h>
#include <openssl/http.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace monit12 {

namespace {

// One time budget for the whole exchange, not one for each step.
constexpr std::chrono::seconds kTimeout(30);
// The most answer bytes, headers included, that receiveAll accepts.
constexpr std::size_t kLargestAnswer = 1 << 20;

using Clock = std::chrono::steady_clock;

struct UrlParts
{
    // OSSL_HTTP_parse_url allocates these; the destructor frees them, and freeing a null pointer
    // does nothing.
    char *host = nullptr;
    char *port = nullptr;
    char *path = nullptr;
    ~UrlParts()
    {
        OPENSSL_free(host);
        OPENSSL_free(port);
        OPENSSL_free(path);
    }
};

// Owns a descriptor and closes it once; the user-declared move constructor leaves the source at -1
// and implicitly removes copying.
class Socket
{
public:
    explicit Socket(int fd)
        : m_fd(fd)
    {
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Socket(Socket &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Waits for `events` until the deadline; false when it passed.
bool await(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        // The remaining time is recomputed on each pass, so retries after EINTR do not extend the
        // deadline; less than a millisecond left counts as expired.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd ready { fd, events, 0 };
        const int n = ::poll(&ready, 1, int(left.count()));
        if (n > 0)
            return true;
        // Zero from poll means the wait ran out.
        if (n == 0)
            return false;
        if (errno != EINTR)
            return false;
    }
}

// The first address of the host that takes the connection; throws with the last refusal.
Socket connectTo(const UrlParts &url, Clock::time_point deadline, const std::string &what)
{
    addrinfo hints {};
    // No family is set, so both IPv4 and IPv6 addresses are tried, in resolver order.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (const int error = ::getaddrinfo(url.host, url.port, &hints, &found))
        throw SigningError(what + " could not be reached: " + ::gai_strerror(error));
    std::string reason = "no address";
    for (addrinfo *at = found; at; at = at->ai_next) {
        Socket socket(::socket(
            at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
        if (socket.get() < 0) {
            reason = std::strerror(errno);
            continue;
        }
        int error = ::connect(socket.get(), at->ai_addr, at->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            socklen_t length = sizeof error;
            // Once the socket is writable, SO_ERROR holds the outcome of the connect; a wait that
            // runs out or a failing getsockopt becomes ETIMEDOUT.
            error = await(socket.get(), POLLOUT, deadline)
                    && ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0
                ? error
                : ETIMEDOUT;
        }
        if (error == 0) {
            ::freeaddrinfo(found);
            return socket;
        }
        // Overwritten for each address, so the final message names the last failure.
        reason = std::strerror(error);
    }
    ::freeaddrinfo(found);
    throw SigningError(what + " could not be reached: " + reason);
}

void sendAll(int fd, const std::string &bytes, Clock::time_point deadline, const std::string &what)
{
    for (std::size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a closed peer show as an EPIPE error instead of a SIGPIPE signal.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            // Partial sends advance the position and the loop sends the rest.
            sent += std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!await(fd, POLLOUT, deadline))
                throw SigningError(what + " did not take the request within 30 seconds");
        } else {
            throw SigningError(what + " could not be sent the request: " + std::strerror(errno));
        }
    }
}

std::string receiveAll(int fd, Clock::time_point deadline, const std::string &what)
{
    std::string bytes;
    char chunk[4096];
    for (;;) {
        // The request asks for Connection: close, so the answer ends when recv returns 0.
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            bytes.append(chunk, std::size_t(n));
            // Checked after each chunk, so an answer is cut off once it passes 1 MiB.
            if (bytes.size() > kLargestAnswer)
                throw SigningError(what + " answered more than 1 MiB");
        } else if (n == 0) {
            return bytes;
        } else if (errno == EAGAIN || errno == EINTR) {
            if (!await(fd, POLLIN, deadline))
                throw SigningError(what + " did not answer within 30 seconds");
        } else {
            throw SigningError(what + " broke off its answer: " + std::strerror(errno));
        }
    }
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The value of the header `name` (lower case) in `head`, without surrounding blanks.
std::string headerValue(const std::string &head, const std::string &name)
{
    // Lower-casing keeps every byte at its offset, so positions found in the lowered copy index
    // the original text.
    const std::string lower = lowerCase(head);
    // Searching for CRLF, then the name and colon, skips the status line and headers whose names
    // only end in `name`; it needs the CRLF kept after the last header line.
    const std::size_t at = lower.find("\r\n" + name + ':');
    if (at == std::string::npos)
        return {};
    // Skips the CRLF, the name and the colon: at 10 with "content-type" (12 characters), the value
    // search starts at 25.
    const std::size_t start = head.find_first_not_of(" \t", at + name.size() + 3);
    const std::size_t end = head.find("\r\n", at + 2);
    if (start == std::string::npos || start >= end)
        return {};
    // Trailing blanks are trimmed by cutting at the last non-blank character before the line's
    // CRLF.
    return head.substr(start, head.find_last_not_of(" \t", end - 1) + 1 - start);
}

// The answer's body, after its status and headers are checked.
std::string answerBody(
    const std::string &answer, const std::string &answerType, const std::string &what)
{
    const std::size_t headEnd = answer.find("\r\n\r\n");
    if (answer.compare(0, 5, "HTTP/") != 0 || headEnd == std::string::npos)
        throw SigningError(what + " did not answer in HTTP");
    // Keeps the CRLF after the last header line so that headerValue finds the end of every header
    // line.
    const std::string head = answer.substr(0, headEnd + 2);
    const std::string statusLine = head.substr(0, head.find("\r\n"));
    const std::size_t code = statusLine.find(' ');
    // In "HTTP/1.1 200 OK" the first space is at 8, and the three characters after it must read
    // "200".
    if (code == std::string::npos || statusLine.compare(code + 1, 3, "200") != 0)
        throw SigningError(what + " answered "
            + (code == std::string::npos ? statusLine : "HTTP " + statusLine.substr(code + 1)));
    const std::string type = lowerCase(headerValue(head, "content-type"));
    // A prefix match, so parameters after the media type, such as a charset, still pass.
    if (type.compare(0, answerType.size(), answerType) != 0)
        throw SigningError(what + " answered " + (type.empty() ? "no content type" : type)
            + ", not " + answerType);
    std::string body = answer.substr(headEnd + 4);
    const std::string length = headerValue(head, "content-length");
    // The declared length is compared as decimal text with the body's size; a difference is
    // reported as a broken-off answer.
    if (!length.empty() && std::to_string(body.size()) != length)
        throw SigningError(what + " broke off its answer");
    return body;
}

} // namespace

std::string httpPost(const std::string &url, const std::string &contentType,
    const std::string &body, const std::string &answerType, const std::string &what)
{
    // Only plain http is accepted, before the URL is parsed at all.
    if (url.compare(0, 7, "http://") != 0)
        throw SigningError(what + " must be an http:// URL");
    UrlParts parts;
    // Only host, port and path are requested; OpenSSL supplies a default port and path when the
    // URL omits them.
    if (!OSSL_HTTP_parse_url(url.c_str(), nullptr, nullptr, &parts.host, &parts.port, nullptr,
            &parts.path, nullptr, nullptr)) {
        ERR_clear_error();
        throw SigningError(what + " is not a URL");
    }
    const Clock::time_point deadline = Clock::now() + kTimeout;
    const Socket socket = connectTo(parts, deadline, what);
    // The Host header always carries the port. Connection: close lets receiveAll read until the
    // server hangs up.
    sendAll(socket.get(),
        "POST " + std::string(parts.path) + " HTTP/1.0\r\nHost: " + parts.host + ':' + parts.port
            + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body,
        deadline, what);
    return answerBody(receiveAll(socket.get(), deadline, what), answerType, what);
}

} // namespace monit12
