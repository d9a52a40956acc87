// Following a print job after Qt has handed it to the print system: Qt reports nothing of what
// the print system does with it, so the queue is asked through the print system's own library,
// on a connection of its own that waits at most a second for any answer: a print system that
// stalls never holds the window for longer than the follow-up's few seconds.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace monit12 {

struct PrintJobOutcome
{
    enum class State {
        Accepted, // queued, printing or printed; or the print system stopped answering after it
                  // took the job
        Held, // waiting in the queue: the printer is stopped or the job is held
        Refused, // no job was made, or the print system ended it unprinted
    };
    State state = State::Accepted;
    QString reason; // why it was refused, in the print system's words
};

class SchedulerConnection;

class PrintJobWatch
{
public:
    // Notes the newest job of `printer` ("queue" or "queue/instance") before the print.
    explicit PrintJobWatch(const QString &printer);
    ~PrintJobWatch();

    // False when the print system answers that it has no such queue (it was removed while the
    // program ran); true when the queue is there or the print system does not answer.
    bool queueExists() const { return m_queueExists; }

    // Right after the hand-over, before any other request: the refusal when the print system
    // did not take the job at all.
    static std::optional<PrintJobOutcome> handOverRefusal();

    // After a hand-over that was not refused: what became of the job, waiting at most a few
    // seconds for it to leave the "pending" state unless the printer is stopped.
    PrintJobOutcome follow() const;

private:
    QByteArray m_queue;
    std::unique_ptr<SchedulerConnection> m_scheduler;
    bool m_queueExists = true;
    // The jobs before the print could not be listed: the new one cannot be told apart.
    bool m_blind = false;
    int m_newestBefore = 0;
};

} // namespace monit12
