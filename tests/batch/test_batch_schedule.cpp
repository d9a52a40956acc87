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
    Next, // an idle worker asks; `file` is the file expected, -1 for "finish instead"
    Written, // the worker holding `file` answers with a statement
    Failed, // the worker holding `file` answers with the error `text`
    Ended, // a worker ends holding `file` (-1: idle) as `text` says; `expect` a replacement
    NotStarted, // a worker could not be started for the reason `text`
    Stop, // signal `file` arrives; `expect` that it is the first
};

struct Step
{
    Event event;
    int file = -1;
    const char *text = "";
    bool expect = false;
};

Step next(int file)
{
    return { Event::Next, file };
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
    return { Event::Ended, file, how, replaced };
}
Step notStarted(const char *reason)
{
    return { Event::NotStarted, -1, reason };
}
Step stop(int signal, bool first)
{
    return { Event::Stop, signal, "", first };
}

// What a file's outcome is after finish(): "written", its error text, or "" when not recorded.
constexpr const char *kWritten = "written";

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

struct ScheduleRow
{
    std::string name;
    std::vector<const char *> clashes; // one per file, "" for none
    std::vector<Step> steps;
    std::vector<const char *> outcomes; // after finish(), one per file
    int stoppedBy = 0;
    std::vector<int> recordOrder = {}; // the files in the order they were recorded
};

class BatchScheduleTable : public testing::TestWithParam<ScheduleRow>
{
};

TEST_P(BatchScheduleTable, EventsGiveTheseOutcomes)
{
    const ScheduleRow &row = GetParam();
    std::vector<QString> clashes;
    for (const char *clash : row.clashes)
        clashes.push_back(QString::fromUtf8(clash));
    std::vector<int> order;
    BatchSchedule schedule(
        clashes, [&](std::size_t file, const BatchOutcome &) { order.push_back(int(file)); });

    for (std::size_t i = 0; i < row.steps.size(); ++i) {
        const Step &step = row.steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        const QString text = QString::fromUtf8(step.text);
        const auto file = step.file < 0 ? std::nullopt : std::optional<std::size_t>(step.file);
        switch (step.event) {
        case Event::Next:
            EXPECT_EQ(schedule.nextFile(), file);
            break;
        case Event::Written: {
            BatchOutcome outcome;
            outcome.written = true;
            schedule.answered(*file, outcome);
            break;
        }
        case Event::Failed:
            schedule.answered(*file, failedOutcome(text));
            break;
        case Event::Ended:
            EXPECT_EQ(schedule.workerEnded(file, text), step.expect);
            break;
        case Event::NotStarted:
            schedule.workerNotStarted(text);
            break;
        case Event::Stop:
            EXPECT_EQ(schedule.stop(step.file), step.expect);
            break;
        }
    }
    schedule.finish();

    ASSERT_EQ(schedule.outcomes().size(), row.outcomes.size());
    int written = 0;
    int recorded = 0;
    for (std::size_t i = 0; i < row.outcomes.size(); ++i) {
        const auto &outcome = schedule.outcomes()[i];
        const QString expected = QString::fromUtf8(row.outcomes[i]);
        SCOPED_TRACE("file " + std::to_string(i));
        if (expected.isEmpty()) {
            EXPECT_FALSE(outcome.has_value());
            continue;
        }
        ASSERT_TRUE(outcome.has_value());
        ++recorded;
        if (expected == QLatin1String(kWritten)) {
            EXPECT_TRUE(outcome->written);
            ++written;
        } else {
            EXPECT_FALSE(outcome->written);
            EXPECT_EQ(outcome->error, expected);
        }
    }
    EXPECT_EQ(schedule.done(), recorded);
    EXPECT_EQ(schedule.written(), written);
    EXPECT_EQ(schedule.failed(), recorded - written);
    EXPECT_EQ(schedule.notDone(), int(row.outcomes.size()) - recorded);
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
        { kBadAmount, kWritten } },
    // The clashing file is recorded when passed over, before the file sent in its place.
    { "AClashIsRecordedWithoutBeingSent", { "", kClash, "" },
        { next(0), written(0), next(2), written(2), next(-1) }, { kWritten, kClash, kWritten }, 0,
        { 0, 1, 2 } },
    { "ClashesAtTheEndAreRecordedWhenAWorkerAsks", { "", kClash, kClash },
        { next(0), written(0), next(-1) }, { kWritten, kClash, kClash } },
    { "ADeadWorkerFailsItsFileWithHowItEnded", { "", "" },
        { next(0), ended(0, "segnale 9", true), next(1), written(1), next(-1) },
        { kCrash9, kWritten } },
    { "AWorkerThatEndsWithoutAnsweringFailsItsFile", { "", "" },
        { next(0), ended(0, "", true), next(1), written(1) }, { kNoAnswer, kWritten } },
    { "AnIdleWorkerThatEndsNormallyIsNoCrash", { "", "" },
        { next(0), written(0), next(1), written(1), next(-1), ended(-1, "", false) },
        { kWritten, kWritten } },
    // Nothing is lost with it, but it counts towards the three in a row.
    { "AnIdleWorkerThatCrashesIsReplaced", { "", "" },
        { next(0), written(0), ended(-1, "codice 3", true), next(1), written(1) },
        { kWritten, kWritten } },
    { "NoReplacementWhenNothingIsLeftToSend", { "", "" },
        { next(0), next(1), ended(1, "segnale 9", false), written(0), next(-1) },
        { kWritten, kCrash9 } },
    { "ThreeDeathsInARowFailTheFilesLeft", { "", "", "", "", "" },
        { next(0), ended(0, "segnale 9", true), next(1), ended(1, "segnale 9", true), next(2),
            ended(2, "segnale 11", false) },
        { kCrash9, kCrash9, kCrash11, kCrash11, kCrash11 } },
    { "TheFilesLeftKeepTheirClashes", { "", "", kClash },
        { next(0), ended(0, "segnale 9", true), ended(-1, "segnale 9", true),
            ended(-1, "segnale 11", false) },
        { kCrash9, kCrash11, kClash } },
    { "AnAnswerBreaksTheRowOfDeaths", { "", "", "", "", "" },
        { next(0), ended(0, "segnale 9", true), next(1), ended(1, "segnale 9", true), next(2),
            written(2), next(3), ended(3, "segnale 9", true), next(4), written(4) },
        { kCrash9, kCrash9, kWritten, kCrash9, kWritten } },
    { "NoWorkerStartedFailsEveryFileButTheClashes", { "", kClash, "" },
        { notStarted("Resource temporarily unavailable") }, { kNotStarted, kClash, kNotStarted } },
    { "AStopBeginsNoNewFileAndFinishesTheFilesBegun", { "", "", "", "" },
        { next(0), next(1), stop(2, true), next(-1), written(1), written(0), next(-1) },
        { kWritten, kWritten, "", "" }, 2 },
    { "TheFirstSignalIsTheOneKept", { "", "" },
        { next(0), stop(15, true), stop(2, false), written(0) }, { kWritten, "" }, 15 },
    { "AfterAStopClashesStayUnrecorded", { "", kClash, "" },
        { next(0), stop(1, true), written(0), next(-1) }, { kWritten, "", "" }, 1 },
    { "AWorkerThatDiesAfterAStopIsNotReplaced", { "", "", "" },
        { next(0), next(1), stop(15, true), ended(0, "segnale 9", false), written(1) },
        { kCrash9, kWritten, "" }, 15 },
    { "NoFilesNothingToDo", {}, { next(-1) }, {} },
};

INSTANTIATE_TEST_SUITE_P(
    Rows, BatchScheduleTable, testing::ValuesIn(kScheduleRows), test::rowName<ScheduleRow>);

} // namespace
} // namespace monit12
