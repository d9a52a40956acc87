// The certificates on tokens that the signing dialog offers: every token of every module that
// p11-kit registers on the system, read without a PIN.
#pragma once

#include "app/dialogs/signing_key_dialog.h"

#include <vector>

namespace monit12 {

// A module that cannot be read is left out: the others, and the PKCS#12 file, remain.
std::vector<TokenKeyChoice> tokenKeyChoices();

} // namespace monit12
