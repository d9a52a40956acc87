// The worker side of a batch: a process of this same program, started by the batch run with the
// hidden option --batch-worker, that renders the data files it is sent one at a time.
//
// Each request on standard input is the file's index, the data file's path and the output path
// (worker_requests.h); each answer on standard output is one line repeating the index
// (worker_answer.h), sent once the output is complete. The worker ends when its input ends. It
// ignores SIGINT, SIGTERM and SIGHUP: the batch run stops it by closing its input, so a statement
// begun is always finished.
#pragma once

#include "app/common/command_line.h"

namespace monit12 {

// The writer of the batch's format must be in the output table: the GUI part provides those
// that Qt draws.
int runBatchWorker(const CommandLine &line);

} // namespace monit12
