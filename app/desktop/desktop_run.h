// The desktop run: the launcher as hidden main form, whose show handler does the whole job.
#pragma once

#include "app/common/command_line.h"

#include <QString>

namespace monit12 {

// The desktop program on the command line's data file; with --choose and no file it first asks
// for one, and ends when none is chosen.
int runDesktop(int argc, char *argv[], const QString &title, const CommandLine &line);

} // namespace monit12
