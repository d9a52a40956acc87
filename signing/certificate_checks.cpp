/*
 * Checks a signer's certificate and key before a signature is made, throwing SigningError with a
 * readable reason at the first failure. checkSigningKey runs the certificate checks at the current
 * time and then the key-match check. checkSigningCertificate runs dates, key usage and key
 * strength in that order, so an expired certificate is reported before a weak key. Every message
 * starts with a phrase built from the subject's common name.
 */
#include "signing/certificate_checks.h"

#include "signing/openssl_errors.h"
#include "signing/signing_error.h"

#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace monit12 {

namespace {

// Turns a certificate time into year-month-day text for error messages; a time OpenSSL cannot
// convert yields a phrase instead of throwing.
std::string dayOf(const ASN1_TIME *time)
{
    std::tm tm {};
    if (!ASN1_TIME_to_tm(time, &tm))
        return "an unreadable date";
    char day[40];
    // struct tm counts years from 1900 and months from zero, so both are shifted back before
    // printing.
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return day;
}

void checkDates(X509 *certificate, std::time_t now, const std::string &whose)
{
    std::time_t moment = now;
    // A positive comparison means notBefore is later than `now`, so the certificate is not yet
    // valid.
    if (X509_cmp_time(X509_get0_notBefore(certificate), &moment) > 0)
        throw SigningError(
            whose + " is valid only from " + dayOf(X509_get0_notBefore(certificate)));
    // A negative comparison means notAfter is earlier than `now`.
    if (X509_cmp_time(X509_get0_notAfter(certificate), &moment) < 0)
        throw SigningError(whose + " expired on " + dayOf(X509_get0_notAfter(certificate)));
}

void checkKeyUsage(X509 *certificate, const std::string &whose)
{
    // Without the extension every use is allowed.
    const std::uint32_t usage = X509_get_key_usage(certificate);
    // Either bit is enough; a key usage holding only keyEncipherment, for example, is refused.
    if (!(usage & (KU_NON_REPUDIATION | KU_DIGITAL_SIGNATURE)))
        throw SigningError(whose
            + " is not for signing: its key usage has neither nonRepudiation nor "
              "digitalSignature");
}

void checkKeyStrength(X509 *certificate, const std::string &whose)
{
    EVP_PKEY *key = X509_get0_pubkey(certificate);
    if (!key)
        throw SigningError(whose + " has an unreadable public key");
    // Only the plain RSA and EC base ids pass; any other kind, RSA-PSS or Ed25519 among them,
    // reaches the default branch and is refused.
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA: {
        // For RSA the bit count is the modulus size, so a 1024-bit key fails and a 2048-bit key
        // passes.
        const int bits = EVP_PKEY_get_bits(key);
        if (bits < 2048)
            throw SigningError(whose + " has an RSA key of " + std::to_string(bits)
                + " bits: at least 2048 are needed");
        return;
    }
    case EVP_PKEY_EC: {
        char curve[64] = {};
        std::size_t length = 0;
        // The group name is a short name such as "prime256v1" or "secp384r1", which OBJ_sn2nid
        // maps to a NID; if no name is read, the buffer stays empty, the lookup gives NID_undef
        // and the key is refused.
        EVP_PKEY_get_group_name(key, curve, sizeof curve, &length);
        const int nid = OBJ_sn2nid(curve);
        if (nid != NID_X9_62_prime256v1 && nid != NID_secp384r1)
            throw SigningError(whose + " has a key on the curve " + std::string(curve)
                + ": only P-256 and P-384 are accepted");
        return;
    }
    default:
        throw SigningError(
            whose + " has a key of a kind not accepted for signing: only RSA and ECDSA are");
    }
}

} // namespace

std::string commonName(X509 *certificate)
{
    const X509_NAME *subject = X509_get_subject_name(certificate);
    // Searching from -1 finds the first common-name entry; its ASN.1 string is converted to UTF-8
    // whatever its original string type.
    const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
    if (index >= 0) {
        unsigned char *utf8 = nullptr;
        const int length = ASN1_STRING_to_UTF8(
            &utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
        if (length >= 0) {
            std::string name(reinterpret_cast<char *>(utf8), std::size_t(length));
            OPENSSL_free(utf8);
            return name;
        }
    }
    // Falls back to OpenSSL's slash-separated one-line form of the whole subject, or to an empty
    // name when even that cannot be made.
    char *line = X509_NAME_oneline(subject, nullptr, 0);
    std::string name = line ? line : "";
    OPENSSL_free(line);
    return name;
}

void checkSigningCertificate(X509 *certificate, std::time_t now)
{
    // Built once, so all three checks report with the same prefix.
    const std::string whose = "the certificate of " + commonName(certificate);
    checkDates(certificate, now, whose);
    checkKeyUsage(certificate, whose);
    checkKeyStrength(certificate, whose);
}

void checkKeyMatchesCertificate(SigningKey &key)
{
    // 32 random bytes have the length of a SHA-256 digest, which the verification context below is
    // told to expect.
    unsigned char digest[32];
    if (RAND_bytes(digest, sizeof digest) != 1)
        throw SigningError("no random bytes for checking the key: " + openSslReason());
    const std::string signature
        = key.signDigest(std::string(reinterpret_cast<char *>(digest), sizeof digest));
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(X509_get0_pubkey(key.certificate()), nullptr), EVP_PKEY_CTX_free);
    // RSA keys are verified with PKCS#1 v1.5 padding; EC keys get no padding setting.
    const bool rsa = EVP_PKEY_get_base_id(X509_get0_pubkey(key.certificate())) == EVP_PKEY_RSA;
    // The chain stops at the first failing step: a null context or any failing setup counts as a
    // mismatch, and so does any verify result other than 1.
    const bool matches = context && EVP_PKEY_verify_init(context.get()) > 0
        && EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha256()) > 0
        && (!rsa || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) > 0)
        && EVP_PKEY_verify(context.get(), reinterpret_cast<const unsigned char *>(signature.data()),
               signature.size(), digest, sizeof digest)
            == 1;
    // Leaves the OpenSSL error queue empty whether or not verification succeeded.
    ERR_clear_error();
    if (!matches)
        throw SigningError(
            "the key does not match the certificate of " + commonName(key.certificate()));
}

void checkSigningKey(SigningKey &key)
{
    checkSigningCertificate(key.certificate(), std::time(nullptr));
    checkKeyMatchesCertificate(key);
}

} // namespace monit12
