#include "app/batch/batch_statement.h"

#include "app/batch/summary_amounts.h"
#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "data/posix_data_file.h"
#include "export/output_formats.h"
#include "statement/statement_document.h"
#include "statement/text_metrics.h"
#include "statement/tf_stampa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace monit12 {

namespace {

BatchOutcome figuresOf(const TFStampa &form)
{
    const StatementCaptions &captions = form.captions();
    BatchOutcome outcome;
    outcome.status = OutcomeStatus::Written;
    outcome.municipality = QString::fromStdU16String(captions.municipality);
    outcome.year = QString::fromStdU16String(captions.year);
    outcome.verdict = QString::fromStdU16String(captions.verdict);
    outcome.amounts = summaryAmounts(form.data());
    return outcome;
}

// A reading that stopped: the error box's text and where in the file the reading stopped.
BatchOutcome failedReading(const StatementCaptions &captions)
{
    BatchOutcome outcome = failedOutcome(errorBoxText(QString::fromStdU16String(captions.error)));
    outcome.errorLine = captions.errorPlace.line;
    outcome.errorFirst = int(captions.errorPlace.first);
    outcome.errorLast = int(captions.errorPlace.last);
    return outcome;
}

} // namespace

void removeBatchOutput(const QString &outputPath, BatchFormat format)
{
    const QString sheets = QString::fromLatin1(outputFormat(format).sheetPattern);
    if (sheets.isEmpty()) {
        QFile::remove(outputPath);
        return;
    }
    // Only the sheets this program writes.
    QDir dir(outputPath);
    for (const QString &sheet : dir.entryList({ sheets.arg(QLatin1Char('*')) }, QDir::Files))
        dir.remove(sheet);
    QDir().rmdir(outputPath);
}

BatchOutcome renderBatchStatement(
    const TextMetrics &fonts, const Separators &separators, const BatchJob &job, FileGroup &files)
{
    try {
        const QString fileName = QFileInfo(job.inputPath).fileName();
        // A reading that stops is looked at once the form is made, where its place is known.
        TFStampa form(fonts, existingDataFileOpener(job.inputPath.toStdString()), separators,
            { [&] { throw RunError(missingFileMessage(fileName)); }, {} });
        if (!form.complete()) {
            removeBatchOutput(job.outputPath, job.format);
            return failedReading(form.captions());
        }
        const LaidOutDocument document = layOutStatement(form, fonts);
        writeOutput(job.format, document, form.captions(), { job.outputPath, job.dpi, &files });
        return figuresOf(form);
    } catch (const std::exception &error) {
        removeBatchOutput(job.outputPath, job.format);
        return failedOutcome(userText(error));
    }
}

} // namespace monit12
