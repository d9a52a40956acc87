// Keys on a SoftHSM2 token: the signatures the token makes verify with the certificate found
// beside the key, the chain comes along, one login serves many signatures and threads, and each
// way of naming the wrong module, token or key is refused with a message saying which.
#include "signing/signing_error.h"
#include "signing/token_key.h"
#include "tests/data/table_rows.h"
#include "tests/signing/softhsm_token.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <dlfcn.h>
#include <functional>
#include <set>
#include <thread>

using namespace monit12;
using namespace monit12::test;

namespace {

using monit12::test::PrintTo;

// The PIN for every token created here; the refusal test also checks it never shows up in a
// message.
const std::string goodPin = "4711-pin";

// 32 random bytes, the length of a SHA-256 digest.
std::string randomDigest()
{
    std::string digest(32, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(digest.data()), 32);
    return digest;
}

// The signature over the SHA-256 digest, checked with the certificate's public key alone.
bool verifies(X509 *certificate, const std::string &digest, const std::string &signature)
{
    // X509_get0_pubkey lends the certificate's key, so only the context is freed here.
    EVP_PKEY *publicKey = X509_get0_pubkey(certificate);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new(publicKey, nullptr), &EVP_PKEY_CTX_free);
    // Any setup failure returns false, so a broken verifier makes the positive checks fail instead
    // of passing.
    if (EVP_PKEY_verify_init(context.get()) != 1
        || EVP_PKEY_CTX_set_signature_md(context.get(), EVP_sha256()) != 1)
        return false;
    // RSA signatures are checked with PKCS#1 v1.5 padding; EC keys take no padding setting.
    if (EVP_PKEY_is_a(publicKey, "RSA")
        && EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) != 1)
        return false;
    // EVP_PKEY_verify returns 1 only for a good signature; 0 and negative error codes both give
    // false.
    return EVP_PKEY_verify(context.get(), reinterpret_cast<const unsigned char *>(signature.data()),
               signature.size(), reinterpret_cast<const unsigned char *>(digest.data()),
               digest.size())
        == 1;
}

// Returns an empty X509Ptr when the file cannot be opened or has no PEM certificate; the
// unique_ptr closes the file either way.
X509Ptr readPem(const std::string &file)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> in(std::fopen(file.c_str(), "r"), &std::fclose);
    return X509Ptr(in ? PEM_read_X509(in.get(), nullptr, nullptr, nullptr) : nullptr);
}

std::string commonName(X509 *certificate)
{
    // A zeroed 256-byte buffer: a subject without a CN leaves it empty, and a longer CN is cut to
    // fit.
    char name[256] = {};
    X509_NAME_get_text_by_NID(
        X509_get_subject_name(certificate), NID_commonName, name, sizeof name);
    return name;
}

// name feeds rowName for the test name; pkiName is the base name of the PKI files used both to
// fill the token and to read the PEM certificate compared.
struct SignerCase
{
    const char *name;
    std::string pkiName;
};

class TokenSigner : public testing::TestWithParam<SignerCase>
{
};

TEST_P(TokenSigner, SignsDigestsThatVerifyWithItsCertificateAndBringsTheChain)
{
    SoftHsmToken tokens;
    tokens.addToken("firma", goodPin);
    tokens.addSigner("firma", goodPin, GetParam().pkiName, "signer");

    const auto key = openTokenKey(softHsmModule, "firma", "signer", goodPin);
    // X509_cmp returns 0 only when the key's certificate is the one in the PEM file for that key.
    EXPECT_EQ(
        X509_cmp(key->certificate(), readPem(testPkiFile(GetParam().pkiName + ".pem")).get()), 0);
    // A multiset of CNs makes the chain check ignore order while still catching a duplicated or
    // missing authority.
    std::multiset<std::string> chain;
    for (const X509Ptr &certificate : key->chain())
        chain.insert(commonName(certificate.get()));
    EXPECT_EQ(
        chain, (std::multiset<std::string> { "monit12 Test Root CA", "monit12 Test Signing CA" }));

    for (int i = 0; i < 3; ++i) {
        const std::string digest = randomDigest();
        EXPECT_TRUE(verifies(key->certificate(), digest, key->signDigest(digest)));
    }
    // A signature over another digest must not pass: the check above is a real one.
    const std::string digest = randomDigest();
    // The key signs one digest and the check is made against a second, fresh one.
    EXPECT_FALSE(verifies(key->certificate(), randomDigest(), key->signDigest(digest)));
}

INSTANTIATE_TEST_SUITE_P(SoftHsm, TokenSigner,
    testing::Values(SignerCase { "Rsa2048", "rsa2048" }, SignerCase { "EcdsaP256", "p256" }),
    rowName<SignerCase>);

TEST(TokenKey, OneLoginSignsAThousandDigests)
{
    SoftHsmToken tokens;
    tokens.addToken("firma", goodPin);
    tokens.addSigner("firma", goodPin, "p256", "signer");

    // ECDSA, so that among a thousand some r or s start with zero bytes the DER must drop.
    const auto key = openTokenKey(softHsmModule, "", "", goodPin);
    int verified = 0;
    for (int i = 0; i < 1000; ++i) {
        const std::string digest = randomDigest();
        // verifies returns a bool added as 0 or 1, so verified counts the good signatures, all on
        // one login.
        verified += verifies(key->certificate(), digest, key->signDigest(digest));
    }
    EXPECT_EQ(verified, 1000);
}

TEST(TokenKey, ThreadsSigningAtOnceEachGetTheirOwnSignature)
{
    SoftHsmToken tokens;
    tokens.addToken("firma", goodPin);
    tokens.addSigner("firma", goodPin, "rsa2048", "signer");
    const auto key = openTokenKey(softHsmModule, "firma", "signer", goodPin);

    // Each thread writes only its own element of verified, so the counts need no lock.
    std::vector<int> verified(4, 0);
    std::vector<std::thread> threads;
    for (int &count : verified) {
        threads.emplace_back([&key, &count] {
            for (int i = 0; i < 50; ++i) {
                const std::string digest = randomDigest();
                try {
                    // A SigningError is caught so it shows as a shortfall in that thread's count;
                    // an exception leaving a std::thread's function would call std::terminate.
                    count += verifies(key->certificate(), digest, key->signDigest(digest));
                } catch (const SigningError &) {
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Four threads of 50 digests each, all of which must verify.
    EXPECT_EQ(verified, std::vector<int>(4, 50));
}

TEST(TokenKey, ASecondKeyOnTheTokenSignsOnWhenTheFirstIsClosed)
{
    SoftHsmToken tokens;
    tokens.addToken("firma", goodPin);
    tokens.addSigner("firma", goodPin, "rsa2048", "signer");
    tokens.addKey("firma", goodPin, "p256", "02", "second");
    // The key and the certificate are paired through the shared ID 02.
    tokens.addCertificate("firma", goodPin, "p256.pem", "02", "second");

    auto first = openTokenKey(softHsmModule, "firma", "signer", goodPin);
    const auto second = openTokenKey(softHsmModule, "firma", "second", goodPin);
    // Closing the first key must not log out or close the session the second one signs through.
    first.reset();
    const std::string digest = randomDigest();
    EXPECT_TRUE(verifies(second->certificate(), digest, second->signDigest(digest)));
}

TEST(TokenKey, AKeyAskingForThePinAtEachUseSignsABatchWithOneEntry)
{
    SoftHsmToken tokens;
    tokens.addToken("firma", goodPin);
    // The final true asks for a key that wants the PIN at each use; the three signatures must
    // verify with the PIN given once, at open.
    tokens.addKey("firma", goodPin, "rsa2048", "01", "signer", true);
    tokens.addCertificate("firma", goodPin, "rsa2048.pem", "01", "signer");

    const auto key = openTokenKey(softHsmModule, "firma", "signer", goodPin);
    for (int i = 0; i < 3; ++i) {
        const std::string digest = randomDigest();
        EXPECT_TRUE(verifies(key->certificate(), digest, key->signDigest(digest)));
    }
}

TEST(TokenKey, RefusesADigestThatIsNotSha256)
{
    SoftHsmToken tokens;
    tokens.addToken("firma", goodPin);
    tokens.addSigner("firma", goodPin, "rsa2048", "signer");
    const auto key = openTokenKey(softHsmModule, "firma", "signer", goodPin);
    try {
        // 20 bytes, a SHA-1 length; the length is refused before anything is signed.
        key->signDigest(std::string(20, 'x'));
        FAIL() << "signed";
    } catch (const SigningError &error) {
        EXPECT_STREQ(error.what(), "a SHA-256 digest has 32 bytes, not 20");
    }
}

// Defaults are the SoftHSM2 module and the good PIN with empty labels, which the rows below show
// mean the only token and the only key.
struct Request
{
    std::string module = softHsmModule;
    std::string token;
    std::string key;
    std::string pin = goodPin;
};

struct RefusalCase
{
    const char *name;
    bool withSigner; // the token "firma" with the key "signer", its certificate and chain
    // Adds to the tokens and changes what to open; the message may name the module as $MODULE.
    std::function<void(SoftHsmToken &, TempDir &, Request &)> change;
    std::string message;
};

class TokenKeyRefusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(TokenKeyRefusal, SaysWhy)
{
    const RefusalCase &c = GetParam();
    SoftHsmToken tokens;
    TempDir folder;
    Request request;
    // A row without withSigner starts from a module with no tokens and the default Request.
    if (c.withSigner) {
        tokens.addToken("firma", goodPin);
        tokens.addSigner("firma", goodPin, "rsa2048", "signer");
        request = { softHsmModule, "firma", "signer", goodPin };
    }
    c.change(tokens, folder, request);
    std::string message = c.message;
    // Each $MODULE becomes the module path actually requested, which change may have set to a
    // temporary file or another library.
    for (auto at = message.find("$MODULE"); at != std::string::npos; at = message.find("$MODULE"))
        message.replace(at, 7, request.module);
    try {
        openTokenKey(request.module, request.token, request.key, request.pin);
        FAIL() << "opened";
    } catch (const SigningError &error) {
        EXPECT_EQ(error.what(), message);
        // The PIN tried must never appear in any refusal message.
        EXPECT_EQ(std::string(error.what()).find(request.pin), std::string::npos);
    }
}

// A shared library that has no PKCS#11 functions: the one this program's OpenSSL comes from.
std::string cryptoLibrary()
{
    // dladdr on an OpenSSL function gives the path of the shared object holding it; that library
    // loads but has no C_GetFunctionList.
    Dl_info info {};
    ::dladdr(reinterpret_cast<void *>(&EVP_sha256), &info);
    return info.dli_fname;
}

// Rows cover each stage of opening: the PIN, loading the module file, finding C_GetFunctionList,
// choosing the token, choosing the key and finding its certificate by CKA_ID; names listed in a
// message come in alphabetical order, as "second" before "signer" shows.
INSTANTIATE_TEST_SUITE_P(SoftHsm, TokenKeyRefusal,
    testing::Values(
        RefusalCase { "WrongPin", true, [](auto &, auto &, Request &r) { r.pin = "9999-wrong"; },
            // SoftHSM2 marks the count low after a wrong PIN, as a card does.
            "the token \"firma\" refused the PIN (CKR_PIN_INCORRECT); a wrong PIN was entered "
            "before" },
        RefusalCase { "MissingModuleFile", true,
            [](auto &, TempDir &f, Request &r) { r.module = f.path("no-such-module.so"); },
            "cannot load the PKCS#11 module $MODULE: $MODULE: cannot open shared object file: "
            "No such file or directory" },
        RefusalCase { "TextFileAsModule", true,
            [](auto &, TempDir &f, Request &r) {
                // 200 'x' characters are not an ELF object, so loading fails with the loader's
                // header error.
                r.module = f.write("module.so", std::string(200, 'x'));
            },
            "cannot load the PKCS#11 module $MODULE: $MODULE: invalid ELF header" },
        RefusalCase { "LibraryThatIsNotAModule", true,
            [](auto &, auto &, Request &r) { r.module = cryptoLibrary(); },
            "$MODULE is not a PKCS#11 module: $MODULE: undefined symbol: C_GetFunctionList" },
        RefusalCase { "NoTokenAtAll", false, [](auto &, auto &, auto &) {}, "no token in $MODULE" },
        RefusalCase { "NoTokenWithThatLabel", true,
            [](auto &, auto &, Request &r) { r.token = "firme"; },
            "no token labelled \"firme\" in $MODULE; the tokens there are \"firma\"" },
        RefusalCase { "TwoTokensAndNoTokenLabel", true,
            [](SoftHsmToken &t, auto &, Request &r) {
                // A second token makes an empty token label ambiguous.
                t.addToken("riserva", goodPin);
                r.token.clear();
            },
            "several tokens in $MODULE (\"firma\", \"riserva\"): choose one with --token" },
        RefusalCase { "KeyLabelNotFound", true,
            [](auto &, auto &, Request &r) { r.key = "signatore"; },
            "no private key labelled \"signatore\" on the token \"firma\"; the keys there are "
            "\"signer\"" },
        RefusalCase { "TwoKeysAndNoKeyLabel", true,
            [](SoftHsmToken &t, auto &, Request &r) {
                // With the key label cleared there are two keys, so the choice fails before any
                // certificate is looked for.
                t.addKey("firma", goodPin, "p256", "02", "second");
                r.key.clear();
            },
            "several private keys on the token \"firma\" (\"second\", \"signer\"): choose one "
            "with --key" },
        RefusalCase { "NoKeyOnTheToken", false,
            [](SoftHsmToken &t, auto &, Request &r) {
                // withSigner is false, so this token holds only a certificate at ID 01 and no
                // private key.
                t.addToken("vuoto", goodPin);
                t.addCertificate("vuoto", goodPin, "rsa2048.pem", "01", "signer");
                r.token = "vuoto";
            },
            "no private key on the token \"vuoto\"" },
        RefusalCase { "KeyWithoutCertificate", true,
            [](SoftHsmToken &t, auto &, Request &r) {
                // The key at ID 02 has no certificate with that ID, so it is found but cannot be
                // paired.
                t.addKey("firma", goodPin, "p256", "02", "bare");
                r.key = "bare";
            },
            "no certificate for the key \"bare\" on the token \"firma\" (none has the key's "
            "CKA_ID)" }),
    rowName<RefusalCase>);

} // namespace
