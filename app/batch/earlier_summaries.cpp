/*
 * Deletes the summary file of every summary format from the output folder and syncs the folder.
 * EarlierSummaries makes this happen at most once per object, before the first change.
 */
#include "app/batch/earlier_summaries.h"

#include "app/common/run_error.h"
#include "export/export_error.h"
#include "export/output_formats.h"
#include "files/file_steps.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace monit12 {

void removeSummaries(const QString &outDir)
{
    bool removed = false;
    for (const OutputFormat &format : outputFormats()) {
        if (!format.summary())
            continue;
        const QString path = QDir(outDir).filePath(QString::fromLatin1(format.summaryName));
        // ENOENT means no summary of that format was there; any other failure except EISDIR stops
        // the run.
        if (::unlink(localPath(path).c_str()) == 0)
            removed = true;
        else if (errno != ENOENT && errno != EISDIR)
            throw RunError(QStringLiteral("Impossibile rimuovere %1: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno))),
                2);
    }
    if (!removed)
        return;
    // The folder is synced only when something was removed, making the removal durable before any
    // statement changes.
    if (const int error = syncFolder(localPath(outDir)))
        throw RunError(QStringLiteral("Impossibile rimuovere i riepiloghi da %1: %2")
                           .arg(outDir, QString::fromLocal8Bit(std::strerror(error))),
            2);
}

void EarlierSummaries::removeBeforeChange()
{
    if (m_removed || m_outDir.isEmpty())
        return;
    removeSummaries(m_outDir);
    // Set only after a successful removal, so after a throw the next call tries again.
    m_removed = true;
}

void EarlierSummaries::removeBeforeRemoving(const QString &outputPath)
{
    // Removing a statement that is not there changes nothing, so the summaries stay.
    if (!outputPath.isEmpty() && QFileInfo::exists(outputPath))
        removeBeforeChange();
}

} // namespace monit12
