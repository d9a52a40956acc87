// What the key chooser shows: the modules p11-kit registers (Debian's SoftHSM2 among them), and
// a module's tokens with the certificates that have a key, read without logging in; listing
// them while a key of the same module is open leaves that key working.
#include "signing/registered_modules.h"
#include "signing/signing_error.h"
#include "signing/token_key.h"
#include "tests/signing/softhsm_token.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace monit12;
using namespace monit12::test;

namespace {

// The PIN given to every token created and every login in this file.
const std::string pin = "2718-pin";

// registeredModules reads the modules p11-kit has registered on this system; the expected path is
// where Debian installs SoftHSM2 on x86-64, so the test depends on that install.
TEST(RegisteredModules, ListSoftHsmWithTheFileItIsLoadedFromButNotTheTrustStore)
{
    const std::vector<RegisteredModule> modules = registeredModules();
    // Returns modules.end() when no module has that name; a found iterator points into modules.
    auto named = [&modules](const std::string &name) {
        return std::find_if(modules.begin(), modules.end(),
            [&name](const RegisteredModule &module) { return module.name == name; });
    };
    ASSERT_NE(named("softhsm2"), modules.end());
    EXPECT_EQ(named("softhsm2")->path, "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so");
    // Debian registers p11-kit-trust beside it; it holds certificates to trust, no keys.
    EXPECT_EQ(named("p11-kit-trust"), modules.end());
}

TEST(TokenListing, ShowsEachTokenWithTheCertificatesThatHaveAKey)
{
    // Three tokens: one with a ready signer, one with a key at ID 05 beside certificates at IDs 05
    // and 06, and an empty one.
    SoftHsmToken tokens;
    tokens.addToken("firma", pin);
    tokens.addSigner("firma", pin, "rsa2048", "Mario Rossi");
    tokens.addToken("altra", pin);
    tokens.addKey("altra", pin, "p256", "05", "anna");
    tokens.addCertificate("altra", pin, "p256.pem", "05", "Anna Bianchi");
    tokens.addCertificate("altra", pin, "p384.pem", "06", "no key for this one");
    tokens.addToken("vuoto", pin);

    // The listing comes back in label order (altra, firma, vuoto) rather than creation order,
    // drops the certificate at ID 06 that has no key, keeps the empty token, and fills signer from
    // the subject's serial number.
    const std::vector<TokenContents> listed = listTokens(softHsmModule);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].label, "altra");
    ASSERT_EQ(listed[0].certificates.size(), 1u);
    EXPECT_EQ(listed[0].certificates[0].label, "Anna Bianchi");
    EXPECT_EQ(listed[0].certificates[0].subject, "CN=Anna Bianchi,O=Comune di Prova,C=IT");
    EXPECT_EQ(listed[1].label, "firma");
    ASSERT_EQ(listed[1].certificates.size(), 1u);
    EXPECT_EQ(listed[1].certificates[0].label, "Mario Rossi");
    EXPECT_EQ(listed[1].certificates[0].subject,
        "serialNumber=TINIT-RSSMRA80A01H501U,CN=Mario Rossi,O=Comune di Prova,C=IT");
    EXPECT_EQ(listed[1].certificates[0].signer, "Mario Rossi (RSSMRA80A01H501U)");
    EXPECT_EQ(listed[2].label, "vuoto");
    EXPECT_TRUE(listed[2].certificates.empty());
}

// addPrivateKeyOnly leaves a key that cannot be seen before login, yet the listing, done without
// login, still pairs the certificate at ID 01 with it; the CA and root certificates at IDs 10 and
// 11 have no key and are left out.
TEST(TokenListing, AKeyHiddenBeforeTheLoginStillOffersItsSignerButNoAuthority)
{
    SoftHsmToken tokens;
    tokens.addToken("importata", pin);
    tokens.addPrivateKeyOnly("importata", pin, "p256", "01", "anna");
    tokens.addCertificate("importata", pin, "p256.pem", "01", "Anna Bianchi");
    tokens.addCertificate("importata", pin, "ca.pem", "10", "ca");
    tokens.addCertificate("importata", pin, "root.pem", "11", "root");

    const std::vector<TokenContents> listed = listTokens(softHsmModule);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(listed[0].certificates.size(), 1u);
    EXPECT_EQ(listed[0].certificates[0].label, "Anna Bianchi");
    // signer equals the label here because this subject has no serial number.
    EXPECT_EQ(listed[0].certificates[0].signer, "Anna Bianchi");
}

// A logged-in key is opened first and the same module is then listed; the signature made
// afterwards must still come back non-empty, so listing has to leave that key's session usable.
TEST(TokenListing, LeavesAnOpenKeyOfTheSameModuleSigning)
{
    SoftHsmToken tokens;
    tokens.addToken("firma", pin);
    tokens.addSigner("firma", pin, "p256", "signer");
    const auto key = openTokenKey(softHsmModule, "firma", "signer", pin);

    EXPECT_EQ(listTokens(softHsmModule).size(), 1u);
    // 32 bytes, the only digest length signDigest accepts.
    EXPECT_FALSE(key->signDigest(std::string(32, '\x5a')).empty());
}

TEST(TokenListing, RefusesAMissingModuleNamingIt)
{
    try {
        listTokens("/nonexistent/module.so");
        FAIL() << "listed";
    } catch (const SigningError &error) {
        // The path appears twice because the loader's own error text, which repeats it, is
        // appended after the program's prefix.
        EXPECT_STREQ(error.what(),
            "cannot load the PKCS#11 module /nonexistent/module.so: /nonexistent/module.so: "
            "cannot open shared object file: No such file or directory");
    }
}

} // namespace
