// The batch's schedule driven by sequences of worker events, without processes.
#include "app/batch/batch_schedule.h"

#include "tests/data/table_rows.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace monit12 {
namespace {

using test::PrintTo;

enum class Event {
    Next, // a worker holding `held` files asks; `file` is the file expected, -1 for none, then
          // `expect` whether it is to finish (else to wait)
    Written, // the worker holding `file` answers with a statement
    Failed, // the worker holding `file` answers with the error `text`
    Ended, // a worker ends holding `held` as `text` says; `expect` a replacement
    NotStarted, // a worker could not be started for the reason `text`
    NotSent, // the file given by Next could not be sent, for the reason `text`
    Stop, // signal `file` arrives; `expect` that it is the first
};

struct Step
{
    Event event;
    int file = -1;
    const char *text = "";
    bool expect = false;
    std::vector<int> held = {};
};

// An idle worker asks: the file expected, or -1 for "finish instead".
Step next(int file)
{
    return { Event::Next, file, "", file < 0, {} };
}
// A worker holding `count` files asks: the file expected, or -1 and whether it is to finish.
Step nextHolding(int count, int file, bool finishing = false)
{
    return { Event::Next, file, "", finishing, std::vector<int>(std::size_t(count), 0) };
}
Step written(int file)
{
    return { Event::Written, file };
}
Step failed(int file, const char *text)
{
    return { Event::Failed, file, text };
}
Step ended(int file, const char *how, bool replaced)
{
    return { Event::Ended, -1, how, replaced,
        file < 0 ? std::vector<int>() : std::vector { file } };
}
Step endedHolding(std::vector<int> held, const char *how, bool replaced)
{
    return { Event::Ended, -1, how, replaced, std::move(held) };
}
Step notStarted(const char *reason)
{
    return { Event::NotStarted, -1, reason };
}
Step notSent(int file, const char *reason)
{
    return { Event::NotSent, file, reason };
}
Step stop(int signal, bool first)
{
    return { Event::Stop, signal, "", first };
}

// What a file's outcome is after finish(): its status and, unless written, its text.
struct Expected
{
    OutcomeStatus status;
    const char *text = "";
};

constexpr Expected kWritten { OutcomeStatus::Written };
Expected error(const char *text)
{
    return { OutcomeStatus::Failed, text };
}
Expected notAttempted(const char *text)
{
    return { OutcomeStatus::NotAttempted, text };
}
Expected interrupted(const char *text)
{
    return { OutcomeStatus::Interrupted, text };
}

const char *const kCrash9
    = "Il processo che scriveva il prospetto è terminato in modo anomalo (segnale 9).";
const char *const kCrash11
    = "Il processo che scriveva il prospetto è terminato in modo anomalo (segnale 11).";
const char *const kNoAnswer
    = "Il processo che scriveva il prospetto è terminato in modo anomalo (senza risposta).";
const char *const kCode3
    = "Il processo che scriveva il prospetto è terminato in modo anomalo (codice 3).";
const char *const kClash = "Il prospetto andrebbe in a.pdf, che è già quello di a.TXT.";
const char *const kNotStarted
    = "Impossibile avviare il processo che scrive i prospetti: Resource temporarily unavailable.";
const char *const kBadAmount = "'x' is not a valid floating point value.";
const char *const kNoOutputFolder = "Impossibile creare la cartella /out/A.";
const char *const kNotAttempted11 = "Non tentato: i processi che scrivono i prospetti sono "
                                    "terminati in modo anomalo (segnale 11).";
const char *const kNotAttemptedNoStart
    = "Non tentato: impossibile avviare il processo che scrive i prospetti: Resource "
      "temporarily unavailable.";
const char *const kStopped1 = "Non elaborato: il batch è stato fermato (segnale 1).";
const char *const kStopped2 = "Non elaborato: il batch è stato fermato (segnale 2).";
const char *const kStopped15 = "Non elaborato: il batch è stato fermato (segnale 15).";

struct ScheduleRow
{
    std::string name;
    std::vector<const char *> refusals; // one per file, "" for none
    std::vector<Step> steps;
    std::vector<Expected> outcomes; // after finish(), one per file
    int stoppedBy = 0;
    std::vector<int> recordOrder = {}; // the files in the order they were recorded
};

class BatchScheduleTable : public testing::TestWithParam<ScheduleRow>
{
};

TEST_P(BatchScheduleTable, EventsGiveTheseOutcomes)
{
    const ScheduleRow &row = GetParam();
    std::vector<QString> refusals;
    for (const char *refusal : row.refusals)
        refusals.push_back(QString::fromUtf8(refusal));
    std::vector<int> order;
    BatchSchedule schedule(
        refusals, [&](std::size_t file, const BatchOutcome &) { order.push_back(int(file)); });

    for (std::size_t i = 0; i < row.steps.size(); ++i) {
        const Step &step = row.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        const QString text = QString::fromUtf8(step.text);
        const auto file = step.file < 0 ? std::nullopt : std::optional<std::size_t>(step.file);
        switch (step.event) {
        case Event::Next:
            EXPECT_EQ(schedule.nextFile(step.held.size()), file);
            if (!file) {
                EXPECT_EQ(schedule.finishing(), step.expect);
            }
            break;
        case Event::Written: {
            BatchOutcome outcome;
            outcome.status = OutcomeStatus::Written;
            schedule.answered(*file, outcome);
            break;
        }
        case Event::Failed:
            schedule.answered(*file, failedOutcome(text));
            break;
        case Event::Ended:
            EXPECT_EQ(
                schedule.workerEnded({ step.held.begin(), step.held.end() }, text), step.expect);
            break;
        case Event::NotStarted:
            schedule.workerNotStarted(text);
            break;
        case Event::NotSent:
            schedule.notSent(*file, text);
            break;
        case Event::Stop:
            EXPECT_EQ(schedule.stop(step.file), step.expect);
            break;
        }
    }
    schedule.finish();

    ASSERT_EQ(std::size_t(schedule.fileCount()), row.outcomes.size());
    int written = 0;
    int failed = 0;
    int notAttemptedCount = 0;
    for (std::size_t i = 0; i < row.outcomes.size(); ++i) {
        const auto outcome = schedule.outcome(i);
        const Expected &expected = row.outcomes[i];
        SCOPED_TRACE("file " + std::to_string(i));
        // After finish() every file has its outcome: nothing is left out of the summary.
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->status, expected.status);
        EXPECT_EQ(outcome->error, QString::fromUtf8(expected.text));
        written += expected.status == OutcomeStatus::Written;
        failed += expected.status == OutcomeStatus::Failed;
        notAttemptedCount += expected.status == OutcomeStatus::NotAttempted;
    }
    EXPECT_EQ(schedule.done(), written + failed);
    EXPECT_EQ(schedule.written(), written);
    EXPECT_EQ(schedule.failed(), failed);
    EXPECT_EQ(schedule.notAttempted(), notAttemptedCount);
    EXPECT_EQ(schedule.notDone(), int(row.outcomes.size()) - written - failed);
    EXPECT_EQ(schedule.stoppedBy(), row.stoppedBy);
    if (!row.recordOrder.empty()) {
        EXPECT_EQ(order, row.recordOrder);
    }
}

const ScheduleRow kScheduleRows[] = {
    { "EveryFileWrittenInNameOrder", { "", "", "" },
        { next(0), next(1), written(1), next(2), written(0), written(2), next(-1) },
        { kWritten, kWritten, kWritten }, 0, { 1, 0, 2 } },
    { "AFailedAnswerFailsOnlyItsFile", { "", "" },
        { next(0), failed(0, kBadAmount), next(1), written(1), next(-1) },
        { error(kBadAmount), kWritten } },
    // The refused file is recorded when passed over, before the file sent in its place.
    { "ARefusalIsRecordedWithoutBeingSent", { "", kClash, "" },
        { next(0), written(0), next(2), written(2), next(-1) },
        { kWritten, error(kClash), kWritten }, 0, { 0, 1, 2 } },
    { "RefusalsAtTheEndAreRecordedWhenAWorkerAsks", { "", kClash, kClash },
        { next(0), written(0), next(-1) }, { kWritten, error(kClash), error(kClash) } },
    // A file that cannot be sent is an error of its own, not a worker's death.
    { "AFileNotSentFailsAndTheWorkerTakesTheNext", { "", "" },
        { next(0), notSent(0, kNoOutputFolder), next(1), written(1), next(-1) },
        { error(kNoOutputFolder), kWritten } },
    { "ADeadWorkerFailsItsFileWithHowItEnded", { "", "" },
        { next(0), ended(0, "segnale 9", true), next(1), written(1), next(-1) },
        { error(kCrash9), kWritten } },
    { "AWorkerThatEndsWithoutAnsweringFailsItsFile", { "", "" },
        { next(0), ended(0, "", true), next(1), written(1) }, { error(kNoAnswer), kWritten } },
    { "AnIdleWorkerThatEndsNormallyIsNoCrash", { "", "" },
        { next(0), written(0), next(1), written(1), next(-1), ended(-1, "", false) },
        { kWritten, kWritten } },
    // Nothing is lost with it, but it counts towards the three in a row.
    { "AnIdleWorkerThatCrashesIsReplaced", { "", "" },
        { next(0), written(0), ended(-1, "codice 3", true), next(1), written(1) },
        { kWritten, kWritten } },
    { "NoReplacementWhenNothingIsLeftToSend", { "", "" },
        { next(0), next(1), ended(1, "segnale 9", false), written(0), next(-1) },
        { kWritten, error(kCrash9) } },
    // Only the files the dead workers held crashed; the others were never tried.
    { "ThreeDeathsInARowLeaveTheRestNotAttempted", { "", "", "", "", "" },
        { next(0), ended(0, "segnale 9", true), next(1), ended(1, "segnale 9", true), next(2),
            ended(2, "segnale 11", false) },
        { error(kCrash9), error(kCrash9), error(kCrash11), notAttempted(kNotAttempted11),
            notAttempted(kNotAttempted11) } },
    { "TheFilesLeftKeepTheirRefusals", { "", "", kClash },
        { next(0), ended(0, "segnale 9", true), ended(-1, "segnale 9", true),
            ended(-1, "segnale 11", false) },
        { error(kCrash9), notAttempted(kNotAttempted11), error(kClash) } },
    { "AnAnswerBreaksTheRowOfDeaths", { "", "", "", "", "" },
        { next(0), ended(0, "segnale 9", true), next(1), ended(1, "segnale 9", true), next(2),
            written(2), next(3), ended(3, "segnale 9", true), next(4), written(4) },
        { error(kCrash9), error(kCrash9), kWritten, error(kCrash9), kWritten } },
    { "NoWorkerStartedLeavesEveryFileNotAttemptedButTheRefusals", { "", kClash, "" },
        { notStarted("Resource temporarily unavailable") },
        { notAttempted(kNotAttemptedNoStart), error(kClash), notAttempted(kNotAttemptedNoStart) } },
    { "AStopBeginsNoNewFileAndFinishesTheFilesBegun", { "", "", "", "" },
        { next(0), next(1), stop(2, true), next(-1), written(1), written(0), next(-1) },
        { kWritten, kWritten, interrupted(kStopped2), interrupted(kStopped2) }, 2 },
    { "TheFirstSignalIsTheOneKept", { "", "" },
        { next(0), stop(15, true), stop(2, false), written(0) },
        { kWritten, interrupted(kStopped15) }, 15 },
    { "AfterAStopRefusalsAreInterruptedToo", { "", kClash, "" },
        { next(0), stop(1, true), written(0), next(-1) },
        { kWritten, interrupted(kStopped1), interrupted(kStopped1) }, 1 },
    { "AWorkerThatDiesAfterAStopIsNotReplaced", { "", "", "" },
        { next(0), next(1), stop(15, true), ended(0, "segnale 9", false), written(1) },
        { error(kCrash9), kWritten, interrupted(kStopped15) }, 15 },
    { "NoFilesNothingToDo", {}, { next(-1) }, {} },
    // A worker holding several files answers them in order.
    { "AWorkerHoldingSeveralFilesAnswersThemInOrder", { "", kClash, "", "" },
        { next(0), nextHolding(1, 2), nextHolding(2, 3), nextHolding(3, -1, true), written(0),
            failed(2, kBadAmount), written(3) },
        { kWritten, error(kClash), error(kBadAmount), kWritten }, 0, { 1, 0, 2, 3 } },
    // Which of the three killed it is unknown: none is blamed, they go back one by one (a file
    // sent back waits for a worker holding nothing) and the one that kills again is blamed.
    { "ADeathHoldingSeveralSendsThemBackOneByOne", { "", "", "", "", "" },
        { next(0), nextHolding(1, 1), nextHolding(2, 2),
            endedHolding({ 0, 1, 2 }, "segnale 9", true), next(0), nextHolding(1, -1, false),
            written(0), next(1), ended(1, "segnale 11", true), next(2), nextHolding(1, 3),
            written(2), written(3), next(4), written(4), next(-1) },
        { kWritten, error(kCrash11), kWritten, kWritten, kWritten }, 0, { 0, 1, 2, 3, 4 } },
    { "ThreeDeathsInARowWithSeveralHeldLeaveTheRestNotAttempted", { "", "", "" },
        { next(0), nextHolding(1, 1), nextHolding(2, 2),
            endedHolding({ 0, 1, 2 }, "segnale 9", true), next(0), ended(0, "segnale 9", true),
            next(1), ended(1, "segnale 11", false) },
        { error(kCrash9), error(kCrash11), notAttempted(kNotAttempted11) } },
    { "AStopWithSeveralHeldFinishesThemAll", { "", "", "", "" },
        { next(0), nextHolding(1, 1), nextHolding(2, 2), stop(15, true), nextHolding(3, -1, true),
            written(0), written(1), written(2), next(-1) },
        { kWritten, kWritten, kWritten, interrupted(kStopped15) }, 15 },
    // Sent but never answered, and not sent again after the stop.
    { "ADeathHoldingSeveralAfterAStopLeavesThemInterrupted", { "", "", "" },
        { next(0), nextHolding(1, 1), stop(2, true), endedHolding({ 0, 1 }, "segnale 9", false) },
        { interrupted(kStopped2), interrupted(kStopped2), interrupted(kStopped2) }, 2 },
};

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchScheduleTable, testing::ValuesIn(kScheduleRows), test::rowName<ScheduleRow>);

} // namespace
} // namespace monit12
