// One data file of a batch, read, filled and written as the --pdf and --png runs do it.
#pragma once

#include "app/batch/batch_inputs.h"
#include "app/batch/batch_outcome.h"
#include "data/separators.h"

#include <QString>

namespace monit12 {

class FileGroup;
class TextMetrics;

struct BatchJob
{
    QString inputPath;
    QString outputPath;
    BatchFormat format = BatchFormat::Pdf;
    int dpi = 150; // PNG sheets only
};

// A file that cannot be read gets no statement: whatever an earlier run left at the output
// place is removed, so that no file there passes for this run's statement. A PDF joins `files`
// and has its final name only once they are committed; PNG sheets are written at once.
BatchOutcome renderBatchStatement(
    const TextMetrics &fonts, const Separators &separators, const BatchJob &job, FileGroup &files);

// Removes the PDF, or the PNG sheets and their folder if that leaves it empty.
void removeBatchOutput(const QString &outputPath, BatchFormat format);

} // namespace monit12
