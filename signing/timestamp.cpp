/*
 * Gets an RFC 3161 timestamp token for a SHA-256 digest. A request carrying the digest and a fresh
 * random nonce is posted to the server and the DER reply is parsed. The token is returned only
 * when the status grants it and the token names the same digest and nonce. A failure at any step
 * is thrown as SigningError naming the server.
 */
#include "signing/timestamp.h"

#include "signing/der.h"
#include "signing/http_post.h"
#include "signing/openssl_errors.h"
#include "signing/signing_error.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ts.h>

#include <algorithm>
#include <memory>

namespace monit12 {

namespace {

// Lets unique_ptr free OpenSSL objects through their own free functions, without storing a
// function pointer in each pointer.
template <typename T, void (*Free)(T *)> struct Freeing
{
    void operator()(T *p) const { Free(p); }
};
using TsReqPtr = std::unique_ptr<TS_REQ, Freeing<TS_REQ, TS_REQ_free>>;
using TsRespPtr = std::unique_ptr<TS_RESP, Freeing<TS_RESP, TS_RESP_free>>;
using ImprintPtr = std::unique_ptr<TS_MSG_IMPRINT, Freeing<TS_MSG_IMPRINT, TS_MSG_IMPRINT_free>>;
using AlgorPtr = std::unique_ptr<X509_ALGOR, Freeing<X509_ALGOR, X509_ALGOR_free>>;
using IntegerPtr = std::unique_ptr<ASN1_INTEGER, Freeing<ASN1_INTEGER, ASN1_INTEGER_free>>;
using BignumPtr = std::unique_ptr<BIGNUM, Freeing<BIGNUM, BN_free>>;

IntegerPtr randomNonce()
{
    // Eight random bytes, read as an unsigned big-endian number, give a nonce the reply must
    // repeat. A failed conversion leaves a null integer, which requestDer counts as a failure.
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw SigningError("no random bytes for the timestamp request: " + openSslReason());
    BignumPtr number(BN_bin2bn(bytes, sizeof bytes, nullptr));
    return IntegerPtr(number ? BN_to_ASN1_INTEGER(number.get(), nullptr) : nullptr);
}

std::string requestDer(const std::string &sha256, const ASN1_INTEGER *nonce)
{
    TsReqPtr request(TS_REQ_new());
    ImprintPtr imprint(TS_MSG_IMPRINT_new());
    AlgorPtr algorithm(X509_ALGOR_new());
    // The && chain stops at the first failed step, and a null nonce counts as failure. The OpenSSL
    // setters copy the algorithm, imprint and nonce, so each local pointer still frees its own
    // object. Version 1 is the one RFC 3161 defines, and cert_req asks the server to put its
    // certificate in the token.
    const bool made = request && imprint && algorithm && nonce
        && X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr)
        && TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get())
        && TS_MSG_IMPRINT_set_msg(imprint.get(),
            reinterpret_cast<unsigned char *>(const_cast<char *>(sha256.data())),
            int(sha256.size()))
        && TS_REQ_set_version(request.get(), 1)
        && TS_REQ_set_msg_imprint(request.get(), imprint.get())
        && TS_REQ_set_nonce(request.get(), nonce) && TS_REQ_set_cert_req(request.get(), 1);
    return derOf(made ? request.get() : nullptr, i2d_TS_REQ, "the timestamp request");
}

std::string statusText(TS_STATUS_INFO *info)
{
    // Indexed by the PKIStatus value, 0 to 5; any other number is shown as "status N". A rejection
    // with two texts reads "rejection: first; second".
    static const char *const kStatuses[] = { "granted", "granted with modifications", "rejection",
        "waiting", "revocation warning", "revocation notification" };
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(info));
    std::string text
        = status >= 0 && status < 6 ? kStatuses[status] : "status " + std::to_string(status);
    const STACK_OF(ASN1_UTF8STRING) *texts = TS_STATUS_INFO_get0_text(info);
    for (int i = 0; i < sk_ASN1_UTF8STRING_num(texts); ++i) {
        const ASN1_UTF8STRING *line = sk_ASN1_UTF8STRING_value(texts, i);
        text += i ? "; " : ": ";
        text.append(reinterpret_cast<const char *>(ASN1_STRING_get0_data(line)),
            std::size_t(ASN1_STRING_length(line)));
    }
    return text;
}

} // namespace

std::string timestampToken(const std::string &url, const std::string &sha256)
{
    const IntegerPtr nonce = randomNonce();
    const std::string from = "the timestamp server " + url;
    const std::string answer = httpPost(url, "application/timestamp-query",
        requestDer(sha256, nonce.get()), "application/timestamp-reply", from);
    const unsigned char *cursor = reinterpret_cast<const unsigned char *>(answer.data());
    TsRespPtr response(d2i_TS_RESP(nullptr, &cursor, long(answer.size())));
    if (!response) {
        // Clears what the failed parse left in OpenSSL's error queue, so it does not show up in a
        // later error's reason.
        ERR_clear_error();
        throw SigningError(from + " did not answer with a timestamp response");
    }
    TS_STATUS_INFO *info = TS_RESP_get_status_info(response.get());
    const long status = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(info));
    // Statuses 0 and 1 both grant a token; any other is a refusal.
    if (status != 0 && status != 1)
        throw SigningError(from + " refused: " + statusText(info));
    TS_TST_INFO *tst = TS_RESP_get_tst_info(response.get());
    PKCS7 *token = TS_RESP_get_token(response.get());
    if (!tst || !token)
        throw SigningError(from + " granted a timestamp but sent none");
    TS_MSG_IMPRINT *imprint = TS_TST_INFO_get_msg_imprint(tst);
    const ASN1_OCTET_STRING *digest = TS_MSG_IMPRINT_get_msg(imprint);
    // The length is compared first, so std::equal never reads past the digest the server returned.
    const bool same = OBJ_obj2nid(TS_MSG_IMPRINT_get_algo(imprint)->algorithm) == NID_sha256
        && std::size_t(ASN1_STRING_length(digest)) == sha256.size()
        && std::equal(sha256.begin(), sha256.end(),
            reinterpret_cast<const char *>(ASN1_STRING_get0_data(digest)));
    if (!same)
        throw SigningError(from + " timestamped other data than the signature");
    const ASN1_INTEGER *answeredNonce = TS_TST_INFO_get_nonce(tst);
    if (!answeredNonce || ASN1_INTEGER_cmp(answeredNonce, nonce.get()) != 0)
        throw SigningError(from + " answered another request (its nonce differs)");

    return derOf(token, i2d_PKCS7, "the timestamp");
}

} // namespace monit12
