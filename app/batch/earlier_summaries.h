// The summaries an earlier run left in the output folder describe that run's statements. They
// go, durably, before this run changes the first statement there (a PDF or PNG sheets placed,
// replaced or removed), so that a run stopped at any point, even killed, leaves no summary that
// names files not there or not its own; a run that changes nothing leaves them as they were.
#pragma once

#include <QString>

namespace monit12 {

// Removes summary.* of the outputs table from `outDir` and syncs the folder; throws RunError
// (exit status 2) naming the summary that cannot be removed.
void removeSummaries(const QString &outDir);

// For the run and each worker: the removal happens once, before the first change.
class EarlierSummaries
{
public:
    explicit EarlierSummaries(QString outDir = {})
        : m_outDir(std::move(outDir))
    {
    }
    void setFolder(const QString &outDir) { m_outDir = outDir; }

    // Before a change to the statements; only the first call removes anything.
    void removeBeforeChange();
    // The same before the statement at `outputPath` is removed, if anything is there.
    void removeBeforeRemoving(const QString &outputPath);

private:
    QString m_outDir;
    bool m_removed = false;
};

} // namespace monit12
