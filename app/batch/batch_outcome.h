// What became of one data file of a batch: the statement's texts and amounts, or the error text
// that the error box would show, or why the file was not done at all. The batch run keeps one
// for every file until the summaries are written, so it stays small: the amounts are one text.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace monit12 {

enum class OutcomeStatus {
    Written, // the statement is written
    Failed, // the file was read (or refused) and gets no statement: `error` says why
    NotAttempted, // never sent, because the worker processes kept dying or never started
    Interrupted, // never sent, because the batch was stopped by a signal
};

struct BatchOutcome
{
    OutcomeStatus status = OutcomeStatus::Failed;
    // Texts of the filled statement, as printed.
    QString municipality;
    QString year;
    QString verdict;
    // Every amount of the statement as printed (rounded to cents) with a full stop and no
    // grouping, in the order of summary_amounts.h, separated by single spaces; empty unless
    // written.
    std::string amounts;
    QString error; // why nothing was written
    // Where in the data file the reading stopped: the line, and the first and last positions
    // (characters, from 1) of the field; 0 where the error is not tied to one.
    int errorLine = 0;
    int errorFirst = 0;
    int errorLast = 0;
    // Those said for the user: "riga 3, posizioni 10-23", or the lines the file lacks.
    QString errorPlace;

    bool written() const { return status == OutcomeStatus::Written; }
    // The amounts one by one; empty unless written.
    std::vector<std::string_view> amountTexts() const;
    bool operator==(const BatchOutcome &) const = default;
};

BatchOutcome failedOutcome(const QString &error);
BatchOutcome notDoneOutcome(OutcomeStatus status, const QString &reason);

} // namespace monit12
