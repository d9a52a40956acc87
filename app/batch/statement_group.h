// The statements a batch worker has rendered and not yet answered for. Their PDF files wait,
// written but not durable, in one file group; the group is committed (one sync for all of them)
// before any of their outcomes is reported, so that no outcome says "written" for a file a
// power cut could still take.
#pragma once

#include "app/batch/batch_outcome.h"
#include "app/batch/batch_statement.h"
#include "files/file_group.h"

#include <cstddef>
#include <cstdio>
#include <vector>

namespace monit12 {

class StatementGroup
{
public:
    // Where the statement's PDF goes until the group is committed.
    FileGroup &files() { return m_files; }
    // The job of request `index` was rendered with this outcome; `staged` when its file joined
    // files().
    void add(std::size_t index, const BatchJob &job, const BatchOutcome &outcome, bool staged);

    // Commits the files, then writes every outcome in the order added, a file that could not
    // be placed reported as failed. False when the outcomes could not be written.
    bool commitAndAnswer(std::FILE *out);

    std::size_t size() const { return m_waiting.size(); }
    bool empty() const { return m_waiting.empty(); }

private:
    struct Waiting
    {
        std::size_t index;
        BatchJob job;
        BatchOutcome outcome;
        bool staged = false;
    };
    FileGroup m_files;
    std::vector<Waiting> m_waiting;
};

} // namespace monit12
