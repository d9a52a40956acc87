// --verify: the signatures of a signed PDF, checked for whoever receives the file.
#pragma once

#include "app/common/command_line.h"

namespace monit12 {

// Prints one report per signature on standard output, as text or, with --json, as JSON.
// Returns 0 when every signature is intact and trusted and only further signatures followed
// it, 1 otherwise (no signature, an unreadable PDF), 2 when a file named cannot be read.
int runVerify(const CommandLine &line);

} // namespace monit12
