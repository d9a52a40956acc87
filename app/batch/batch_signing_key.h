// The key a signing batch signs with, opened once in the batch run with the password or PIN asked
// once, on the terminal or from --pin-file.
#pragma once

#include "app/cli/secret_input.h"
#include "app/common/command_line.h"
#include "signing/signing_key.h"

#include <memory>

namespace monit12 {

// Throws RunError with the key source's refusal (exit status 1). The password or PIN is left
// in `secret`.
std::unique_ptr<SigningKey> openBatchSigningKey(const CommandLine &line, Secret &secret);

} // namespace monit12
