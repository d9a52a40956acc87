#include "signing/token_key.h"

#include "signing/pkcs11_result.h"
#include "signing/signing_error.h"
#include "signing/token_login.h"
#include "signing/token_session.h"
#include "signing/token_slots.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/ecdsa.h>

#include <mutex>

namespace monit12 {

namespace {

// DER of DigestInfo { sha256, NULL } up to the 32 bytes of the hash.
const std::string sha256DigestInfo("\x30\x31\x30\x0d\x06\x09\x60\x86\x48\x01\x65\x03\x04\x02\x01"
                                   "\x05\x00\x04\x20",
    19);

X509Ptr parseCertificate(const std::string &der)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.data());
    return X509Ptr(d2i_X509(nullptr, &bytes, long(der.size())));
}

// A token's raw ECDSA signature, r and s of equal width, as DER Ecdsa-Sig-Value.
std::string ecdsaSigValue(const std::string &raw)
{
    if (raw.empty() || raw.size() % 2 != 0)
        throw SigningError("the token returned an ECDSA signature of " + std::to_string(raw.size())
            + " bytes, not r and s of one length");
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.data());
    const int half = int(raw.size() / 2);
    BIGNUM *r = BN_bin2bn(bytes, half, nullptr);
    BIGNUM *s = BN_bin2bn(bytes + half, half, nullptr);
    ECDSA_SIG *sig = ECDSA_SIG_new();
    if (!r || !s || !sig || !ECDSA_SIG_set0(sig, r, s)) {
        BN_free(r);
        BN_free(s);
        ECDSA_SIG_free(sig);
        throw SigningError("cannot encode the token's ECDSA signature");
    }
    unsigned char *der = nullptr;
    const int length = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);
    if (length <= 0)
        throw SigningError("cannot encode the token's ECDSA signature");
    std::string value(reinterpret_cast<const char *>(der), std::size_t(length));
    OPENSSL_free(der);
    return value;
}

class TokenKey : public SigningKey
{
public:
    TokenKey(const std::string &modulePath, const std::string &tokenLabel,
        const std::string &keyLabel, const std::string &pin)
        : m_module(modulePath)
        , m_token(chooseToken(m_module, tokenLabel))
        , m_session(m_module, m_token.slot, m_token.label)
    {
        m_module.joinLogin(m_token.slot, [&] { logIn(m_module, m_session, m_token, pin); });
        try {
            findKey(keyLabel);
            m_pinEachSignature
                = m_session.attribute(m_key, CKA_ALWAYS_AUTHENTICATE) == std::string(1, CK_TRUE);
            if (m_pinEachSignature)
                m_signaturePin = pin;
        } catch (...) {
            m_module.leaveLogin(m_token.slot, m_session.handle());
            throw;
        }
    }
    ~TokenKey() override
    {
        OPENSSL_cleanse(m_signaturePin.data(), m_signaturePin.size());
        m_module.leaveLogin(m_token.slot, m_session.handle());
    }

    X509 *certificate() const override { return m_certificate.get(); }
    const Certificates &chain() const override { return m_chain; }

    std::string signDigest(const std::string &sha256) override
    {
        if (sha256.size() != 32)
            throw SigningError(
                "a SHA-256 digest has 32 bytes, not " + std::to_string(sha256.size()));
        const bool rsa = m_keyType == CKK_RSA;
        std::string input = rsa ? sha256DigestInfo + sha256 : sha256;
        CK_MECHANISM mechanism { rsa ? CKM_RSA_PKCS : CKM_ECDSA, nullptr, 0 };

        const std::lock_guard lock(m_signing);
        if (!m_pinRefusal.empty())
            throw SigningError(m_pinRefusal);
        CK_FUNCTION_LIST *f = m_module.functions();
        const std::string what = "the token \"" + m_token.label + "\" did not sign";
        checkResult(f->C_SignInit(m_session.handle(), &mechanism, m_key), what);
        if (m_pinEachSignature)
            logInForSignature();
        // Room for RSA-4096 at once: some cards sign only once per C_SignInit, even when the
        // first call was but to learn the length.
        std::string signature(512, '\0');
        auto sign = [&] {
            CK_ULONG length = signature.size();
            const CK_RV rv
                = f->C_Sign(m_session.handle(), reinterpret_cast<CK_BYTE *>(input.data()),
                    input.size(), reinterpret_cast<CK_BYTE *>(signature.data()), &length);
            signature.resize(length);
            return rv;
        };
        CK_RV rv = sign();
        if (rv == CKR_BUFFER_TOO_SMALL)
            rv = sign();
        checkResult(rv, what);
        return rsa ? signature : ecdsaSigValue(signature);
    }

private:
    // A refusal here stops every later signature untried: each would cost the card a try.
    void logInForSignature()
    {
        try {
            logIn(m_module, m_session, m_token, m_signaturePin, CKU_CONTEXT_SPECIFIC);
        } catch (const SigningError &refusal) {
            m_pinRefusal = refusal.what();
            throw;
        }
    }

    void findKey(const std::string &keyLabel)
    {
        const std::string onToken = " on the token \"" + m_token.label + "\"";
        const std::vector<CK_OBJECT_HANDLE> keys = m_session.find(CKO_PRIVATE_KEY, keyLabel);
        if (keys.size() != 1) {
            std::vector<std::string> labels;
            for (const CK_OBJECT_HANDLE key : m_session.find(CKO_PRIVATE_KEY))
                labels.push_back(m_session.attribute(key, CKA_LABEL));
            if (labels.empty())
                throw SigningError("no private key" + onToken);
            if (keys.empty())
                throw SigningError("no private key labelled \"" + keyLabel + "\"" + onToken
                    + "; the keys there are " + quotedList(labels));
            throw SigningError("several private keys" + onToken + " (" + quotedList(labels)
                + "): choose one with --key");
        }
        m_key = keys.front();
        const std::string label = m_session.attribute(m_key, CKA_LABEL);
        m_keyType = m_session.numberAttribute(m_key, CKA_KEY_TYPE);
        if (m_keyType != CKK_RSA && m_keyType != CKK_EC)
            throw SigningError("the key \"" + label + "\"" + onToken + " is neither RSA nor EC");

        const std::string id = m_session.attribute(m_key, CKA_ID);
        for (const CK_OBJECT_HANDLE object : m_session.find(CKO_CERTIFICATE)) {
            if (m_session.numberAttribute(object, CKA_CERTIFICATE_TYPE) != CKC_X_509)
                continue;
            X509Ptr certificate = parseCertificate(m_session.attribute(object, CKA_VALUE));
            if (!certificate)
                continue;
            if (!m_certificate && !id.empty() && m_session.attribute(object, CKA_ID) == id)
                m_certificate = std::move(certificate);
            else
                m_chain.push_back(std::move(certificate));
        }
        if (!m_certificate)
            throw SigningError("no certificate for the key \"" + label + "\"" + onToken
                + " (none has the key's CKA_ID)");
    }

    Pkcs11Module m_module;
    Token m_token;
    TokenSession m_session;
    CK_OBJECT_HANDLE m_key = 0;
    CK_KEY_TYPE m_keyType = 0;
    X509Ptr m_certificate;
    Certificates m_chain;
    // Kept, and wiped at the end, only for a key that asks for the PIN again at each signature
    // (CKA_ALWAYS_AUTHENTICATE), so that the batch still needs the person to type it once.
    bool m_pinEachSignature = false;
    std::string m_signaturePin;
    std::string m_pinRefusal;
    std::mutex m_signing;
};

} // namespace

std::unique_ptr<SigningKey> openTokenKey(const std::string &modulePath,
    const std::string &tokenLabel, const std::string &keyLabel, const std::string &pin)
{
    return std::make_unique<TokenKey>(modulePath, tokenLabel, keyLabel, pin);
}

} // namespace monit12
