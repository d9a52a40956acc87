// Whether a signer's certificate leads to a trusted authority, and if not, whether only the
// authority is missing or the certificate itself is invalid.
#pragma once

#include "signing/openssl_handles.h"
#include "signing/signature_verification.h"

#include <ctime>
#include <string>

namespace monit12 {

struct TrustCheck
{
    CertificateVerdict verdict = CertificateVerdict::NotChecked;
    std::string problem; // the reason, for an invalid certificate
};

// Builds the chain from `signer` through `untrusted` (the certificates the signature carries)
// to the system's authorities or `roots`, valid at `at`.
TrustCheck checkCertificateTrust(
    X509 *signer, STACK_OF(X509) * untrusted, const Certificates &roots, std::time_t at);

} // namespace monit12
