// The program's GUI part: the desktop, the preview, printing and the runs that Qt draws (PNG
// sheets) live in a second executable, so that the runs that draw nothing never load the GUI
// libraries. The one command the user types runs it in its own place, with the same arguments.
#pragma once

#include "app/common/command_line.h"

namespace monit12 {

// The desktop, and the runs whose output format needs the GUI libraries.
bool needsGuiPart(const CommandLine &line);

// Replaces this process by the GUI part, found beside this executable (the build tree) or in
// ../lib/monit12 (the installed package); returns only when it cannot be run, with status 1.
int runGuiPart(char *argv[], const QString &title);

} // namespace monit12
