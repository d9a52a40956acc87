// --check: every problem of a data file, for those who write it and for the office before
// it prints.
#pragma once

#include "app/common/command_line.h"

namespace monit12 {

// Prints the report on standard output: as text, or as JSON with --json. Returns 0 when the
// statement would be complete, 1 otherwise.
int runCheck(const CommandLine &line);

} // namespace monit12
