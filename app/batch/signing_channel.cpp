/*
 * Frames and moves bytes over the signing channel. sendBytes and receiveBytes loop until the whole
 * count has gone through, and framed and receiveFramed add and read a 4-byte big-endian length.
 * unframed splits a buffer of such messages, and certificateDers gives the DERs the run sends
 * first.
 */
#include "app/batch/signing_channel.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace monit12 {

namespace {

std::string derOf(X509 *certificate)
{
    unsigned char *der = nullptr;
    // i2d_X509 allocates the buffer when given a null pointer, and the buffer must be freed with
    // OPENSSL_free once copied.
    const int length = i2d_X509(certificate, &der);
    if (length <= 0)
        return {};
    std::string bytes(reinterpret_cast<const char *>(der), std::size_t(length));
    OPENSSL_free(der);
    return bytes;
}

} // namespace

bool sendBytes(int fd, const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A worker that has gone away must not take the run down with SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

bool receiveBytes(int fd, std::size_t count, std::string &bytes)
{
    // Sized to count first and filled in place; on false the contents are incomplete.
    bytes.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd, bytes.data() + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 means the other end closed before count bytes arrived.
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

std::string framed(const std::string &bytes)
{
    const auto size = std::uint32_t(bytes.size());
    // Example: 300 bytes give the head 00 00 01 2C.
    std::string message { char(size >> 24), char(size >> 16), char(size >> 8), char(size) };
    return message + bytes;
}

bool receiveFramed(int fd, std::string &bytes, std::size_t limit)
{
    std::string head;
    if (!receiveBytes(fd, 4, head))
        return false;
    std::size_t size = 0;
    for (const char c : head)
        size = size << 8 | static_cast<unsigned char>(c);
    // The limit is checked before receiveBytes sizes the buffer, so a corrupt length cannot make
    // it allocate a huge string.
    return size <= limit && receiveBytes(fd, size, bytes);
}

std::vector<std::string> unframed(const std::string &bytes)
{
    std::vector<std::string> messages;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // A leftover of fewer than 4 bytes, or a length beyond the rest, discards every message;
        // an empty buffer gives no messages.
        if (bytes.size() - at < 4)
            return {};
        std::size_t size = 0;
        for (std::size_t i = 0; i < 4; ++i)
            size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
        at += 4;
        if (size > bytes.size() - at)
            return {};
        messages.push_back(bytes.substr(at, size));
        at += size;
    }
    return messages;
}

std::vector<std::string> certificateDers(const SigningKey &key)
{
    std::vector<std::string> ders { derOf(key.certificate()) };
    for (const X509Ptr &certificate : key.chain())
        ders.push_back(derOf(certificate.get()));
    return ders;
}

} // namespace monit12
