// Logging the person in to a token with their PIN, once: a refused PIN is reported with what the
// token says of the tries left, and never retried, since every try counts towards locking it.
#pragma once

#include "signing/token_session.h"
#include "signing/token_slots.h"

#include <string>

namespace monit12 {

// Logs in as the user. Returns false when the application was already logged in to this token
// (so this login is not this caller's to end). Throws SigningError, whose message never holds
// the PIN; a token already locked is refused without trying.
bool logIn(
    const Pkcs11Module &module, TokenSession &session, const Token &token, const std::string &pin);

} // namespace monit12
