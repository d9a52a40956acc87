/*
 * Decides whether a signer's certificate is trusted by running OpenSSL's chain verification at a
 * given time. The verifier uses a fresh store holding the system's default authorities plus the
 * caller's roots, and the certificates the signature carries as untrusted intermediates. A failure
 * is split into RootNotGiven, when the chain ends without reaching a trusted authority, and
 * Invalid, which carries OpenSSL's error string.
 */
#include "signing/certificate_trust.h"

#include <openssl/err.h>
#include <openssl/x509_vfy.h>

#include <memory>

namespace monit12 {

namespace {

using StorePtr = std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)>;
using StoreContextPtr = std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)>;

// The errors of a chain that stops short of every trusted authority: what is missing is the
// authority's certificate, not anything wrong with the signer's.
bool rootNotGiven(int error)
{
    // These four codes mean the chain stopped at a certificate whose issuer the store does not
    // hold, or at a self-signed root that is not trusted.
    switch (error) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return true;
    default:
        return false;
    }
}

} // namespace

TrustCheck checkCertificateTrust(
    X509 *signer, STACK_OF(X509) * untrusted, const Certificates &roots, std::time_t at)
{
    StorePtr store(X509_STORE_new(), X509_STORE_free);
    StoreContextPtr context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    if (!store || !context || X509_STORE_set_default_paths(store.get()) != 1)
        return { CertificateVerdict::Invalid, "the trusted authorities cannot be loaded" };
    for (const X509Ptr &root : roots)
        X509_STORE_add_cert(store.get(), root.get());
    ERR_clear_error();
    if (X509_STORE_CTX_init(context.get(), store.get(), signer, untrusted) != 1)
        return { CertificateVerdict::Invalid, "the certificate cannot be checked" };
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(context.get());
    // Validity is judged at `at`, not at the current time.
    X509_VERIFY_PARAM_set_time(param, at);
    // X509_PURPOSE_ANY drops OpenSSL's purpose-specific checks on the chain.
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_ANY);
    const bool verified = X509_verify_cert(context.get()) == 1;
    ERR_clear_error();
    if (verified)
        return { CertificateVerdict::Trusted, {} };
    const int error = X509_STORE_CTX_get_error(context.get());
    if (rootNotGiven(error))
        return { CertificateVerdict::RootNotGiven, {} };
    return { CertificateVerdict::Invalid, X509_verify_cert_error_string(error) };
}

} // namespace monit12
