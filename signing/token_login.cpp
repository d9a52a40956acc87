/*
 * Logs in to a token once and turns each PKCS#11 refusal into a SigningError that says what the
 * person can do. After a wrong PIN it reads the token's flags again, to tell whether the PIN is
 * now locked or on its final try.
 */
#include "signing/token_login.h"

#include "signing/pkcs11_result.h"
#include "signing/signing_error.h"

#include <openssl/crypto.h>

#include <vector>

namespace monit12 {

namespace {

const std::string lockedAdvice = "; the security officer's PIN or the card's PUK unlocks it";

// What the token's flags say after a wrong PIN.
std::string triesLeft(CK_FLAGS flags)
{
    // The flags are checked from the most severe down, so a locked PIN is reported even when the
    // other flags are set too.
    if (flags & CKF_USER_PIN_LOCKED)
        return "; the PIN is now locked" + lockedAdvice;
    if (flags & CKF_USER_PIN_FINAL_TRY)
        return "; one more wrong PIN locks it";
    if (flags & CKF_USER_PIN_COUNT_LOW)
        return "; a wrong PIN was entered before";
    return {};
}

} // namespace

void logIn(const Pkcs11Module &module, TokenSession &session, const Token &token,
    const std::string &pin, CK_USER_TYPE user)
{
    const std::string name = "the token \"" + token.label + "\"";
    // A PIN already locked is refused before C_Login, so no try is spent on it.
    if (token.info.flags & CKF_USER_PIN_LOCKED)
        throw SigningError("the PIN of " + name + " is locked" + lockedAdvice);

    // C_Login takes a non-const buffer, so the PIN is copied, and the copy is wiped straight after
    // the call whatever it returned.
    std::vector<CK_UTF8CHAR> secret(pin.begin(), pin.end());
    const CK_RV rv
        = session.functions()->C_Login(session.handle(), user, secret.data(), secret.size());
    OPENSSL_cleanse(secret.data(), secret.size());

    switch (rv) {
    case CKR_OK:
    case CKR_USER_ALREADY_LOGGED_IN:
        return;
    case CKR_PIN_INCORRECT: {
        CK_FLAGS flags = 0;
        try {
            // The flags change with the failed login, so they are read anew. If that fails they
            // stay 0 and no tries-left text is added.
            flags = readTokenInfo(module, token.slot).flags;
        } catch (const SigningError &) {
            // The refusal itself is what matters; the tries left are a courtesy.
        }
        throw SigningError(name + " refused the PIN (CKR_PIN_INCORRECT)" + triesLeft(flags));
    }
    case CKR_PIN_LOCKED:
        throw SigningError("the PIN of " + name + " is locked (CKR_PIN_LOCKED)" + lockedAdvice);
    case CKR_PIN_LEN_RANGE:
        throw SigningError(name + " refused the PIN: it takes "
            + std::to_string(token.info.ulMinPinLen) + " to "
            + std::to_string(token.info.ulMaxPinLen) + " characters (CKR_PIN_LEN_RANGE)");
    case CKR_PIN_EXPIRED:
        throw SigningError(
            "the PIN of " + name + " has expired and must be changed first (CKR_PIN_EXPIRED)");
    default:
        throw SigningError("cannot log in to " + name + ": " + resultName(rv));
    }
}

} // namespace monit12
