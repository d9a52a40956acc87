// A batch worker's signing key: the certificates the batch run sent, and signatures made by the
// run on the digests sent to it over the signing channel.
#pragma once

#include "signing/signing_key.h"

namespace monit12 {

class RemoteSigningKey : public SigningKey
{
public:
    // Reads the certificates from the channel on `fd`. Throws SigningError.
    explicit RemoteSigningKey(int fd);

    X509 *certificate() const override { return m_certificate.get(); }
    const Certificates &chain() const override { return m_chain; }
    std::string signDigest(const std::string &sha256) override;

private:
    int m_fd;
    X509Ptr m_certificate;
    Certificates m_chain;
};

} // namespace monit12
