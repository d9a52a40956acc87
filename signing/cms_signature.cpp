/*
 * Builds the detached CMS for a PDF signature without letting OpenSSL produce the signature value.
 * A partial SignedData is created, given contentType, messageDigest and signing-certificate-v2
 * attributes and the key's chain. Its signed attributes are then DER-encoded, hashed with SHA-256
 * and signed through SigningKey::signDigest, and the result is stored as the signer's signature
 * value. An optional RFC 3161 timestamp over the signature's hash is added as an unsigned
 * attribute. cmsSignatureRoom estimates how many bytes to reserve for the result.
 */
#include "signing/cms_signature.h"

#include "signing/der.h"
#include "signing/openssl_errors.h"
#include "signing/signing_error.h"
#include "signing/timestamp.h"

#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/sha.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace monit12 {

namespace {

// Attributes, algorithm identifiers, the signer's issuer and serial twice, and DER headers.
constexpr std::size_t kStructureRoom = 4096;
// A timestamp token holds the authority's certificate and often its chain.
constexpr std::size_t kTimestampRoom = 16384;

std::string derLength(std::size_t length)
{
    // Short form below 128; otherwise the length in big-endian bytes behind a count byte. For
    // example 300 is 0x012C, so it gives 0x82 0x01 0x2C.
    if (length < 0x80)
        return std::string(1, char(length));
    std::string bytes;
    for (; length; length >>= 8)
        bytes.insert(bytes.begin(), char(length & 0xff));
    return char(0x80 | bytes.size()) + bytes;
}

// The signed attributes as the signature covers them: a DER SET OF, its members sorted by their
// encodings.
std::string signedAttributesDer(CMS_SignerInfo *signer)
{
    // The signature covers the attributes as a DER SET OF, whose members must be sorted by their
    // encodings.
    std::vector<std::string> members;
    for (int i = 0; i < CMS_signed_get_attr_count(signer); ++i)
        members.push_back(
            derOf(CMS_signed_get_attr(signer, i), i2d_X509_ATTRIBUTE, "a signed attribute"));
    std::sort(members.begin(), members.end(), [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
            });
    });
    std::string content;
    for (const std::string &member : members)
        content += member;
    // 0x31 is the SET tag the signature is computed over, not the implicit tag the attributes
    // carry inside the SignerInfo.
    return '\x31' + derLength(content.size()) + content;
}

// signing-certificate-v2: the signer's certificate named by its SHA-256 hash, so that it
// cannot be swapped for another one with the same key.
void addSigningCertificate(CMS_SignerInfo *signer, X509 *certificate)
{
    // The final 1 also records the issuer and serial number of the certificate beside its hash.
    std::unique_ptr<ESS_SIGNING_CERT_V2, decltype(&ESS_SIGNING_CERT_V2_free)> reference(
        OSSL_ESS_signing_cert_v2_new_init(EVP_sha256(), certificate, nullptr, 1),
        ESS_SIGNING_CERT_V2_free);
    const std::string der
        = derOf(reference.get(), i2d_ESS_SIGNING_CERT_V2, "the signer's certificate reference");
    if (CMS_signed_add1_attr_by_NID(signer, NID_id_smime_aa_signingCertificateV2, V_ASN1_SEQUENCE,
            der.data(), int(der.size()))
        != 1)
        throw SigningError("cannot name the certificate in the signature: " + openSslReason());
}

std::string sha256Of(const std::string &bytes)
{
    std::string digest(SHA256_DIGEST_LENGTH, '\0');
    SHA256(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
        reinterpret_cast<unsigned char *>(digest.data()));
    return digest;
}

std::size_t derSize(X509 *certificate)
{
    // A failed encoding counts as zero bytes in the size estimate.
    const int length = i2d_X509(certificate, nullptr);
    return length > 0 ? std::size_t(length) : 0;
}

} // namespace

std::string cmsSignature(
    const std::string &sha256, SigningKey &key, const std::string &timestampUrl)
{
    X509 *certificate = key.certificate();
    // Partial: OpenSSL would otherwise sign with its own attributes, signing-time among them.
    const unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    CmsPtr cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    // Only the public key is passed; with CMS_PARTIAL nothing is signed here, and the signature
    // value is filled in below.
    CMS_SignerInfo *signer = cms ? CMS_add1_signer(cms.get(), certificate,
                                 X509_get0_pubkey(certificate), EVP_sha256(), flags)
                                 : nullptr;
    if (!signer)
        throw SigningError("cannot prepare the signature: " + openSslReason());
    // The messageDigest attribute carries the caller's SHA-256 of the PDF's signed bytes.
    if (CMS_signed_add1_attr_by_NID(
            signer, NID_pkcs9_contentType, V_ASN1_OBJECT, OBJ_nid2obj(NID_pkcs7_data), -1)
            != 1
        || CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING,
               sha256.data(), int(sha256.size()))
            != 1)
        throw SigningError("cannot prepare the signature: " + openSslReason());
    addSigningCertificate(signer, certificate);
    for (const X509Ptr &other : key.chain())
        if (CMS_add1_cert(cms.get(), other.get()) != 1)
            ERR_clear_error(); // already there

    // Every signed attribute must be in place before this line, since anything added later would
    // not be covered by the signature.
    const std::string signature = key.signDigest(sha256Of(signedAttributesDer(signer)));
    if (ASN1_STRING_set(
            CMS_SignerInfo_get0_signature(signer), signature.data(), int(signature.size()))
        != 1)
        throw SigningError("cannot prepare the signature: " + openSslReason());

    if (!timestampUrl.empty()) {
        // The timestamp covers the SHA-256 of the signature value, so it is requested only after
        // that value exists.
        const std::string token = timestampToken(timestampUrl, sha256Of(signature));
        if (CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                token.data(), int(token.size()))
            != 1)
            throw SigningError("cannot add the timestamp: " + openSslReason());
    }

    return derOf(cms.get(), i2d_CMS_ContentInfo, "the signature");
}

std::size_t cmsSignatureRoom(const SigningKey &key, bool timestamped)
{
    X509 *certificate = key.certificate();
    // For a 2048-bit RSA key, whose signature is 256 bytes, and a 1200-byte certificate with no
    // chain and no timestamp, the room is 4096 + 1200 + 256 = 5552 bytes.
    std::size_t room = kStructureRoom + derSize(certificate)
        + std::size_t(std::max(EVP_PKEY_get_size(X509_get0_pubkey(certificate)), 0));
    for (const X509Ptr &other : key.chain())
        room += derSize(other.get());
    return room + (timestamped ? kTimestampRoom : 0);
}

} // namespace monit12
