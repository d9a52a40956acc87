/*
 * Holds rendered statements until one commit of their file group makes the staged PDFs durable,
 * then writes all their answers at once in the order added.
 */
#include "app/batch/statement_group.h"

#include "app/batch/worker_answer.h"
#include "export/statement_export.h"

namespace monit12 {

void StatementGroup::add(
    std::size_t index, const BatchJob &job, const BatchOutcome &outcome, bool staged)
{
    m_waiting.push_back({ index, job, outcome, staged });
}

bool StatementGroup::commitAndAnswer(std::FILE *out)
{
    // commit() gives one error text per staged file, in order, so `next` advances only for staged
    // entries.
    const std::vector<std::string> errors = m_files.commit();
    std::size_t next = 0;
    QByteArray answers;
    for (Waiting &waiting : m_waiting) {
        if (waiting.staged) {
            const std::string &error = errors.at(next++);
            if (!error.empty()) {
                // A file that could not be placed is removed, and its outcome is replaced by a
                // write failure before the answer goes out.
                removeBatchOutput(waiting.job.outputPath, waiting.job.format);
                waiting.outcome = failedOutcome(
                    writeErrorText(waiting.job.outputPath, QString::fromLocal8Bit(error.c_str())));
            }
        }
        answers += encodeAnswer(waiting.index, waiting.outcome);
    }
    m_waiting.clear();
    // The answers go in one write and are then flushed, so the batch run sees them only after the
    // commit.
    return std::fwrite(answers.constData(), 1, std::size_t(answers.size()), out)
        == std::size_t(answers.size())
        && std::fflush(out) == 0;
}

} // namespace monit12
