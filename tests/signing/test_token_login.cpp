// Logging in to a token that counts wrong PINs (a module faked for it, since SoftHSM2 never says
// how many tries are left): each refusal says what the token reports, a locked token is not even
// tried, and a wrong PIN costs exactly one try.
#include "signing/signing_error.h"
#include "signing/token_key.h"
#include "tests/data/table_rows.h"
#include "tests/data/temp_dir.h"

#include <gtest/gtest.h>

#include <p11-kit/pkcs11.h>

#include <fstream>
#include <iterator>

using namespace monit12;
using namespace monit12::test;

namespace {

using monit12::test::PrintTo;

// The PIN offered in every login attempt of this file.
const std::string pin = "31415";

// flagsBefore are the token flags the fake module reports before login, login the code its C_Login
// returns, flagsAfter the flags reported after it, and loginCalls how many C_Login calls it must
// record.
struct LoginCase
{
    const char *name;
    CK_FLAGS flagsBefore;
    CK_RV login;
    CK_FLAGS flagsAfter;
    std::string message;
    int loginCalls;
};

class TokenLogin : public testing::TestWithParam<LoginCase>
{
};

TEST_P(TokenLogin, ReportsWhatTheTokenSaysAndTriesOnceAtMost)
{
    const LoginCase &c = GetParam();
    TempDir folder;
    // The fake module writes one line to this file for each login call.
    const std::string calls = folder.path("calls");
    ::setenv("MONIT12_FAKE_FLAGS", std::to_string(c.flagsBefore).c_str(), 1);
    ::setenv("MONIT12_FAKE_LOGIN", std::to_string(c.login).c_str(), 1);
    ::setenv("MONIT12_FAKE_FLAGS_AFTER", std::to_string(c.flagsAfter).c_str(), 1);
    ::setenv("MONIT12_FAKE_LOGIN_COUNT", calls.c_str(), 1);
    // Every row sets all four variables before the module is loaded, so nothing set by an earlier
    // row carries over.
    try {
        openTokenKey(MONIT12_FAKE_PKCS11_MODULE, "", "", pin);
        FAIL() << "opened";
    } catch (const SigningError &error) {
        EXPECT_EQ(error.what(), c.message);
    }
    std::ifstream log(calls);
    // Counting newlines gives the number of login attempts; with no attempt the file may never be
    // created, and an unopened stream also counts zero.
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(log), {}, '\n'), c.loginCalls);
}

// The flags read after a failed login choose the tail of the message: COUNT_LOW says an earlier
// wrong PIN was entered, FINAL_TRY that one more locks it, LOCKED that it is now locked; a token
// locked beforehand is refused with no login call, other codes are named as they are, and the last
// row fails only at finding a key, so CKR_OK is taken as success.
INSTANTIATE_TEST_SUITE_P(FakeModule, TokenLogin,
    testing::Values(LoginCase { "WrongPin", 0, CKR_PIN_INCORRECT, 0,
                        "the token \"fake\" refused the PIN (CKR_PIN_INCORRECT)", 1 },
        LoginCase { "WrongPinAfterAnEarlierOne", 0, CKR_PIN_INCORRECT, CKF_USER_PIN_COUNT_LOW,
            "the token \"fake\" refused the PIN (CKR_PIN_INCORRECT); a wrong PIN was entered "
            "before",
            1 },
        LoginCase { "WrongPinWithOneTryLeft", CKF_USER_PIN_COUNT_LOW, CKR_PIN_INCORRECT,
            CKF_USER_PIN_COUNT_LOW | CKF_USER_PIN_FINAL_TRY,
            "the token \"fake\" refused the PIN (CKR_PIN_INCORRECT); one more wrong PIN locks it",
            1 },
        LoginCase { "WrongPinThatLocksIt", CKF_USER_PIN_FINAL_TRY, CKR_PIN_INCORRECT,
            CKF_USER_PIN_LOCKED,
            "the token \"fake\" refused the PIN (CKR_PIN_INCORRECT); the PIN is now locked; the "
            "security officer's PIN or the card's PUK unlocks it",
            1 },
        LoginCase { "LockedBeforeLoginIsNotTried", CKF_USER_PIN_LOCKED, CKR_OK, 0,
            "the PIN of the token \"fake\" is locked; the security officer's PIN or the card's "
            "PUK unlocks it",
            0 },
        LoginCase { "LockedSaysTheLogin", 0, CKR_PIN_LOCKED, CKF_USER_PIN_LOCKED,
            "the PIN of the token \"fake\" is locked (CKR_PIN_LOCKED); the security officer's "
            "PIN or the card's PUK unlocks it",
            1 },
        LoginCase { "PinTooShortOrLong", 0, CKR_PIN_LEN_RANGE, 0,
            "the token \"fake\" refused the PIN: it takes 5 to 8 characters (CKR_PIN_LEN_RANGE)",
            1 },
        LoginCase { "PinExpired", 0, CKR_PIN_EXPIRED, 0,
            "the PIN of the token \"fake\" has expired and must be changed first "
            "(CKR_PIN_EXPIRED)",
            1 },
        LoginCase { "OtherFailureByName", 0, CKR_DEVICE_REMOVED, 0,
            "cannot log in to the token \"fake\": CKR_DEVICE_REMOVED", 1 },
        LoginCase {
            "AcceptedGoesOnToTheKey", 0, CKR_OK, 0, "no private key on the token \"fake\"", 1 }),
    rowName<LoginCase>);

} // namespace
