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

} // namespace

BatchSchedule::BatchSchedule(std::vector<QString> clashes, Recorded recorded)
    : m_clashes(std::move(clashes))
    , m_recorded(std::move(recorded))
    , m_outcomes(m_clashes.size())
{
}

std::optional<std::size_t> BatchSchedule::nextFile()
{
    while (!m_stoppedBy && m_next < m_clashes.size() && !m_clashes[m_next].isEmpty()) {
        record(m_next, failedOutcome(m_clashes[m_next]));
        ++m_next;
    }
    if (m_stoppedBy || m_next >= m_clashes.size())
        return std::nullopt;
    return m_next++;
}

void BatchSchedule::answered(std::size_t file, const BatchOutcome &outcome)
{
    record(file, outcome);
    m_crashesInARow = 0;
}

void BatchSchedule::workerNotStarted(const QString &reason)
{
    m_workerError
        = QStringLiteral("Impossibile avviare il processo che scrive i prospetti: %1.").arg(reason);
}

bool BatchSchedule::workerEnded(std::optional<std::size_t> file, const QString &how)
{
    if (!file && how.isEmpty())
        return false;
    m_workerError = crashText(how);
    if (file)
        record(*file, failedOutcome(m_workerError));
    return ++m_crashesInARow < kMaxCrashesInARow && !m_stoppedBy && m_next < m_clashes.size();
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
    if (m_stoppedBy)
        return;
    for (; m_next < m_clashes.size(); ++m_next) {
        const QString &clash = m_clashes[m_next];
        record(m_next, failedOutcome(clash.isEmpty() ? m_workerError : clash));
    }
}

void BatchSchedule::record(std::size_t file, const BatchOutcome &outcome)
{
    m_outcomes[file] = outcome;
    ++m_done;
    if (outcome.written)
        ++m_written;
    if (m_recorded)
        m_recorded(file, outcome);
}

} // namespace monit12
