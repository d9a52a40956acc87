/*
 * Builds and writes the batch's summaries. batchRunSummary() fixes the columns and gives writers a
 * row function. That function asks the caller's rowAt for one row at a time, adds the signer and
 * turns the row into UTF-8 cell texts. writeSummaries() renders every summary format of the
 * outputs table into one FileGroup. It removes the earlier summaries only once all are rendered,
 * then commits, and if the commit is partial it unlinks the ones that were named. Failures become
 * RunError with exit status 2.
 */
#include "app/batch/batch_summary.h"

#include "app/batch/earlier_summaries.h"
#include "app/batch/summary_writers.h"
#include "app/common/run_error.h"
#include "encoding/utf8.h"
#include "export/export_error.h"
#include "export/output_formats.h"
#include "files/atomic_file.h"
#include "files/file_group.h"
#include "files/file_steps.h"

#include <QDir>

#include <algorithm>
#include <unistd.h>

namespace monit12 {

namespace {

std::string utf8Of(const QString &text)
{
    // QString's UTF-16 units are passed as char16_t, with the length counted in units.
    return utf8FromUtf16(
        { reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()) });
}

QString summaryPath(const QString &outDir, const OutputFormat &format)
{
    return QDir(outDir).filePath(QString::fromLatin1(format.summaryName));
}

[[noreturn]] void throwSummaryError(const QString &path, const std::string &reason)
{
    throw RunError(writeErrorText(path, QString::fromLocal8Bit(reason.c_str())), 2);
}

} // namespace

void provideSummaryWriters()
{
    provideSummaryWriter(OutputKind::SummaryCsv, summaryCsvBytes);
    provideSummaryWriter(OutputKind::SummaryJson, summaryJsonBytes);
    provideSummaryWriter(OutputKind::SummaryXlsx, summaryXlsxBytes);
}

RunSummary batchRunSummary(std::size_t rowCount, SummaryRowAt rowAt, const QString &signer)
{
    // The signer's column appears only when a signer is given.
    const std::vector<SummaryColumn> &columns = summaryColumns(!signer.isEmpty());
    RunSummary summary;
    for (const SummaryColumn &column : columns)
        summary.columns.push_back({ utf8Of(column.name), column.kind });
    summary.rowCount = rowCount;
    summary.row = [rowAt = std::move(rowAt), signer, &columns](std::size_t index) {
        SummaryRow row = rowAt(index);
        row.signer = signer;
        const SummaryCells cells { row, row.outcome.amountTexts() };
        std::vector<SummaryCell> texts;
        for (const SummaryColumn &column : columns)
            texts.push_back({ utf8Of(column.cell(cells, column.amount)),
                column.flagged && column.flagged(cells) });
        return texts;
    };
    return summary;
}

void writeSummaries(const QString &outDir, const RunSummary &summary)
{
    FileGroup group;
    std::vector<QString> paths;
    for (const OutputFormat &format : outputFormats()) {
        if (!format.summary())
            continue;
        const QString path = summaryPath(outDir, format);
        // A summary format whose writer is not installed fails the run instead of being skipped.
        if (!format.writeSummary)
            throwSummaryError(path, "no writer");
        try {
            group.add(localPath(path),
                finishedBytes(format, format.writeSummary(summary, localPath(path))));
        } catch (const AtomicFileError &error) {
            throwSummaryError(path, error.what());
        } catch (const ExportError &error) {
            throw RunError(QString::fromUtf8(error.what()), 2);
        }
        paths.push_back(path);
    }
    // Every summary is written (a full disk shows here): the earlier ones make way for them.
    removeSummaries(outDir);
    // The errors are read as one entry per path, in the order the files were added, with an empty
    // entry for success.
    const std::vector<std::string> errors = group.commit();
    const auto failed = std::find_if(
        errors.begin(), errors.end(), [](const std::string &error) { return !error.empty(); });
    if (failed == errors.end())
        return;
    // One missing takes the others back: the summaries are one result.
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (errors[i].empty())
            ::unlink(localPath(paths[i]).c_str());
    // The folder is synced so that the removals are on disk before the error is reported.
    syncFolder(localPath(outDir));
    // The error names the first summary that could not be put in place, with its reason.
    throwSummaryError(paths[std::size_t(failed - errors.begin())], *failed);
}

} // namespace monit12
