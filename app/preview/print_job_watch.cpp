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
// How long one request may wait for the print system to connect and to answer.
constexpr int kConnectMs = 1000;
constexpr double kAnswerSeconds = 1.0;

struct Job
{
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
};

// Whether the print system answered the last request on this thread at all.
bool answered()
{
    const ipp_status_t status = cupsLastError();
    return status != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE && status != IPP_STATUS_ERROR_INTERNAL;
}

} // namespace

// A connection to the print system of this thread's settings (CUPS_SERVER, user) whose every
// wait for an answer gives up after kAnswerSeconds, where the shared one waits a minute.
class SchedulerConnection
{
public:
    SchedulerConnection()
        : m_http(httpConnect2(
            cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectMs, nullptr))
    {
        if (m_http)
            httpSetTimeout(m_http, kAnswerSeconds, nullptr, nullptr);
    }
    ~SchedulerConnection()
    {
        if (m_http)
            httpClose(m_http);
    }
    SchedulerConnection(const SchedulerConnection &) = delete;
    SchedulerConnection &operator=(const SchedulerConnection &) = delete;

    // Null when the print system could not be reached.
    http_t *http() const { return m_http; }

    // This user's newest job on the queue with an id above `after`, in any state; nothing when
    // there is none, and no answer when the print system did not answer. Unfinished jobs are
    // asked for apart: a scheduler may cut a long list of finished ones short.
    std::optional<std::optional<Job>> newestJob(const QByteArray &queue, int after) const
    {
        if (!m_http || m_silent)
            return std::nullopt;
        std::optional<Job> newest;
        for (const int which : { CUPS_WHICHJOBS_ACTIVE, CUPS_WHICHJOBS_COMPLETED }) {
            cups_job_t *jobs = nullptr;
            const int count = cupsGetJobs2(m_http, &jobs, queue.constData(), 1, which);
            if (count < 0 && !answered()) {
                m_silent = true;
                return std::nullopt;
            }
            for (int i = 0; i < count; ++i)
                if (jobs[i].id > after && (!newest || jobs[i].id > newest->id))
                    newest = Job { jobs[i].id, jobs[i].state };
            cupsFreeJobs(count, jobs);
        }
        return newest;
    }

    // The queue's state ("printer-state"); nothing when it is not known, -1 when the print
    // system answered that there is no such queue. Asked directly: the library's destination
    // lookup also asks for the default printer on a connection of its own, without the limit.
    std::optional<int> queueState(const QByteArray &queue) const
    {
        if (!m_http || m_silent)
            return std::nullopt;
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
            ippPort(), "/printers/%s", queue.constData());
        ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
            "printer-state");
        ipp_t *response = cupsDoRequest(m_http, request, "/");
        std::optional<int> state;
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            state = -1;
        else if (ipp_attribute_t *found
            = response ? ippFindAttribute(response, "printer-state", IPP_TAG_ENUM) : nullptr)
            state = ippGetInteger(found, 0);
        else
            m_silent = !answered();
        ippDelete(response);
        return state;
    }

private:
    http_t *m_http;
    // Once a request went unanswered, the others are not tried: each would wait as long again.
    mutable bool m_silent = false;
};

PrintJobWatch::PrintJobWatch(const QString &printer)
    : m_queue(printer.section(QLatin1Char('/'), 0, 0).toUtf8())
    , m_scheduler(std::make_unique<SchedulerConnection>())
{
    m_queueExists = m_scheduler->queueState(m_queue) != -1;
    const auto before = m_scheduler->newestJob(m_queue, 0);
    m_blind = !before;
    if (before && *before)
        m_newestBefore = (*before)->id;
}

PrintJobWatch::~PrintJobWatch() = default;

std::optional<PrintJobOutcome> PrintJobWatch::handOverRefusal()
{
    // Qt's hand-over is the last request this thread made: its status says whether the
    // scheduler took the job at all (a queue not accepting jobs, a user not allowed to print).
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return PrintJobOutcome { PrintJobOutcome::State::Refused,
            QString::fromUtf8(cupsLastErrorString()) };
    return std::nullopt;
}

PrintJobOutcome PrintJobWatch::follow() const
{
    if (m_blind)
        return {};

    QElapsedTimer waited;
    waited.start();
    std::optional<Job> job;
    for (;;) {
        const auto newest = m_scheduler->newestJob(m_queue, m_newestBefore);
        // The scheduler took the job and then stopped answering: it has the job.
        if (!newest)
            return {};
        job = *newest;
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
                if (m_scheduler->queueState(m_queue) == IPP_PSTATE_STOPPED)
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
