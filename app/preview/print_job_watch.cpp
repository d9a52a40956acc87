#include "app/preview/print_job_watch.h"

#include <QElapsedTimer>
#include <QThread>

#include <cups/cups.h>

#include <optional>

namespace monit12 {

namespace {

// How long a print may be followed, and how often the queue is asked meanwhile.
constexpr qint64 kPatienceMs = 3000;
// A job still pending after this long on a running printer is simply queued.
constexpr qint64 kQueuedAfterMs = 1000;
constexpr unsigned long kPollMs = 100;

struct Job
{
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// This user's newest job on the queue with an id above `after`, in any state. Unfinished jobs
// are asked for apart: a scheduler may cut a long list of finished ones short.
std::optional<Job> newestJob(const QByteArray &queue, int after)
{
    std::optional<Job> newest;
    for (const int which : { CUPS_WHICHJOBS_ACTIVE, CUPS_WHICHJOBS_COMPLETED }) {
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 1, which);
        for (int i = 0; i < count; ++i)
            if (jobs[i].id > after && (!newest || jobs[i].id > newest->id))
                newest = Job { jobs[i].id, jobs[i].state };
        cupsFreeJobs(count, jobs);
    }
    return newest;
}

bool printerStopped(const QByteArray &queue)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (!dest)
        return false;
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const bool stopped = state && QByteArray(state).toInt() == IPP_PSTATE_STOPPED;
    cupsFreeDests(1, dest);
    return stopped;
}

} // namespace

PrintJobWatch::PrintJobWatch(const QString &printer)
    : m_queue(printer.section(QLatin1Char('/'), 0, 0).toUtf8())
{
    if (const auto job = newestJob(m_queue, 0))
        m_newestBefore = job->id;
}

PrintJobOutcome PrintJobWatch::follow() const
{
    // Qt's hand-over is the last request this thread made: its status says whether the
    // scheduler took the job at all (a queue not accepting jobs, a user not allowed to print).
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return { PrintJobOutcome::State::Refused, QString::fromUtf8(cupsLastErrorString()) };

    QElapsedTimer waited;
    waited.start();
    std::optional<Job> job;
    for (;;) {
        job = newestJob(m_queue, m_newestBefore);
        if (job) {
            switch (job->state) {
            case IPP_JSTATE_HELD:
            case IPP_JSTATE_STOPPED:
                return { PrintJobOutcome::State::Held, {} };
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                return {
                    PrintJobOutcome::State::Refused,
                    QStringLiteral("il sistema di stampa ha interrotto il lavoro %1").arg(job->id)
                };
            case IPP_JSTATE_PROCESSING:
            case IPP_JSTATE_COMPLETED:
                return {};
            case IPP_JSTATE_PENDING:
                if (printerStopped(m_queue))
                    return { PrintJobOutcome::State::Held, {} };
                if (waited.elapsed() >= kQueuedAfterMs)
                    return {};
                break;
            }
        }
        if (waited.elapsed() >= kPatienceMs)
            break;
        QThread::msleep(kPollMs);
    }
    if (job)
        return {};
    return { PrintJobOutcome::State::Refused,
        QStringLiteral("il lavoro non risulta nella coda di stampa") };
}

} // namespace monit12
