// A signer's private key and certificates, wherever the key is kept: in memory from a PKCS#12
// file, or on a token that only ever receives the digest to sign.
#pragma once

#include "signing/openssl_handles.h"

#include <string>

namespace monit12 {

class SigningKey
{
public:
    virtual ~SigningKey() = default;

    // The signer's certificate.
    virtual X509 *certificate() const = 0;
    // The other certificates the key source holds (the chain towards the root), any order.
    virtual const Certificates &chain() const = 0;
    // Signs a SHA-256 digest (32 bytes): RSA PKCS#1 v1.5 over the DigestInfo, or ECDSA as a DER
    // Ecdsa-Sig-Value. Throws SigningError with the key source's reason.
    virtual std::string signDigest(const std::string &sha256) = 0;
};

} // namespace monit12
