#include "app/batch/batch_run.h"

#include "app/batch/batch_inputs.h"
#include "app/batch/batch_locale_notice.h"
#include "app/batch/batch_progress.h"
#include "app/batch/batch_schedule.h"
#include "app/batch/batch_signals.h"
#include "app/batch/batch_signing_key.h"
#include "app/batch/batch_signing_service.h"
#include "app/batch/batch_statement.h"
#include "app/batch/batch_summary.h"
#include "app/batch/batch_worker.h"
#include "app/batch/batch_worker_process.h"
#include "app/batch/descriptor_budget.h"
#include "app/batch/earlier_summaries.h"
#include "app/batch/folder_in_the_way.h"
#include "app/batch/output_folder_lock.h"
#include "app/batch/worker_answer.h"
#include "app/batch/worker_requests.h"
#include "app/common/message_texts.h"
#include "app/common/png_memory.h"
#include "app/common/run_error.h"
#include "export/export_error.h"
#include "export/local_folders.h"
#include "signing/signer_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace monit12 {

namespace {

// A worker holds this many files at most: it commits the files waiting on its input together,
// and keeps rendering while the run reads its answers.
constexpr std::size_t kFilesInFlight = 16;

// Open beside the workers' pipes at a time: an output folder made, cleared or synced, a
// summary, a worker's pipes while it starts.
constexpr int kRunDescriptors = 4;
// What the run and one worker need at the least: the signals' pipe, the worker's two pipes and
// the run's own, and the worker's standard files, one statement and its group.
constexpr int kFewestDescriptors = 2 + 2 + kRunDescriptors;
constexpr int kFewestWorkerDescriptors = 3 + 4;

struct Worker
{
    std::unique_ptr<BatchWorkerProcess> process;
    std::deque<std::size_t> held; // the inputs sent and not answered, oldest first
    // The worker answered what it was not asked next (or no answer at all): it is ended and
    // handled as one that died, none of its files blamed on a mismatched answer.
    bool broke = false;
};

void closeChannel(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int availableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// The running program's own file, even when a newer version has replaced it on disk since.
QByteArray ownExecutable(const char *argv0)
{
    return access("/proc/self/exe", X_OK) == 0 ? QByteArray("/proc/self/exe") : QByteArray(argv0);
}

std::vector<QString> refusalsOf(const std::vector<BatchInput> &inputs)
{
    std::vector<QString> refusals;
    for (const BatchInput &input : inputs)
        refusals.push_back(input.refusal);
    return refusals;
}

// The worker processes and their pipes around the batch's schedule.
class BatchRun
{
public:
    // With `signing`, every worker signs its PDFs with the key the service holds.
    BatchRun(const char *argv0, const CommandLine &line, std::vector<BatchInput> inputs,
        BatchSigningService *signing)
        : m_inputs(std::move(inputs))
        , m_progress(isatty(STDERR_FILENO) == 1)
        , m_schedule(refusalsOf(m_inputs),
              [this](std::size_t file, const BatchOutcome &outcome) { recorded(file, outcome); })
        , m_outDir(line.output)
        , m_earlierSummaries(line.output)
    {
        m_signing = signing;
        m_format = outputKindOf(line);
        m_executable = ownExecutable(argv0);
        m_workerArguments = { QByteArray(argv0), QByteArray("--batch-worker") };
        if (line.batchPng)
            m_workerArguments.insert(m_workerArguments.end(),
                { QByteArray("--png"), QByteArray("--dpi"), QByteArray::number(line.dpi) });
        if (!line.locale.isEmpty())
            m_workerArguments.insert(
                m_workerArguments.end(), { QByteArray("--locale"), line.locale.toUtf8() });
        if (m_signing) {
            m_workerArguments.push_back(QByteArray("--batch-signing"));
            if (m_signing->handsOverKey())
                m_workerArguments.insert(m_workerArguments.end(),
                    { QByteArray("--p12"), QFile::encodeName(line.sign.p12File) });
            if (!line.sign.timestampUrl.isEmpty())
                m_workerArguments.insert(m_workerArguments.end(),
                    { QByteArray("--tsa"), line.sign.timestampUrl.toUtf8() });
        }
        int jobs = line.jobs > 0 ? line.jobs : availableCores();
        if (line.batchPng && line.jobs <= 0)
            jobs = pngJobsThatFit(jobs, line.dpi, machineMemoryBytes());
        // Each worker holds two pipes here (and its signing channel); the rest of the run opens
        // a few files at a time.
        const int workerDescriptors = m_signing ? 3 : 2;
        jobs = std::min(
            jobs, std::max(1, (freeDescriptors() - kRunDescriptors) / workerDescriptors));
        m_jobs = std::min<int>(jobs, int(m_inputs.size()));
        // An entry that is no data file gets no statement: what an earlier run wrote in its
        // place must not pass for one. A clash's place belongs to the file before it.
        for (const BatchInput &input : m_inputs)
            if (!input.refusal.isEmpty() && !input.clash && !input.outputPath.isEmpty()) {
                m_earlierSummaries.removeBeforeRemoving(input.outputPath);
                removeBatchOutput(input.outputPath, m_format);
            }
    }

    // Returns the signal that stopped the run, or 0.
    int run()
    {
        for (int i = 0; i < m_jobs; ++i)
            startWorker();
        while (!m_workers.empty()) {
            dispatch();
            if (m_workers.empty())
                break;
            waitForEvents();
            m_progress.update(m_schedule.done(), m_schedule.fileCount());
        }
        m_schedule.finish();
        return m_schedule.stoppedBy();
    }

    // The summary rows, one per data file once run() is over.
    std::size_t rowCount() const { return m_inputs.size(); }
    SummaryRow row(std::size_t file) const
    {
        return { m_inputs[file].fileName, m_inputs[file].outputName,
            m_schedule.outcome(file).value() };
    }

    BatchProgress &progress() { return m_progress; }
    const BatchSchedule &schedule() const { return m_schedule; }

private:
    void startWorker()
    {
        int channel = -1;
        try {
            if (m_signing)
                channel = m_signing->openChannel();
            m_workers.push_back(
                { BatchWorkerProcess::start(m_executable, m_workerArguments, channel), {} });
            closeChannel(channel);
        } catch (const RunError &error) {
            closeChannel(channel);
            m_schedule.workerNotStarted(userText(error));
        }
    }

    void dispatch()
    {
        for (Worker &worker : m_workers) {
            while (worker.process->inputOpen() && worker.held.size() < kFilesInFlight) {
                const auto next = nextFileToSend(worker.held.size());
                if (!next) {
                    // Kept open while it holds files: what a dying worker sends back may
                    // still come its way.
                    if (worker.held.empty() && m_schedule.finishing())
                        worker.process->closeInput();
                    break;
                }
                const BatchInput &input = m_inputs[*next];
                worker.held.push_back(*next);
                // A worker that cannot take the request has ended: its end is handled when read.
                if (!worker.process->send(
                        workerRequest(*next, input.inputPath, input.outputPath, m_outDir)))
                    worker.process->closeInput();
            }
        }
    }

    // The output mirrors the input tree: its folder is made when a file is to go in it, and a
    // file whose folder cannot be made fails without holding up the worker.
    std::optional<std::size_t> nextFileToSend(std::size_t held)
    {
        while (const auto next = m_schedule.nextFile(held)) {
            const QString folder = QFileInfo(m_inputs[*next].outputPath).path();
            if (makeLocalFolders(folder))
                return next;
            const QString inTheWay = folderInTheWay(folder);
            m_schedule.notSent(*next,
                QStringLiteral("Impossibile creare la cartella %1%2.")
                    .arg(QDir::toNativeSeparators(folder),
                        inTheWay.isEmpty() ? QString() : QLatin1String(": ") + inTheWay));
        }
        return std::nullopt;
    }

    void waitForEvents()
    {
        std::vector<pollfd> fds;
        fds.push_back({ m_signals.fd(), POLLIN, 0 });
        for (const Worker &worker : m_workers)
            fds.push_back({ worker.process->outputFd(), POLLIN, 0 });
        const int timeoutMs = m_progress.terminal() ? 250 : -1;
        const int ready = poll(fds.data(), nfds_t(fds.size()), timeoutMs);
        // Checked whether poll() saw the pipe or was interrupted by the signal itself.
        if (const int signal = m_signals.take())
            stop(signal);
        if (ready <= 0)
            return;
        std::vector<std::size_t> ended;
        for (std::size_t i = 0; i < m_workers.size(); ++i) {
            if (fds[i + 1].revents && !readAnswers(m_workers[i]))
                ended.push_back(i);
        }
        for (auto it = ended.rbegin(); it != ended.rend(); ++it)
            workerEnded(*it);
    }

    void stop(int signal)
    {
        if (!m_schedule.stop(signal))
            return;
        // Each worker finishes the statements it was sent, answers, and ends.
        for (Worker &worker : m_workers)
            worker.process->closeInput();
    }

    bool readAnswers(Worker &worker)
    {
        std::vector<QByteArray> lines;
        const bool open = worker.process->read(lines);
        for (const QByteArray &line : lines) {
            const auto answer = takeAnswer(worker.held, line);
            if (!answer) {
                worker.broke = true;
                return false;
            }
            m_schedule.answered(answer->index, answer->outcome);
        }
        return open;
    }

    void workerEnded(std::size_t index)
    {
        Worker worker = std::move(m_workers[index]);
        m_workers.erase(m_workers.begin() + std::ptrdiff_t(index));
        if (worker.broke)
            worker.process->kill();
        const QString ended = worker.process->wait();
        const QString how = worker.broke ? QStringLiteral("risposta non valida") : ended;
        // It may have died between writing statements and saying so: no answer, no file.
        for (const std::size_t file : worker.held) {
            m_earlierSummaries.removeBeforeRemoving(m_inputs[file].outputPath);
            removeBatchOutput(m_inputs[file].outputPath, m_format);
        }
        if (m_schedule.workerEnded({ worker.held.begin(), worker.held.end() }, how))
            startWorker();
    }

    void recorded(std::size_t file, const BatchOutcome &outcome)
    {
        // Only a reading error has a place; the other messages print as they are.
        if (!outcome.written())
            m_progress.print(m_inputs[file].fileName + QLatin1String(": ")
                + (outcome.errorPlace.isEmpty()
                        ? outcome.error
                        : errorTextWithPlace(outcome.error, outcome.errorPlace.toStdString())));
        m_progress.update(m_schedule.done(), m_schedule.fileCount());
    }

    std::vector<BatchInput> m_inputs;
    BatchProgress m_progress;
    BatchSchedule m_schedule;
    BatchSignals m_signals;
    QString m_outDir;
    EarlierSummaries m_earlierSummaries;
    BatchFormat m_format = BatchFormat::Pdf;
    QByteArray m_executable;
    std::vector<QByteArray> m_workerArguments;
    BatchSigningService *m_signing = nullptr;
    std::vector<Worker> m_workers;
    int m_jobs = 1;
};

// The folder is created if missing and proven writable by creating a file in it.
bool outputFolderWritable(const QString &dir)
{
    if (!makeLocalFolders(dir))
        return false;
    std::string probe = localPath(QDir(dir).filePath(QStringLiteral(".monit12-XXXXXX")));
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::unlink(probe.c_str());
    ::close(fd);
    return true;
}

int runBatchFolder(const char *argv0, const CommandLine &line)
{
    if (!isReadableFolder(line.batchInput))
        throw RunError(
            QStringLiteral("Impossibile leggere la cartella %1").arg(line.batchInput), 2);
    if (!outputFolderWritable(line.output)) {
        const QString inTheWay = folderInTheWay(line.output);
        throw RunError(
            QStringLiteral("Impossibile scrivere nella cartella %1%2")
                .arg(line.output, inTheWay.isEmpty() ? QString() : QLatin1String(": ") + inTheWay),
            2);
    }
    const OutputFolderLock lock(line.output);
    const int needed = std::max(descriptorLimit() - freeDescriptors() + kFewestDescriptors,
        kFewestDescriptors + kFewestWorkerDescriptors);
    if (descriptorLimit() < needed)
        throw RunError(QStringLiteral("Il limite dei file aperti (ulimit -n %1) è troppo basso per "
                                      "il batch: ne servono almeno %2")
                           .arg(descriptorLimit())
                           .arg(needed),
            2);
    const BatchFormat format = outputKindOf(line);
    std::vector<BatchInput> inputs = listBatchInputs(line.batchInput, line.output, format);
    if (inputs.empty())
        throw RunError(
            QStringLiteral(
                "Nessun file di dati (*.TXT, *.txt) nella cartella %1 né nelle sue sottocartelle")
                .arg(line.batchInput),
            2);
    // The key is opened before any statement is written: a refused key or PIN stops the run at
    // once, with one login for all its files.
    std::unique_ptr<BatchSigningService> signing;
    QString signer;
    if (!line.sign.p12File.isEmpty() || !line.sign.pkcs11Module.isEmpty()) {
        Secret secret;
        std::unique_ptr<SigningKey> key = openBatchSigningKey(line, secret);
        signer = QString::fromStdString(signerName(key->certificate()));
        signing = line.sign.p12File.isEmpty()
            ? std::make_unique<BatchSigningService>(std::move(key))
            : std::make_unique<BatchSigningService>(std::move(key), secret.text());
    }
    BatchRun batch(argv0, line, std::move(inputs), signing.get());
    const int stoppedBy = batch.run();

    // The summaries are in place before the last line says that the batch is over; a failure
    // to write them is reported after that line.
    std::exception_ptr summaryFailure;
    try {
        writeSummaries(line.output,
            batchRunSummary(
                batch.rowCount(), [&batch](std::size_t file) { return batch.row(file); }, signer));
    } catch (const RunError &) {
        summaryFailure = std::current_exception();
    }
    const BatchSchedule &schedule = batch.schedule();
    if (stoppedBy)
        batch.progress().print(QStringLiteral("Fermato dal segnale %1: %2 file non elaborati")
                                   .arg(stoppedBy)
                                   .arg(schedule.notDone()));
    else if (schedule.notAttempted() > 0)
        batch.progress().print(QStringLiteral("%1 file non tentati: i processi che scrivono i "
                                              "prospetti continuavano a terminare in modo anomalo")
                                   .arg(schedule.notAttempted()));
    batch.progress().finish(schedule.written(), schedule.failed());
    if (summaryFailure)
        std::rethrow_exception(summaryFailure);
    if (stoppedBy)
        return 128 + stoppedBy;
    return schedule.failed() > 0 || schedule.notAttempted() > 0 ? 1 : 0;
}

} // namespace

int runBatch(const char *argv0, const QString &title, const CommandLine &line)
{
    provideSummaryWriters();
    if (const auto notice = batchLocaleNotice())
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), notice->toUtf8().constData());
    try {
        return runBatchFolder(argv0, line);
    } catch (const RunError &error) {
        std::fprintf(
            stderr, "%s: %s\n", qPrintable(title), userText(error).toLocal8Bit().constData());
        return error.exitStatus();
    }
}

} // namespace monit12
