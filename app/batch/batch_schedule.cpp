#include "app/batch/batch_schedule.h"

namespace monit12 {

namespace {

// Replacements for workers that died are started until this many die in a row.
constexpr int kMaxCrashesInARow = 3;

QString crashText(const QString &how)
{
    return QStringLiteral("Il processo che scriveva il prospetto è terminato in modo anomalo (%1).")
        .arg(how.isEmpty() ? QStringLiteral("senza risposta") : how);
}

QString notAttemptedText(const QString &why)
{
    return QStringLiteral("Non tentato: %1").arg(why);
}

} // namespace

BatchSchedule::BatchSchedule(std::vector<QString> refusals, Recorded recorded)
    : m_refusals(std::move(refusals))
    , m_recorded(std::move(recorded))
    , m_outcomes(m_refusals.size())
{
}

std::optional<std::size_t> BatchSchedule::nextFile()
{
    while (!m_stoppedBy && m_next < m_refusals.size() && !m_refusals[m_next].isEmpty()) {
        record(m_next, failedOutcome(m_refusals[m_next]));
        ++m_next;
    }
    if (m_stoppedBy || m_next >= m_refusals.size())
        return std::nullopt;
    return m_next++;
}

void BatchSchedule::answered(std::size_t file, const BatchOutcome &outcome)
{
    record(file, outcome);
    m_crashesInARow = 0;
}

void BatchSchedule::notSent(std::size_t file, const QString &error)
{
    record(file, failedOutcome(error));
}

void BatchSchedule::workerNotStarted(const QString &reason)
{
    m_workerError = notAttemptedText(
        QStringLiteral("impossibile avviare il processo che scrive i prospetti: %1.").arg(reason));
}

bool BatchSchedule::workerEnded(std::optional<std::size_t> file, const QString &how)
{
    if (!file && how.isEmpty())
        return false;
    if (file)
        record(*file, failedOutcome(crashText(how)));
    m_workerError = notAttemptedText(
        QStringLiteral("i processi che scrivono i prospetti sono terminati in modo anomalo (%1).")
            .arg(how.isEmpty() ? QStringLiteral("senza risposta") : how));
    return ++m_crashesInARow < kMaxCrashesInARow && !m_stoppedBy && m_next < m_refusals.size();
}

bool BatchSchedule::stop(int signal)
{
    if (m_stoppedBy)
        return false;
    m_stoppedBy = signal;
    return true;
}

void BatchSchedule::finish()
{
    for (; m_next < m_refusals.size(); ++m_next) {
        const QString &refusal = m_refusals[m_next];
        if (m_stoppedBy)
            record(m_next,
                notDoneOutcome(OutcomeStatus::Interrupted,
                    QStringLiteral("Non elaborato: il batch è stato fermato (segnale %1).")
                        .arg(m_stoppedBy)));
        else if (!refusal.isEmpty())
            record(m_next, failedOutcome(refusal));
        else
            record(m_next, notDoneOutcome(OutcomeStatus::NotAttempted, m_workerError));
    }
}

void BatchSchedule::record(std::size_t file, const BatchOutcome &outcome)
{
    m_outcomes[file] = outcome;
    if (outcome.status == OutcomeStatus::NotAttempted)
        ++m_notAttempted;
    if (outcome.status == OutcomeStatus::NotAttempted
        || outcome.status == OutcomeStatus::Interrupted)
        return;
    ++m_done;
    if (outcome.written())
        ++m_written;
    if (m_recorded)
        m_recorded(file, outcome);
}

} // namespace monit12
