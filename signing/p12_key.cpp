/*
 * Opens a PKCS#12 file as a SigningKey: the whole file is read into memory, decoded, its MAC
 * checked against the password, then parsed into a key, a certificate and further certificates,
 * all owned by a P12Key for its lifetime. Signing takes a SHA-256 digest computed by the caller
 * and returns the raw signature bytes.
 */
#include "signing/p12_key.h"

#include "signing/openssl_errors.h"
#include "signing/signing_error.h"

#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace monit12 {

namespace {

struct Pkcs12Free
{
    void operator()(PKCS12 *p) const { PKCS12_free(p); }
};

class P12Key : public SigningKey
{
public:
    P12Key(EvpPkeyPtr key, X509Ptr certificate, Certificates chain)
        : m_key(std::move(key))
        , m_certificate(std::move(certificate))
        , m_chain(std::move(chain))
    {
    }

    X509 *certificate() const override { return m_certificate.get(); }
    const Certificates &chain() const override { return m_chain; }

    // Expects the 32 raw bytes of a SHA-256 digest, not the message; setting the signature digest
    // tells the key which digest it has, so it can be wrapped correctly.
    std::string signDigest(const std::string &sha256) override
    {
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
            EVP_PKEY_CTX_new(m_key.get(), nullptr), EVP_PKEY_CTX_free);
        std::size_t length = 0;
        // For RSA this pads as PKCS#1 v1.5 around the SHA-256 DigestInfo.
        if (!context || EVP_PKEY_sign_init(context.get()) <= 0
            || EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha256()) <= 0
            || (EVP_PKEY_get_base_id(m_key.get()) == EVP_PKEY_RSA
                && EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
            || EVP_PKEY_sign(context.get(), nullptr, &length,
                   reinterpret_cast<const unsigned char *>(sha256.data()), sha256.size())
                <= 0)
            throw SigningError("the key cannot sign: " + openSslReason());
        std::string signature(length, '\0');
        // The first EVP_PKEY_sign, with no output buffer, only reports the largest possible
        // length; this call writes the signature and sets length to its real size, which can be
        // shorter, as DER-encoded ECDSA signatures can be.
        if (EVP_PKEY_sign(context.get(), reinterpret_cast<unsigned char *>(signature.data()),
                &length, reinterpret_cast<const unsigned char *>(sha256.data()), sha256.size())
            <= 0)
            throw SigningError("the key cannot sign: " + openSslReason());
        signature.resize(length);
        return signature;
    }

private:
    EvpPkeyPtr m_key;
    X509Ptr m_certificate;
    Certificates m_chain;
};

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SigningError("cannot read " + path + ": " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Binary mode keeps every byte as it is; bad() after the copy catches a failure partway
    // through the read.
    if (in.bad())
        throw SigningError("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
}

} // namespace

std::unique_ptr<SigningKey> openP12Key(const std::string &path, const std::string &password)
{
    const std::string bytes = readFile(path);
    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(bytes.data());
    std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &cursor, long(bytes.size())));
    if (!p12) {
        // OpenSSL's queued error is dropped: the message says plainly what is wrong instead.
        ERR_clear_error();
        throw SigningError(path + " is not a PKCS#12 file");
    }
    // An empty password may have been encoded as none at all.
    const bool passwordFits = !PKCS12_mac_present(p12.get())
        || PKCS12_verify_mac(p12.get(), password.c_str(), int(password.size()))
        || (password.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0));
    // A file without a MAC passes this check whatever the password; the password is then tested
    // only by PKCS12_parse.
    if (!passwordFits) {
        ERR_clear_error();
        throw SigningError("the password of " + path + " is wrong");
    }
    EVP_PKEY *key = nullptr;
    X509 *certificate = nullptr;
    STACK_OF(X509) *others = nullptr;
    if (!PKCS12_parse(p12.get(), password.c_str(), &key, &certificate, &others)) {
        const std::string reason = openSslReason();
        throw SigningError("cannot read the key in " + path + ": " + reason);
    }
    // Ownership is taken before the null checks, so whichever of key and certificate was returned
    // is freed when the other is missing.
    EvpPkeyPtr keyHeld(key);
    X509Ptr certificateHeld(certificate);
    Certificates chain;
    // Each certificate moves into an X509Ptr and sk_X509_free then frees only the stack; when
    // there were none, others is null and sk_X509_num gives -1, so the loop is skipped.
    for (int i = 0; i < sk_X509_num(others); ++i)
        chain.emplace_back(sk_X509_value(others, i));
    sk_X509_free(others);
    if (!keyHeld || !certificateHeld)
        throw SigningError(path + " holds no private key with its certificate");
    return std::make_unique<P12Key>(
        std::move(keyHeld), std::move(certificateHeld), std::move(chain));
}

} // namespace monit12
