// What both executables settle once their command line is read and before any run: the signals
// and the parts of the environment every mode depends on.
#pragma once

#include "app/common/command_line.h"

#include <QString>

namespace monit12 {

// Ignores SIGXFSZ (so that a write beyond the file size limit fails with EFBIG and is reported
// as for a full disk, in this process and the batch's workers), takes --locale, and refuses a
// SOURCE_DATE_EPOCH the PDF cannot use and separators the statement's fonts cannot draw.
// Returns 0 to go on, else the exit status, having said why on standard error.
int prepareRun(const CommandLine &line, const QString &title);

} // namespace monit12
