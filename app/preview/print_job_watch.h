// Following a print job after Qt has handed it to the print system: Qt reports nothing of what
// the print system does with it, so the queue is asked through the print system's own library.
#pragma once

#include <QString>

namespace monit12 {

struct PrintJobOutcome
{
    enum class State {
        Accepted, // queued, printing or printed
        Held, // waiting in the queue: the printer is stopped or the job is held
        Refused, // no job was made, or the print system ended it unprinted
    };
    State state = State::Accepted;
    QString reason; // why it was refused, in the print system's words
};

class PrintJobWatch
{
public:
    // Notes the newest job of `printer` ("queue" or "queue/instance") before the print.
    explicit PrintJobWatch(const QString &printer);

    // Right after the hand-over: what became of the job, waiting at most a few seconds for it
    // to leave the "pending" state unless the printer is stopped.
    PrintJobOutcome follow() const;

private:
    QByteArray m_queue;
    int m_newestBefore = 0;
};

} // namespace monit12
