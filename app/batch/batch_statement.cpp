#include "app/batch/batch_statement.h"

#include "app/batch/summary_amounts.h"
#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "data/posix_data_file.h"
#include "export/export_error.h"
#include "export/output_formats.h"
#include "statement/statement_document.h"
#include "statement/text_metrics.h"
#include "statement/tf_stampa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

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
    outcome.errorPlace = QString::fromStdString(captions.errorPlaceText);
    return outcome;
}

} // namespace

void removeBatchOutput(const QString &outputPath, BatchFormat format)
{
    const QString sheets = QString::fromLatin1(outputFormat(format).sheetPattern);
    const std::string local = localPath(outputPath);
    if (sheets.isEmpty()) {
        ::unlink(local.c_str());
        return;
    }
    // Only the sheets this program writes; the folder's name is used as its bytes.
    const std::string pattern = sheets.arg(QLatin1Char('*')).toStdString();
    if (DIR *dir = ::opendir(local.c_str())) {
        while (const dirent *entry = ::readdir(dir))
            if (::fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) == 0)
                ::unlink((local + '/' + entry->d_name).c_str());
        ::closedir(dir);
    }
    ::rmdir(local.c_str());
}

BatchOutcome renderBatchStatement(
    const TextMetrics &fonts, const Separators &separators, const BatchJob &job, FileGroup &files)
{
    try {
        const QString fileName = QFileInfo(job.inputPath).fileName();
        // An entry that stopped being a regular file since the scan says what it is now; one
        // that has gone is the missing data file.
        const std::string local = localPath(job.inputPath);
        struct stat entry
        {
        };
        if (::lstat(local.c_str(), &entry) == 0) {
            const QString problem = entryProblem(QByteArray::fromStdString(local));
            if (!problem.isEmpty()) {
                removeBatchOutput(job.outputPath, job.format);
                return failedOutcome(problem);
            }
        }
        // A reading that stops is looked at once the form is made, where its place is known.
        TFStampa form(fonts, existingDataFileOpener(localPath(job.inputPath)), separators,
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
