/*
 * Reads a signature's CMS from the decoded /Contents and checks it. readSignatureCms accepts only
 * SignedData with exactly one signer and no embedded content, and throws otherwise.
 * cmsIntegrityProblem then finds the signer's certificate among those the CMS carries and verifies
 * the detached signature over the signed bytes. For CAdES it also checks that the
 * signing-certificate attribute names that certificate. Problems found here come back as text.
 */
#include "signing/cms_check.h"

#include "signing/signing_error.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/objects.h>

#include <climits>
#include <memory>

namespace monit12 {

namespace {

using BioPtr = std::unique_ptr<BIO, decltype(&BIO_free)>;

CMS_SignerInfo *onlySigner(CMS_ContentInfo *cms)
{
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(cms);
    // Null unless there is exactly one signer; readSignatureCms ensures there is.
    return sk_CMS_SignerInfo_num(signers) == 1 ? sk_CMS_SignerInfo_value(signers, 0) : nullptr;
}

// A signed attribute's single value, decoded; null when it is absent or unreadable.
template <typename T>
std::unique_ptr<T, void (*)(T *)> signedAttribute(CMS_SignerInfo *signer, int nid,
    T *(*decode)(T **, const unsigned char **, long), void (*release)(T *))
{
    // With -3 OpenSSL returns null unless the attribute occurs once with a single value, and the
    // value must be a SEQUENCE.
    const auto *value = static_cast<const ASN1_STRING *>(
        CMS_signed_get0_data_by_OBJ(signer, OBJ_nid2obj(nid), -3, V_ASN1_SEQUENCE));
    const unsigned char *p = value ? ASN1_STRING_get0_data(value) : nullptr;
    // The decoder reads from the value's DER bytes; a missing value or a decoding failure gives a
    // null pointer, for which the deleter is never called.
    return { p ? decode(nullptr, &p, ASN1_STRING_length(value)) : nullptr, release };
}

// Why the signing-certificate attribute (v2, or the first one) does not name the certificate
// the signature was checked with; empty when it does.
std::string signingCertificateProblem(
    CMS_ContentInfo *cms, CMS_SignerInfo *signer, X509 *certificate)
{
    const auto v1 = signedAttribute(
        signer, NID_id_smime_aa_signingCertificate, d2i_ESS_SIGNING_CERT, ESS_SIGNING_CERT_free);
    const auto v2 = signedAttribute(signer, NID_id_smime_aa_signingCertificateV2,
        d2i_ESS_SIGNING_CERT_V2, ESS_SIGNING_CERT_V2_free);
    // Either version is accepted, though the message names only v2.
    if (!v1 && !v2)
        return "the CAdES signature lacks its signing-certificate-v2 attribute";
    // The signer's certificate first, as the attribute names it first.
    STACK_OF(X509) *carried = CMS_get1_certs(cms);
    STACK_OF(X509) *chain = sk_X509_new_null();
    // The signer's certificate goes first, and carried copies of it are left out, because the
    // attribute's first entry must match the chain's first certificate.
    sk_X509_push(chain, certificate);
    for (int i = 0; i < sk_X509_num(carried); ++i)
        if (X509_cmp(sk_X509_value(carried, i), certificate) != 0)
            sk_X509_push(chain, sk_X509_value(carried, i));
    // The final 1 makes the check fail when neither attribute is present.
    const bool names = OSSL_ESS_check_signing_certs(v1.get(), v2.get(), chain, 1) == 1;
    // The new stack only borrows its certificates, so only the stack is freed; the carried stack
    // holds its own references and frees them.
    sk_X509_free(chain);
    sk_X509_pop_free(carried, X509_free);
    ERR_clear_error();
    return names ? std::string() : "the signing-certificate-v2 attribute names another certificate";
}

} // namespace

CmsPtr readSignatureCms(const std::string &contents)
{
    const auto *p = reinterpret_cast<const unsigned char *>(contents.data());
    // Decoding stops at the end of the structure, so any zero padding after it in /Contents is
    // never read.
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &p, long(contents.size())));
    ERR_clear_error();
    if (!cms)
        throw SigningError("the signature is not a readable CMS");
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        throw SigningError("the signature is a CMS, but not signed data");
    const int signers = sk_CMS_SignerInfo_num(CMS_get0_SignerInfos(cms.get()));
    if (signers != 1)
        throw SigningError("the signature holds " + std::to_string(signers) + " signers, not one");
    // A non-null content pointer holding an octet string means the signature carries content of
    // its own.
    if (ASN1_OCTET_STRING **content = CMS_get0_content(cms.get()); content && *content)
        throw SigningError("the signature holds content of its own, not the file's bytes");
    return cms;
}

X509 *cmsSignerCertificate(CMS_ContentInfo *cms)
{
    // With no list given, OpenSSL matches the signer info against the certificates the CMS carries
    // and records the match; a failed match is reported through the null certificate, so its
    // errors are cleared.
    CMS_set1_signers_certs(cms, nullptr, 0);
    ERR_clear_error();
    X509 *certificate = nullptr;
    CMS_SignerInfo_get0_algs(onlySigner(cms), nullptr, &certificate, nullptr, nullptr);
    return certificate;
}

std::string cmsIntegrityProblem(CMS_ContentInfo *cms, const std::string &bytes, bool cades)
{
    if (!cmsSignerCertificate(cms))
        return "the signature does not carry the signer's certificate";
    // BIO_new_mem_buf takes an int length, so larger byte counts are refused before the cast.
    if (bytes.size() > size_t(INT_MAX))
        return "the signed bytes are too many to check";
    BioPtr content(BIO_new_mem_buf(bytes.data(), int(bytes.size())), BIO_free);
    // CMS_BINARY keeps the bytes unaltered, CMS_NO_SIGNER_CERT_VERIFY skips building the signer's
    // chain, and CMS_DETACHED takes the signed content from the BIO.
    const bool verified = CMS_verify(cms, nullptr, nullptr, content.get(), nullptr,
                              CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY | CMS_DETACHED)
        == 1;
    ERR_clear_error();
    if (!verified)
        return "the signature does not match the signed bytes";
    return cades ? signingCertificateProblem(cms, onlySigner(cms), cmsSignerCertificate(cms))
                 : std::string();
}

} // namespace monit12
