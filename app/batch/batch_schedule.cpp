/*
 * Keeps the batch's bookkeeping apart from its processes. nextFile() hands out file indexes in
 * name order and records refused files as failed as it passes them. answered(), notSent(),
 * workerEnded(), stop() and finish() feed the same per-file table. Every outcome goes through
 * record(), which fills m_outcomes and the counters and tells the recorded callback only of files
 * done. finish() runs once no worker is left, and records what is still sent back or never
 * reached.
 */
#include "app/batch/batch_schedule.h"

#include <algorithm>

namespace monit12 {

namespace {

// Replacements for workers that died are started until this many die in a row.
constexpr int kMaxCrashesInARow = 3;

// An empty `how` means no signal or exit code is known, and it reads as no answer.
QString crashText(const QString &how)
{
    return QStringLiteral("Il processo che scriveva il prospetto è terminato in modo anomalo (%1).")
        .arg(how.isEmpty() ? QStringLiteral("senza risposta") : how);
}

QString notAttemptedText(const QString &why)
{
    return QStringLiteral("Non tentato: %1").arg(why);
}

// The signal's number goes into the text, so the summary says which stop left the file undone.
BatchOutcome interruptedOutcome(int signal)
{
    return notDoneOutcome(OutcomeStatus::Interrupted,
        QStringLiteral("Non elaborato: il batch è stato fermato (segnale %1).").arg(signal));
}

} // namespace

// m_outcomes starts with one empty slot per refusal entry, so the table and fileCount() cover the
// same files.
BatchSchedule::BatchSchedule(std::vector<QString> refusals, RecordedCall recorded)
    : m_refusals(std::move(refusals))
    , m_recorded(std::move(recorded))
    , m_outcomes(m_refusals.size())
{
}

std::optional<std::size_t> BatchSchedule::nextFile(std::size_t held)
{
    // After a stop nothing more goes out, not even files sent back.
    if (m_stoppedBy)
        return std::nullopt;
    if (!m_sentBack.empty()) {
        // A sent-back file waits for a worker holding nothing, so if it kills that worker it is
        // the only file held and the only one blamed.
        if (held > 0)
            return std::nullopt;
        const std::size_t file = m_sentBack.front();
        m_sentBack.pop_front();
        return file;
    }
    // For example, with refusals {"", "clash", ""} and m_next at 1, file 1 is recorded as failed
    // and 2 is returned.
    while (!m_stoppedBy && m_next < m_refusals.size() && !m_refusals[m_next].isEmpty()) {
        record(m_next, failedOutcome(m_refusals[m_next]));
        ++m_next;
    }
    if (m_stoppedBy || m_next >= m_refusals.size())
        return std::nullopt;
    return m_next++;
}

const std::optional<BatchOutcome> &BatchSchedule::outcome(std::size_t file) const
{
    return m_outcomes[file];
}

bool BatchSchedule::finishing() const
{
    return m_stoppedBy || (m_sentBack.empty() && m_next >= m_refusals.size());
}

void BatchSchedule::answered(std::size_t file, const BatchOutcome &outcome)
{
    record(file, outcome);
    // Any answer breaks the row of crashes.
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

bool BatchSchedule::workerEnded(const std::vector<std::size_t> &held, const QString &how)
{
    // A normal end with nothing held is no crash: the row and the worker error stay as they were,
    // and no replacement is asked for.
    if (held.empty() && how.isEmpty())
        return false;
    // With exactly one file held, that file is the one the worker died on.
    if (held.size() == 1)
        record(held.front(), failedOutcome(crashText(how)));
    else if (!held.empty()) {
        m_sentBack.insert(m_sentBack.end(), held.begin(), held.end());
        // Sorted, so that files sent back go out again in name order.
        std::sort(m_sentBack.begin(), m_sentBack.end());
    }
    m_workerError = notAttemptedText(
        QStringLiteral("i processi che scrivono i prospetti sono terminati in modo anomalo (%1).")
            .arg(how.isEmpty() ? QStringLiteral("senza risposta") : how));
    // On the third death in a row the count reaches 3, which is not below kMaxCrashesInARow, so no
    // replacement is started; none is started either when nothing is left to send.
    return ++m_crashesInARow < kMaxCrashesInARow && !finishing();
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
    for (const std::size_t file : m_sentBack)
        record(file,
            m_stoppedBy ? interruptedOutcome(m_stoppedBy)
                        : notDoneOutcome(OutcomeStatus::NotAttempted, m_workerError));
    m_sentBack.clear();
    for (; m_next < m_refusals.size(); ++m_next) {
        const QString &refusal = m_refusals[m_next];
        // After a stop, refused files are also recorded as interrupted rather than as failed.
        if (m_stoppedBy)
            record(m_next, interruptedOutcome(m_stoppedBy));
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
    // Not attempted and interrupted files are not done: done and written stay as they were, and
    // the callback is not told.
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
