// Opening a signing key: the keys the test PKI holds for signing open, and every key or
// certificate unfit for a signature is refused with the reason.
#include "signing/certificate_checks.h"
#include "signing/key_source.h"
#include "signing/p12_key.h"
#include "signing/signing_error.h"
#include "tests/data/table_rows.h"
#include "tests/data/temp_dir.h"
#include "tests/signing/signing_test_support.h"

#include <openssl/pem.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace monit12 {
namespace {

using test::pkiFile;
using test::PrintTo;

// One openable key: p12 is the PKCS#12 file name without its extension, and commonName is the
// subject CN its certificate must carry.
struct GoodKeyRow
{
    std::string name;
    std::string p12;
    std::string commonName;
};

class GoodKey : public testing::TestWithParam<GoodKeyRow>
{
};

TEST_P(GoodKey, OpensWithItsCertificateAndChain)
{
    const GoodKeyRow &row = GetParam();
    // The KeySource gets only the file path; its other three fields stay empty.
    const auto key = openSigningKey({ pkiFile(row.p12 + ".p12"), {}, {}, {} }, test::p12Password());
    EXPECT_EQ(commonName(key->certificate()), row.commonName);
    // The signer's own certificate is held apart from chain(), so the chain counts only the two
    // authorities above it.
    EXPECT_EQ(key->chain().size(), 2u) << "the issuing CA and the root";
}

INSTANTIATE_TEST_SUITE_P(Rows, GoodKey,
    testing::Values(GoodKeyRow { "Rsa2048NonRepudiation", "rsa2048", "Mario Rossi" },
        GoodKeyRow { "P256DigitalSignature", "p256", "Anna Bianchi" },
        GoodKeyRow { "P384NonRepudiation", "p384", "Luca Verdi" }),
    test::rowName<GoodKeyRow>);

// source says where the key is, password is what is offered, and message is the exact what() text
// of the SigningError expected.
struct RefusalRow
{
    std::string name;
    KeySource source;
    std::string password;
    std::string message;
};

class KeyRefusal : public testing::TestWithParam<RefusalRow>
{
};

// A return from openSigningKey counts as a failure, and any exception that is not a SigningError
// escapes the catch and fails the test too.
TEST_P(KeyRefusal, SaysWhy)
{
    const RefusalRow &row = GetParam();
    try {
        openSigningKey(row.source, row.password);
        ADD_FAILURE() << "opened";
    } catch (const SigningError &error) {
        EXPECT_EQ(error.what(), row.message);
    }
}

// Shorthand for a KeySource that names only a file; unlike GoodKeyRow.p12, name already includes
// its extension.
KeySource p12(const std::string &name)
{
    return { pkiFile(name), {}, {}, {} };
}

// Refusals come from the certificate checks (validity dates, key usage, RSA size) and from reading
// the file (password, format, existence); the last three messages hold the full path from pkiFile,
// so the expected text is built with it.
INSTANTIATE_TEST_SUITE_P(Rows, KeyRefusal,
    testing::Values(RefusalRow { "Expired", p12("expired.p12"), "test-password",
                        "the certificate of Scaduto expired on 2020-12-31" },
        RefusalRow { "NotYetValid", p12("notyet.p12"), "test-password",
            "the certificate of Futuro is valid only from 2090-01-01" },
        RefusalRow { "KeyEnciphermentOnly", p12("keyenc.p12"), "test-password",
            "the certificate of Cifratura is not for signing: its key usage has neither "
            "nonRepudiation nor digitalSignature" },
        RefusalRow { "Rsa1024", p12("rsa1024.p12"), "test-password",
            "the certificate of Corto Chiave has an RSA key of 1024 bits: at least 2048 are "
            "needed" },
        // The message names the file and never the password tried.
        RefusalRow { "WrongPassword", p12("rsa2048.p12"), "guessed-wrong",
            "the password of " + pkiFile("rsa2048.p12") + " is wrong" },
        RefusalRow { "NotPkcs12", p12("root.pem"), "test-password",
            pkiFile("root.pem") + " is not a PKCS#12 file" },
        RefusalRow { "Missing", p12("none.p12"), "test-password",
            "cannot read " + pkiFile("none.p12") + ": No such file or directory" }),
    test::rowName<RefusalRow>);

// Returns an empty X509Ptr when the file cannot be opened or holds no PEM certificate; the file is
// closed in either case.
X509Ptr readCertificate(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "r");
    X509 *certificate = file ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
    if (file)
        std::fclose(file);
    return X509Ptr(certificate);
}

TEST(SigningCertificate, OtherCurvesThanP256AndP384AreRefused)
{
    const test::TempDir dir;
    const std::string certificate = dir.path("p521.pem");
    // Makes a self-signed P-521 certificate with the openssl tool in a temporary folder; its key
    // usage allows signing and it is valid for ten days from now, so the curve is the only reason
    // left to refuse it.
    const test::ToolRun made = test::runProgram("openssl",
        { "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-521", "-nodes",
            "-keyout", dir.path("p521.key"), "-out", certificate, "-subj", "/CN=Curva", "-days",
            "10", "-addext", "keyUsage=critical,digitalSignature" });
    ASSERT_EQ(made.status, 0) << made.err;
    try {
        // The current time is passed as the moment to check validity against.
        checkSigningCertificate(readCertificate(certificate).get(), std::time(nullptr));
        ADD_FAILURE() << "accepted";
    } catch (const SigningError &error) {
        EXPECT_STREQ(error.what(),
            "the certificate of Curva has a key on the curve secp521r1: only P-256 and P-384 "
            "are accepted");
    }
}

// A key that signs with another key than its certificate's, as a token holding a stale
// certificate would.
class MismatchedKey : public SigningKey
{
public:
    // m_signer holds the P-384 key and m_shown the P-256 one, so the certificate reported and the
    // key that signs differ.
    MismatchedKey()
        : m_signer(openP12Key(pkiFile("p384.p12"), test::p12Password()))
        , m_shown(openP12Key(pkiFile("p256.p12"), test::p12Password()))
    {
    }
    X509 *certificate() const override { return m_shown->certificate(); }
    const Certificates &chain() const override { return m_shown->chain(); }
    // Signs with the P-384 key while certificate() reports the P-256 certificate, so the signature
    // cannot verify with the certificate shown.
    std::string signDigest(const std::string &sha256) override
    {
        return m_signer->signDigest(sha256);
    }

private:
    std::unique_ptr<SigningKey> m_signer;
    std::unique_ptr<SigningKey> m_shown;
};

// checkKeyMatchesCertificate must find the mismatch through the SigningKey interface alone; the
// message names the subject of the certificate shown.
TEST(SigningCertificate, KeyNotMatchingItIsRefused)
{
    MismatchedKey key;
    try {
        checkKeyMatchesCertificate(key);
        ADD_FAILURE() << "accepted";
    } catch (const SigningError &error) {
        EXPECT_STREQ(error.what(), "the key does not match the certificate of Anna Bianchi");
    }
}

} // namespace
} // namespace monit12
