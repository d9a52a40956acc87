// The signing key the command line names (--p12, or --pkcs11 with --token and --key), opened
// with the password or PIN from --pin-file or typed on the terminal; used by --sign and by a
// --batch that signs.
#pragma once

#include "app/cli/secret_input.h"
#include "app/common/command_line.h"
#include "signing/key_source.h"
#include "signing/signing_key.h"

#include <memory>

namespace monit12 {

KeySource keySourceOf(const SignRequest &sign);

// Throws RunError (the PIN file unreadable, no terminal to ask on) or SigningError. With
// `secret`, the password or PIN is also left there, for a caller that hands it on, in memory
// that is wiped however the caller's scope ends.
std::unique_ptr<SigningKey> openCommandLineKey(const SignRequest &sign, Secret *secret = nullptr);

} // namespace monit12
