// Logging the person in to a token with their PIN, once: a refused PIN is reported with what the
// token says of the tries left, and never retried, since every try counts towards locking it.
#pragma once

#include "signing/token_session.h"
#include "signing/token_slots.h"

#include <string>

namespace monit12 {

// Logs in as the user (a login the process already has is taken as it is), or with
// CKU_CONTEXT_SPECIFIC for the one signature of a key that asks for the PIN at every use. Throws
// SigningError, whose message never holds the PIN; a token already locked is refused untried.
void logIn(const Pkcs11Module &module, TokenSession &session, const Token &token,
    const std::string &pin, CK_USER_TYPE user = CKU_USER);

} // namespace monit12
