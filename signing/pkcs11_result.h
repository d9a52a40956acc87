// PKCS#11 return values in words: their names as the standard spells them, and a check that
// turns a failure into a SigningError.
#pragma once

#include <p11-kit/pkcs11.h>

#include <string>

namespace monit12 {

// "CKR_PIN_INCORRECT"; a value without a name here as "CKR 0x000000A0".
std::string resultName(CK_RV rv);

// Throws SigningError "<what>: <name>" unless rv is CKR_OK.
void checkResult(CK_RV rv, const std::string &what);

} // namespace monit12
