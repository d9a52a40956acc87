/*
 * Looks for an RFC 3161 timestamp token among the first signer's unsigned attributes, checks the
 * token's own CMS signature, then checks that its message imprint is the digest of the signer's
 * signature value, and only then gives the token's time. Each failure leaves a problem text and no
 * time. A signature without a token gives present false, no time and no problem.
 */
#include "signing/signature_timestamp.h"

#include "signing/openssl_handles.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ts.h>

#include <memory>

namespace monit12 {

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;
using TstInfoPtr = std::unique_ptr<TS_TST_INFO, decltype(&TS_TST_INFO_free)>;

// The token's TSTInfo, read out of its CMS once the CMS's signature over it is checked.
TstInfoPtr intactTstInfo(const ASN1_STRING *token, std::string &problem)
{
    const unsigned char *p = ASN1_STRING_get0_data(token);
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, ASN1_STRING_length(token)));
    // A token whose signed content is not a TSTInfo is rejected as unreadable.
    if (!cms || OBJ_obj2nid(CMS_get0_eContentType(cms.get())) != NID_id_smime_ct_TSTInfo) {
        problem = "the timestamp token cannot be read";
        return { nullptr, TS_TST_INFO_free };
    }
    BioPtr out(BIO_new(BIO_s_mem()), BIO_free);
    // CMS_NO_SIGNER_CERT_VERIFY checks the signature over the TSTInfo with a certificate found in
    // the token, not its chain; the verified content is written to `out`.
    if (CMS_verify(
            cms.get(), nullptr, nullptr, nullptr, out.get(), CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY)
        != 1) {
        problem = "the timestamp token's own signature is broken";
        return { nullptr, TS_TST_INFO_free };
    }
    TstInfoPtr info(d2i_TS_TST_INFO_bio(out.get(), nullptr), TS_TST_INFO_free);
    if (!info)
        problem = "the timestamp token cannot be read";
    return info;
}

// Hashes the signature value with the algorithm the imprint names; an algorithm OpenSSL does not
// know counts as a mismatch.
bool imprintMatches(TS_TST_INFO *info, const ASN1_OCTET_STRING *signatureValue)
{
    TS_MSG_IMPRINT *imprint = TS_TST_INFO_get_msg_imprint(info);
    const ASN1_OBJECT *algorithm = nullptr;
    X509_ALGOR_get0(&algorithm, nullptr, nullptr, TS_MSG_IMPRINT_get_algo(imprint));
    const EVP_MD *md = EVP_get_digestbyobj(algorithm);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    if (!md
        || EVP_Digest(ASN1_STRING_get0_data(signatureValue),
               size_t(ASN1_STRING_length(signatureValue)), digest, &length, md, nullptr)
            != 1)
        return false;
    const ASN1_OCTET_STRING *message = TS_MSG_IMPRINT_get_msg(imprint);
    // Lengths are compared first so the constant-time compare stays within both buffers.
    return size_t(ASN1_STRING_length(message)) == length
        && CRYPTO_memcmp(ASN1_STRING_get0_data(message), digest, length) == 0;
}

} // namespace

TimestampCheck checkSignatureTimestamp(CMS_ContentInfo *cms)
{
    TimestampCheck check;
    CMS_SignerInfo *signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
    const int index = CMS_unsigned_get_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, -1);
    if (index < 0)
        return check;
    check.present = true;
    const ASN1_TYPE *value = X509_ATTRIBUTE_get0_type(CMS_unsigned_get_attr(signer, index), 0);
    // The attribute value must be a SEQUENCE holding the token's DER; anything else leaves no
    // info.
    TstInfoPtr info = value && value->type == V_ASN1_SEQUENCE
        ? intactTstInfo(value->value.sequence, check.problem)
        : TstInfoPtr(nullptr, TS_TST_INFO_free);
    // Failed OpenSSL calls above leave errors queued; clearing them keeps them from showing up in
    // later checks.
    ERR_clear_error();
    if (!info) {
        if (check.problem.empty())
            check.problem = "the timestamp token cannot be read";
        return check;
    }
    if (!imprintMatches(info.get(), CMS_SignerInfo_get0_signature(signer))) {
        check.problem = "the timestamp is of another signature value";
        return check;
    }
    std::tm time {};
    if (ASN1_TIME_to_tm(TS_TST_INFO_get_time(info.get()), &time) != 1) {
        check.problem = "the timestamp's time cannot be read";
        return check;
    }
    // timegm reads the fields as UTC, as ASN1_TIME_to_tm fills them.
    check.time = timegm(&time);
    return check;
}

} // namespace monit12
