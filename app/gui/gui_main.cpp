// monit12's GUI part: the desktop program and the runs whose sheets Qt draws, run by the monit12
// command with the arguments it was given (see app/common/gui_part.h).
#include "app/batch/batch_worker.h"
#include "app/cli/headless_run.h"
#include "app/common/application_title.h"
#include "app/common/command_line.h"
#include "app/common/process_start.h"
#include "app/desktop/desktop_run.h"
#include "app/gui/gui_outputs.h"

int main(int argc, char *argv[])
{
    using namespace monit12;
    const QString title = applicationTitleFor(QString::fromLocal8Bit(argv[0]));
    CommandLine line;
    if (int status = 0; !readCommandLine(argc, argv, title, line, status))
        return status;
    if (const int status = prepareRun(line, title))
        return status;
    if (line.mode == RunMode::Desktop)
        return runDesktop(argc, argv, title, line);
    GuiOutputs outputs(argc, argv);
    if (line.mode == RunMode::BatchWorker)
        return runBatchWorker(line);
    return runHeadless(title, line);
}
