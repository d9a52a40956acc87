/*
 * Builds RFC 3161 timestamp tokens in-process with OpenSSL's TS responder, at a time the caller
 * picks. The request holds the SHA-256 of the stamped bytes. A responder context gets the test
 * authority's certificate and key, a default policy, SHA-256 as its only accepted digest and a
 * callback that reports the caller's time. The token is then taken out of the response and
 * returned as DER bytes. Each OpenSSL object sits in an Owned pointer with its own free function,
 * so a throw on any step still releases what was made.
 */
#include "tests/signing/timestamp_token_fixture.h"

#include "tests/signing/signed_pdf_fixtures.h"

#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/ts.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace monit12::test {

namespace {

// Deleter that hands the pointer to the given OpenSSL free function; unique_ptr never calls it on
// an empty pointer.
template <typename T, void (*Free)(T *)> struct Freed
{
    void operator()(T *p) const { Free(p); }
};
template <typename T, void (*Free)(T *)> using Owned = std::unique_ptr<T, Freed<T, Free>>;

// Reads one PEM object from the test PKI folder and gives the caller ownership of it; throws
// runtime_error naming the file if it cannot be opened or parsed.
template <typename T>
T *readPem(const std::string &name, T *(*read)(FILE *, T **, pem_password_cb *, void *))
{
    FILE *file = std::fopen(pkiFile(name).c_str(), "r");
    T *object = file ? read(file, nullptr, nullptr, nullptr) : nullptr;
    if (file)
        std::fclose(file);
    if (!object)
        throw std::runtime_error("cannot read " + name);
    return object;
}

// Responder time callback: reports the time_t passed as callback data, in whole seconds; returning
// 1 tells OpenSSL the time was obtained.
int fixedTime(TS_RESP_CTX *, void *at, long *seconds, long *microseconds)
{
    *seconds = long(*static_cast<const std::time_t *>(at));
    *microseconds = 0;
    return 1;
}

// A request for the SHA-256 of `stamped`, asking for the authority's certificate in the token.
Owned<BIO, BIO_free_all> request(const std::string &stamped)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char *>(stamped.data()), stamped.size(), digest);
    Owned<X509_ALGOR, X509_ALGOR_free> algorithm(X509_ALGOR_new());
    X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr);
    Owned<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free> imprint(TS_MSG_IMPRINT_new());
    TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get());
    TS_MSG_IMPRINT_set_msg(imprint.get(), digest, sizeof digest);
    Owned<TS_REQ, TS_REQ_free> query(TS_REQ_new());
    TS_REQ_set_version(query.get(), 1);
    TS_REQ_set_msg_imprint(query.get(), imprint.get());
    // Asks for the authority's certificate to be carried inside the token's SignedData.
    TS_REQ_set_cert_req(query.get(), 1);
    // The request leaves DER-encoded in a memory BIO, the form TS_RESP_create_response reads.
    Owned<BIO, BIO_free_all> der(BIO_new(BIO_s_mem()));
    i2d_TS_REQ_bio(der.get(), query.get());
    return der;
}

} // namespace

std::string timestampToken(const std::string &stamped, std::time_t at)
{
    Owned<X509, X509_free> certificate(readPem("tsa.pem", PEM_read_X509));
    Owned<EVP_PKEY, EVP_PKEY_free> key(readPem("tsa.key", PEM_read_PrivateKey));
    // The request names no policy, so the responder stamps this default one into the token.
    Owned<ASN1_OBJECT, ASN1_OBJECT_free> policy(OBJ_txt2obj("1.2.3.4.1", 1));
    Owned<TS_RESP_CTX, TS_RESP_CTX_free> authority(TS_RESP_CTX_new());
    TS_RESP_CTX_set_signer_cert(authority.get(), certificate.get());
    TS_RESP_CTX_set_signer_key(authority.get(), key.get());
    TS_RESP_CTX_set_signer_digest(authority.get(), EVP_sha256());
    TS_RESP_CTX_set_ess_cert_id_digest(authority.get(), EVP_sha256());
    TS_RESP_CTX_set_def_policy(authority.get(), policy.get());
    // Only SHA-256 imprints are accepted, matching what request() computes.
    TS_RESP_CTX_add_md(authority.get(), EVP_sha256());
    // The callback keeps a pointer to the parameter `at`, which lives until this function returns
    // and so outlasts the response creation below.
    TS_RESP_CTX_set_time_cb(authority.get(), fixedTime, &at);
    const Owned<BIO, BIO_free_all> query = request(stamped);
    Owned<TS_RESP, TS_RESP_free> response(TS_RESP_create_response(authority.get(), query.get()));
    // A null response and a response with no token both end in the throw below.
    PKCS7 *token = response ? TS_RESP_get_token(response.get()) : nullptr;
    unsigned char *der = nullptr;
    // With `der` null, i2d_PKCS7 allocates the buffer itself and returns its length, or a negative
    // value on failure.
    const int length = token ? i2d_PKCS7(token, &der) : -1;
    if (length <= 0)
        throw std::runtime_error("the test timestamp authority made no token");
    // The bytes are copied out before OPENSSL_free, since the buffer belongs to OpenSSL's
    // allocator.
    std::string bytes(reinterpret_cast<char *>(der), size_t(length));
    OPENSSL_free(der);
    return bytes;
}

} // namespace monit12::test
