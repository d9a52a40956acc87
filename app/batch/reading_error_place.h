// Where the reading of a data file stopped, for the summary row of a file that failed: the
// line and the positions of the field, found by the same check that --check runs.
#pragma once

#include "app/batch/batch_outcome.h"
#include "data/separators.h"

#include <QString>

namespace monit12 {

// Sets the outcome's line and positions from the first problem of the file, when that problem
// has a place (a file that cannot be opened has none); leaves them as they are otherwise.
void placeReadingError(
    BatchOutcome &outcome, const QString &inputPath, const Separators &separators);

} // namespace monit12
