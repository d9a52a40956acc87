// A worker's answer for one file, as it travels to the batch run: one line of tab-separated
// fields (the request's index, written or failed, the error's place, the texts, the amounts),
// with backslash, tab and line feed escaped so that any text stays on its line, exactly.
#pragma once

#include "app/batch/batch_outcome.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <deque>
#include <optional>

namespace monit12 {

struct WorkerAnswer
{
    std::size_t index = 0; // as the request gave it
    BatchOutcome outcome; // written or failed
    bool operator==(const WorkerAnswer &) const = default;
};

// One line ending in "\n". Only workers answer, and a worker either writes a statement or
// fails it: any other status is sent as failed.
QByteArray encodeAnswer(std::size_t index, const BatchOutcome &outcome);
// Empty for a line that is not an answer.
std::optional<WorkerAnswer> decodeAnswer(QByteArrayView line);

// The answer for the oldest of the files a worker holds (sent, not answered, oldest first),
// taken off `held`; empty, `held` unchanged, for a line that is no answer or answers any other
// file: answers come in the order of the requests.
std::optional<WorkerAnswer> takeAnswer(std::deque<std::size_t> &held, QByteArrayView line);

} // namespace monit12
