#include "app/batch/batch_worker.h"

#include "app/batch/batch_signature_step.h"
#include "app/batch/batch_statement.h"
#include "app/batch/descriptor_budget.h"
#include "app/batch/earlier_summaries.h"
#include "app/batch/statement_group.h"
#include "app/batch/worker_requests.h"
#include "app/common/run_error.h"
#include "data/regional_settings.h"
#include "export/export_error.h"
#include "fonts/font_file_reading.h"
#include "signing/signing_error.h"
#include "statement/font_file_metrics.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace monit12 {

namespace {

// Qt's warnings would break into the batch's progress line; only its errors go through.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A group's files stay open until it is committed: bounded well below the descriptor limit.
constexpr std::size_t kLargestGroup = 64;
// Open beside a group's files while a statement is rendered and the group committed: the data
// file, an output folder being cleared or synced, and one to spare.
constexpr int kStatementDescriptors = 3;

// As many files as fit beside those open once the worker is set up; one at the least.
std::size_t largestGroup()
{
    const int free = freeDescriptors() - kStatementDescriptors;
    return std::size_t(std::clamp(free, 1, int(kLargestGroup)));
}

} // namespace

int runBatchWorker(const CommandLine &line)
{
    for (const int signal : { SIGINT, SIGTERM, SIGHUP })
        std::signal(signal, SIG_IGN);
    // A batch run that has gone away shows as a failed write, not as a fatal signal.
    std::signal(SIGPIPE, SIG_IGN);
    // Each statement allocates and frees the same large buffers (page contents, font subsets):
    // kept in the heap they are not mapped, faulted in and unmapped again every time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    qInstallMessageHandler(quietMessages);
    if (line.workerSigns) {
        try {
            signWorkerPdfs(line.sign.timestampUrl.toStdString(), localPath(line.sign.p12File));
        } catch (const SigningError &error) {
            std::fprintf(stderr, "%s\n", error.what());
            return 1;
        }
    }
    const Separators separators = regionalSeparators();

    // Missing font files fail every statement with the same text, as --pdf would fail.
    std::unique_ptr<FontFileMetrics> fonts;
    QString fontError;
    try {
        fonts = std::make_unique<FontFileMetrics>(readTypefaceFiles());
    } catch (const std::exception &error) {
        fontError = userText(error);
    }

    BatchJob job;
    job.format = outputKindOf(line);
    job.dpi = line.dpi;
    WorkerRequests requests(STDIN_FILENO);
    const std::size_t groupLimit = largestGroup();
    StatementGroup group;
    EarlierSummaries earlierSummaries;
    // The group's files get their names: the earlier summaries go first.
    const auto commit = [&] {
        if (!group.files().empty())
            earlierSummaries.removeBeforeChange();
        return group.commitAndAnswer(stdout);
    };
    try {
        for (;;) {
            // A group ends when no request is waiting: its outcomes go out before the worker
            // waits.
            if (!group.empty() && (!requests.waiting() || group.size() >= groupLimit) && !commit())
                return 1;
            const auto request = requests.next();
            if (!request)
                return commit() ? 0 : 1;
            job.inputPath = request->inputPath;
            job.outputPath = request->outputPath;
            earlierSummaries.setFolder(request->outDir);
            // Sheets are written at once, and a statement there may be removed.
            if (job.format == OutputKind::Png)
                earlierSummaries.removeBeforeChange();
            earlierSummaries.removeBeforeRemoving(job.outputPath);
            const std::size_t staged = group.files().size();
            const BatchOutcome outcome = fonts
                ? renderBatchStatement(*fonts, separators, job, group.files())
                : failedOutcome(fontError);
            group.add(request->index, job, outcome, group.files().size() > staged);
        }
    } catch (const RunError &error) {
        // No statement may change while summaries that describe the folder are there.
        std::fprintf(stderr, "%s\n", userText(error).toLocal8Bit().constData());
        return 1;
    }
}

} // namespace monit12
