// --sign: a PDF signed with a key from a PKCS#12 file or a PKCS#11 token, written whole or
// not at all.
#pragma once

#include "app/common/command_line.h"

namespace monit12 {

// Returns the exit status: 0 signed, 1 refused (the reason on standard error, nothing written),
// 2 --out naming the file to sign.
int runSign(const CommandLine &line);

} // namespace monit12
