// Runs of the built program whose outputs cannot be written, or that are stopped half-way: an
// earlier good file stays exactly as it was, no temporary file or empty folder is left behind,
// and the message names the file and the system's reason. Writes are made to fail at once by a
// file size limit on the child (RLIMIT_FSIZE, with SIGXFSZ ignored so that a write returns
// EFBIG instead of killing the program); the full disk itself is full_disk_test.sh's.
#include "app/common/png_memory.h"
#include "app/common/run_error.h"

#include "tests/data/table_rows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <thread>

namespace {

using monit12::test::PrintTo;

QByteArray sampleFile()
{
    QFile sample(QStringLiteral(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT"));
    if (!sample.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read the sample data file";
    return sample.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// Every file under `dir` with its bytes, and every folder (as an empty entry ending in '/').
std::map<QString, QByteArray> contents(const QString &dir)
{
    std::map<QString, QByteArray> all;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(dir).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            all[name + '/'] = {};
            continue;
        }
        QFile f(path);
        all[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return all;
}

struct ProcessResult
{
    int exitCode = -1;
    QByteArray err;
};

// A working folder holding KESTRAVO.TXT and a folder of data files for batches, in which the
// program runs with its own temporary and runtime folders.
class Workspace
{
public:
    Workspace()
    {
        writeFile(path("KESTRAVO.TXT"), sampleFile());
        QDir(m_dir.path()).mkdir("in");
        // Unreadable as a statement: a batch of it writes no PDF, only its summary row.
        writeFile(path("in/B.TXT"), "not a data file\n");
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString temporaryFolder() const { return m_temp.path(); }

    QProcess *start(const QStringList &arguments, std::optional<rlim_t> fileSizeLimit = {})
    {
        m_process = std::make_unique<QProcess>();
        m_process->setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8"); // the system's reasons in English
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("TMPDIR", m_temp.path());
        m_process->setProcessEnvironment(env);
        if (fileSizeLimit) {
            const rlim_t limit = *fileSizeLimit;
            m_process->setChildProcessModifier([limit] {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit l { limit, limit };
                setrlimit(RLIMIT_FSIZE, &l);
            });
        }
        m_process->start(MONIT12_BINARY, arguments);
        if (!m_process->waitForStarted())
            ADD_FAILURE() << "the program did not start";
        return m_process.get();
    }

    ProcessResult run(const QStringList &arguments, std::optional<rlim_t> fileSizeLimit = {})
    {
        QProcess *p = start(arguments, fileSizeLimit);
        if (!p->waitForFinished(120000))
            ADD_FAILURE() << "the program did not finish";
        return { p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
            p->readAllStandardError() };
    }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QTemporaryDir m_temp;
    std::unique_ptr<QProcess> m_process;
};

struct LimitedRunRow
{
    std::string name;
    QStringList earlier; // the run that leaves a good output first; empty: none
    QStringList arguments; // the same or another run, under the size limit
    int exitCode;
    QByteArray message; // a line of standard error
};

class SizeLimitedRun : public testing::TestWithParam<LimitedRunRow>
{
};

} // namespace

TEST_P(SizeLimitedRun, KeepsTheEarlierOutputAndNamesTheFileAndTheReason)
{
    const LimitedRunRow &row = GetParam();
    Workspace ws;
    if (!row.earlier.isEmpty()) {
        const ProcessResult earlier = ws.run(row.earlier);
        ASSERT_TRUE(earlier.exitCode == 0 || row.earlier.first() == "--batch")
            << earlier.err.toStdString();
    }
    const auto before = contents(ws.path("."));
    // Far less than any of the outputs, the summary of one row included.
    const ProcessResult run = ws.run(row.arguments, 64);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_TRUE(run.err.split('\n').contains(row.message)) << run.err.toStdString();
    EXPECT_TRUE(contents(ws.path(".")) == before) << "the folder changed";
    EXPECT_EQ(QDir(ws.temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList());
}

INSTANTIATE_TEST_SUITE_P(Rows, SizeLimitedRun,
    testing::Values(LimitedRunRow { "PdfOverAnEarlierPdf", { "--pdf", "out.pdf" },
                        { "--pdf", "out.pdf" }, 1, "Impossibile scrivere out.pdf: File too large" },
        LimitedRunRow { "PngOverEarlierPages", { "--png", "pages" }, { "--png", "pages" }, 1,
            "Impossibile scrivere pages/page-1.png: File too large" },
        // No folder is left that holds nothing.
        LimitedRunRow { "PngIntoANewFolder", {}, { "--png", "new/pages" }, 1,
            "Impossibile scrivere new/pages/page-1.png: File too large" },
        LimitedRunRow { "BatchSummaryOverAnEarlierSummary", { "--batch", "in", "--out", "out" },
            { "--batch", "in", "--out", "out" }, 2,
            "monit12: Impossibile scrivere out/summary.csv: File too large" }),
    monit12::test::rowName<LimitedRunRow>);

// A run stopped by a signal at any moment leaves no file in the temporary folder (the font
// configuration is made in memory) and no empty output folder (it is made once the sheets are
// drawn). The stops fall at fractions of a whole run's time, so that some come while the first
// sheet is being drawn.
TEST(StoppedRun, LeavesNoTemporaryFileAndNoEmptyFolder)
{
    Workspace ws;
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(ws.run({ "--png", "whole", "--dpi", "300" }).exitCode, 0);
    const auto whole = std::chrono::steady_clock::now() - began;
    for (const int percent : { 10, 20, 30, 40, 50, 60, 70 }) {
        SCOPED_TRACE(percent);
        const QString folder = QStringLiteral("stopped-%1").arg(percent);
        QProcess *p = ws.start({ "--png", folder, "--dpi", "300" });
        std::this_thread::sleep_for(whole * percent / 100);
        if (p->state() != QProcess::NotRunning)
            ::kill(pid_t(p->processId()), SIGTERM);
        p->waitForFinished(10000);
        EXPECT_EQ(QDir(ws.temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
        const QDir out(ws.path(folder));
        EXPECT_TRUE(!out.exists() || !out.isEmpty()) << "an empty output folder was left";
    }
}

// 256 processes at 1200 dpi need about 145 GiB.
TEST(PngMemory, ABatchTheMachineCannotHoldIsAUsageError)
{
    constexpr int kJobs = 256;
    try {
        monit12::checkPngMemory(kJobs, 1200, monit12::machineMemoryBytes());
        GTEST_SKIP() << "this machine has memory for 256 processes at 1200 dpi";
    } catch (const monit12::UsageError &) {
    }
    Workspace ws;
    const ProcessResult run = ws.run({ "--batch", "in", "--out", "out", "--png", "--dpi", "1200",
        "--jobs", QString::number(kJobs) });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(
        run.err.startsWith("monit12: --png at 1200 dpi takes about 580 MiB per process; 256 of "
                           "them need 148251 MiB, more than the "))
        << run.err.toStdString();
    EXPECT_FALSE(QDir(ws.path("out")).exists());
}
