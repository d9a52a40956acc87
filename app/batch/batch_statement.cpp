#include "app/batch/batch_statement.h"

#include "app/batch/reading_error_place.h"
#include "app/batch/summary_amounts.h"
#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "statement/font_book.h"
#include "statement/statement_document.h"
#include "statement/statement_export.h"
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
    outcome.municipality = captions.municipality;
    outcome.year = captions.year;
    outcome.verdict = captions.verdict;
    outcome.amounts = summaryAmounts(form.data());
    return outcome;
}

} // namespace

void removeBatchOutput(const QString &outputPath, BatchFormat format)
{
    if (format == BatchFormat::Pdf) {
        QFile::remove(outputPath);
        return;
    }
    // Only the sheets this program writes.
    QDir dir(outputPath);
    for (const QString &sheet : dir.entryList({ QStringLiteral("page-*.png") }, QDir::Files))
        dir.remove(sheet);
    QDir().rmdir(outputPath);
}

BatchOutcome renderBatchStatement(
    const FontBook &fonts, const Separators &separators, const BatchJob &job)
{
    try {
        const QString fileName = QFileInfo(job.inputPath).fileName();
        TFStampa form(fonts, job.inputPath, separators,
            { [&] { throw RunError(missingFileMessage(fileName)); },
                [](const QString &text) { throw RunError(errorBoxText(text)); } });
        const LaidOutDocument document = layOutStatement(form, fonts);
        if (job.format == BatchFormat::Pdf)
            writeStatementPdf(document, form.captions(), job.outputPath);
        else
            writeStatementPngs(document, job.outputPath, job.dpi);
        return figuresOf(form);
    } catch (const std::exception &error) {
        removeBatchOutput(job.outputPath, job.format);
        BatchOutcome outcome = failedOutcome(userText(error));
        placeReadingError(outcome, job.inputPath, separators);
        return outcome;
    }
}

} // namespace monit12
