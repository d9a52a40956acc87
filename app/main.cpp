// monit12: the monitoring statement of the 2012 domestic stability pact, from KESTRAVO.TXT.
#include "app/batch/batch_run.h"
#include "app/batch/batch_worker.h"
#include "app/cli/check_run.h"
#include "app/cli/headless_run.h"
#include "app/cli/sign_run.h"
#include "app/cli/verify_run.h"
#include "app/common/application_title.h"
#include "app/common/command_line.h"
#include "app/common/gui_part.h"
#include "app/common/process_start.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    using namespace monit12;
    // The title, derived from argv[0], is passed to every run and appears in the usage and version
    // output.
    const QString title = applicationTitleFor(QString::fromLocal8Bit(argv[0]));
    CommandLine line;
    // A false return means the run ends here with the status readCommandLine set.
    if (int status = 0; !readCommandLine(argc, argv, title, line, status))
        return status;
    // A nonzero status means prepareRun refused the run.
    if (const int status = prepareRun(line, title))
        return status;
    // This executable loads no GUI library; the runs that need one are the GUI part's.
    if (needsGuiPart(line))
        return runGuiPart(argv, title);
    // Modes that reach the switch run in this process; any mode without a case falls through to
    // the headless run.
    switch (line.mode) {
    case RunMode::Check:
        return runCheck(line);
    case RunMode::Verify:
        return runVerify(line);
    case RunMode::Help:
        std::fputs(qPrintable(usageText(title)), stdout);
        return 0;
    case RunMode::Version:
        // MONIT12_VERSION is a string macro, printed after the title.
        std::printf("%s %s\n", qPrintable(title), MONIT12_VERSION);
        return 0;
    case RunMode::Batch:
        return runBatch(argv[0], title, line);
    case RunMode::BatchWorker:
        return runBatchWorker(line);
    case RunMode::Sign:
        return runSign(line);
    default:
        return runHeadless(title, line);
    }
}
