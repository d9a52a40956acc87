/*
 * Implements SigningKey in a worker over the signing channel. The constructor reads the
 * certificates the run sends first. Each signDigest() then sends a digest and reads back a status
 * byte and a framed signature or refusal reason. Calls must follow one another, since every
 * request and its answer share one stream.
 */
#include "app/batch/remote_signing_key.h"

#include "app/batch/signing_channel.h"
#include "signing/signing_error.h"

namespace monit12 {

namespace {

// Certificates and signatures are a few kilobytes; anything far larger is a broken channel.
constexpr std::size_t kLargestMessage = 1 << 20;

X509Ptr certificateFrom(const std::string &der)
{
    // d2i_X509 advances the pointer it is given, so a local copy is passed.
    auto *bytes = reinterpret_cast<const unsigned char *>(der.data());
    X509Ptr certificate(d2i_X509(nullptr, &bytes, long(der.size())));
    if (!certificate)
        throw SigningError("the batch sent a certificate that cannot be read");
    return certificate;
}

[[noreturn]] void channelLost()
{
    throw SigningError("the batch run that holds the signing key no longer answers");
}

} // namespace

RemoteSigningKey::RemoteSigningKey(int fd)
    : m_fd(fd)
{
    std::string message;
    // The certificates arrive as one framed message that holds framed DERs, the signer's first and
    // then the chain.
    if (!receiveFramed(m_fd, message, kLargestMessage))
        channelLost();
    const std::vector<std::string> ders = unframed(message);
    // Empty when the message is empty or its framing does not fill it exactly.
    if (ders.empty())
        throw SigningError("the batch sent no certificate");
    m_certificate = certificateFrom(ders.front());
    for (std::size_t i = 1; i < ders.size(); ++i)
        m_chain.push_back(certificateFrom(ders[i]));
}

std::string RemoteSigningKey::signDigest(const std::string &sha256)
{
    // The run reads exactly 32 bytes: any other length would leave both ends waiting.
    if (sha256.size() != 32)
        throw SigningError("a SHA-256 digest has 32 bytes, not " + std::to_string(sha256.size()));
    std::string status;
    std::string answer;
    if (!sendBytes(m_fd, sha256) || !receiveBytes(m_fd, 1, status)
        || !receiveFramed(m_fd, answer, kLargestMessage))
        channelLost();
    // A non-zero status makes the framed bytes the run's reason, thrown as the error text.
    if (status[0] != 0)
        throw SigningError(answer);
    return answer;
}

} // namespace monit12
