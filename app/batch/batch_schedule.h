// The batch's rules, apart from its processes: which data file goes to an idle worker next, what
// became of each file, when a worker that died is replaced, and what a stop leaves undone.
//
// Files refused beforehand (a name clash, not a regular file, ...) are recorded as failed without
// being sent. A worker may hold several files at once and answers them in order. A worker that
// dies holding one file fails that file with a crash text; one that dies holding several cannot
// say which of them it was rendering, so none is blamed: they go back to be sent again, each on
// its own to a worker holding nothing, so that a file that kills a worker again is the one
// blamed. A dead worker is replaced unless three have died in a row (an answer breaks the row).
// Once no worker is left, the files never sent (or sent back) are recorded as not attempted,
// with the last worker error. After a stop no new file is sent; the files sent are finished and
// the rest are recorded as interrupted. Files not attempted or interrupted are not done: they
// count neither as statements nor as errors.
#pragma once

#include "app/batch/batch_outcome.h"

#include <QString>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace monit12 {

class BatchSchedule
{
public:
    using RecordedCall = std::function<void(std::size_t file, const BatchOutcome &outcome)>;

    // Told of every file done (written or failed) as it is recorded, with the file's index.
    // One entry per data file in name order: empty, or the error text it gets without being sent.
    BatchSchedule(std::vector<QString> refusals, RecordedCall recorded);

    // The file to send next to a worker already holding `held` files, refused files on the way
    // recorded; empty when there is none for that worker now: it is to finish when finishing()
    // says so, else to wait (a file sent back goes only to a worker holding nothing).
    std::optional<std::size_t> nextFile(std::size_t held = 0);
    // Nothing is left to send: stopped, or every file sent or recorded.
    bool finishing() const;
    // The worker holding `file` answered with its outcome.
    void answered(std::size_t file, const BatchOutcome &outcome);
    // The file given by nextFile() could not be sent (its output folder cannot be made).
    void notSent(std::size_t file, const QString &error);
    // A worker could not be started; `reason` is the system's text.
    void workerNotStarted(const QString &reason);
    // A worker ended holding `held` (sent, not answered; empty when idle); `how` is empty for a
    // normal end, else "segnale 9", "codice 3" and the like. True when a replacement is to be
    // started.
    bool workerEnded(const std::vector<std::size_t> &held, const QString &how);
    // True for the first stop only; the first signal is the one kept.
    bool stop(int signal);
    // No worker is left: the files never sent are recorded as not attempted, or as interrupted
    // when stopped.
    void finish();

    int stoppedBy() const { return m_stoppedBy; }
    // What became of `file`; none until it is recorded.
    const std::optional<BatchOutcome> &outcome(std::size_t file) const;
    int fileCount() const { return int(m_refusals.size()); }
    int done() const { return m_done; }
    int written() const { return m_written; }
    int failed() const { return m_done - m_written; }
    int notDone() const { return fileCount() - m_done; }
    int notAttempted() const { return m_notAttempted; }

private:
    void record(std::size_t file, const BatchOutcome &outcome);

    std::vector<QString> m_refusals;
    RecordedCall m_recorded;
    // Kept until the summaries are written at the end; the amounts are one text (batch_outcome.h),
    // so a file costs a few hundred bytes.
    std::vector<std::optional<BatchOutcome>> m_outcomes;
    QString m_workerError; // why the files not sent are not attempted
    std::size_t m_next = 0; // the first file not yet sent nor passed over
    std::deque<std::size_t> m_sentBack; // held by workers that died, to be sent again one by one
    int m_done = 0;
    int m_written = 0;
    int m_notAttempted = 0;
    int m_crashesInARow = 0;
    int m_stoppedBy = 0;
};

} // namespace monit12
