/*
 * Splits an outcome's space-separated amounts into separate texts, and builds outcomes with no
 * statement, which start as Failed and carry the given text as their error.
 */
#include "app/batch/batch_outcome.h"

namespace monit12 {

std::vector<std::string_view> BatchOutcome::amountTexts() const
{
    std::vector<std::string_view> texts;
    std::string_view rest = amounts;
    while (!rest.empty()) {
        const std::size_t end = rest.find(' ');
        texts.push_back(rest.substr(0, end));
        // With no space left, the last amount has been taken and the loop ends. The views point
        // into `amounts`, so the outcome must outlive them.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return texts;
}

BatchOutcome failedOutcome(const QString &error)
{
    BatchOutcome outcome;
    outcome.error = error;
    return outcome;
}

BatchOutcome notDoneOutcome(OutcomeStatus status, const QString &reason)
{
    BatchOutcome outcome = failedOutcome(reason);
    outcome.status = status;
    return outcome;
}

} // namespace monit12
