#include "app/batch/reading_error_place.h"

#include "data/data_file_check.h"
#include "data/posix_data_file.h"

#include <QFile>

namespace monit12 {

void placeReadingError(
    BatchOutcome &outcome, const QString &inputPath, const Separators &separators)
{
    const DataFileCheck check = checkDataFile(
        QFile::encodeName(inputPath).toStdString(), decimalSeparatorByte(separators));
    // The reading stops at the first problem in file order, the one the error text names.
    if (check.reading.complete() || check.problems.empty() || check.problems.front().line <= 0)
        return;
    const DataProblem &problem = check.problems.front();
    outcome.errorLine = problem.line;
    outcome.errorFirst = int(problem.first);
    outcome.errorLast = int(problem.last);
}

} // namespace monit12
