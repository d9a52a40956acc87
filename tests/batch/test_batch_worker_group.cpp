// A batch worker answers for its files only once they are durable, a group at a time: the
// requests waiting on its input form one group, an answer never waits for a request not yet
// sent, a file that cannot be placed fails alone, and a worker killed in the middle of a group
// leaves neither final names nor temporary files.
#include "batch_test_support.h"

#include "app/batch/worker_answer.h"
#include "app/batch/worker_requests.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace monit12;
using namespace monit12::test;

namespace {

class Worker
{
public:
    explicit Worker(const QTemporaryDir &dir)
        : m_in(dir.filePath(QStringLiteral("in")))
        , m_out(dir.filePath(QStringLiteral("out")))
    {
        QDir().mkpath(m_out);
        const std::vector<GeneratedDataFile> files = generateDataFiles(3, 0, 7);
        writeGenerated(m_in, files);
        for (const GeneratedDataFile &file : files)
            m_inputs << QDir(m_in).filePath(QString::fromStdString(file.name));
        prepareMonit12(m_process);
        m_process.setArguments({ QStringLiteral("--batch-worker") });
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted());
    }
    ~Worker()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QString input(int i) const { return m_inputs[i]; }
    QString out(const QString &name) const { return QDir(m_out).filePath(name); }
    QStringList outEntries() const { return entries(m_out); }
    QProcess &process() { return m_process; }

    void send(const QByteArray &requests) { m_process.write(requests); }
    // The next request, its index counting down so that no answer matches by chance.
    QByteArray request(const QString &input, const QString &output)
    {
        return workerRequest(m_nextSent--, input, output, m_out);
    }

    // The next `count` answers, in order, each repeating its request's index.
    std::vector<BatchOutcome> answers(int count)
    {
        std::vector<BatchOutcome> result;
        while (int(result.size()) < count) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(60000))
                break;
            while (m_process.canReadLine() && int(result.size()) < count) {
                const auto answer = decodeAnswer(m_process.readLine());
                EXPECT_TRUE(answer);
                if (!answer)
                    continue;
                EXPECT_EQ(answer->index, m_nextAnswered--);
                result.push_back(answer->outcome);
            }
        }
        EXPECT_EQ(int(result.size()), count);
        return result;
    }

private:
    QString m_in;
    QString m_out;
    QStringList m_inputs;
    QProcess m_process;
    std::size_t m_nextSent = 1000000;
    std::size_t m_nextAnswered = 1000000;
};

TEST(BatchWorkerGroup, AnswersInOrderOnceNothingMoreIsWaiting)
{
    QTemporaryDir dir;
    Worker worker(dir);
    // A folder with something in it where one PDF is to go: that file cannot be placed.
    QDir().mkpath(worker.out(QStringLiteral("taken.pdf/inside")));
    // One request after the other, so that their indexes count down in this order.
    QByteArray requests = worker.request(worker.input(0), worker.out(QStringLiteral("a.pdf")));
    requests += worker.request(
        dir.filePath(QStringLiteral("missing.TXT")), worker.out(QStringLiteral("b.pdf")));
    requests += worker.request(worker.input(1), worker.out(QStringLiteral("taken.pdf")));
    worker.send(requests);
    // The input stays open: the group ends because nothing more is waiting.
    const std::vector<BatchOutcome> first = worker.answers(3);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].error, QString());
    EXPECT_NE(first[1].error, QString());
    EXPECT_TRUE(first[2].error.startsWith(
        QStringLiteral("Impossibile scrivere %1: ").arg(worker.out(QStringLiteral("taken.pdf")))))
        << first[2].error.toStdString();
    worker.send(worker.request(worker.input(2), worker.out(QStringLiteral("c.pdf"))));
    const std::vector<BatchOutcome> second = worker.answers(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].error, QString());
    EXPECT_EQ(worker.outEntries(),
        (QStringList {
            QStringLiteral("a.pdf"), QStringLiteral("c.pdf"), QStringLiteral("taken.pdf") }));
    EXPECT_TRUE(readFile(worker.out(QStringLiteral("a.pdf"))).startsWith("%PDF-"));
    worker.process().closeWriteChannel();
    EXPECT_TRUE(worker.process().waitForFinished(60000));
    EXPECT_EQ(worker.process().exitCode(), 0);
}

TEST(BatchWorkerGroup, AnEntryThatChangedSinceTheScanIsFailedWithWhatItIsNow)
{
    QTemporaryDir dir;
    Worker worker(dir);
    // The scan found data files here; each has since become something else, or gone.
    const QString fifo = dir.filePath(QStringLiteral("ATTESA.TXT"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("CARTELLA.TXT"));
    QDir().mkpath(folder);
    const QString gone = dir.filePath(QStringLiteral("SPARITO.TXT"));
    const struct
    {
        QString input;
        QString error;
    } cases[] = {
        { fifo, QStringLiteral("Non è un file di dati ma una FIFO (named pipe).") },
        { folder, QStringLiteral("Non è un file di dati ma una cartella.") },
        { gone, QStringLiteral("Non trovo il file SPARITO.TXT impossibile proseguire.") },
    };
    QByteArray requests;
    for (const auto &c : cases)
        requests += worker.request(c.input, worker.out(QFileInfo(c.input).baseName() + ".pdf"));
    worker.send(requests);
    // A FIFO opened to be read would hold the worker here until a writer came.
    const std::vector<BatchOutcome> answers = worker.answers(3);
    ASSERT_EQ(answers.size(), 3u);
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].error, cases[i].error) << cases[i].input.toStdString();
    EXPECT_EQ(worker.outEntries(), QStringList());
}

// How many files the process holds open in `folder`: a group's files before their commit.
int openFilesIn(qint64 pid, const QString &folder)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System))
        count += QFile::symLinkTarget(fds.filePath(fd)).startsWith(folder + u'/');
    return count;
}

TEST(BatchWorkerGroup, AWorkerKilledInTheMiddleOfAGroupLeavesNothing)
{
    QTemporaryDir dir;
    Worker worker(dir);
    // Sixty requests at once make one group, committed only after the sixtieth statement:
    // killed while it holds its first files, the worker is far from that commit.
    QByteArray requests;
    for (int i = 0; i < 60; ++i)
        requests
            += worker.request(worker.input(i % 3), worker.out(QStringLiteral("%1.pdf").arg(i)));
    worker.send(requests);
    ASSERT_TRUE(worker.process().waitForBytesWritten(60000));
    const QString out = QFileInfo(worker.out(QStringLiteral("x"))).absolutePath();
    QElapsedTimer waited;
    waited.start();
    int held = 0;
    while ((held = openFilesIn(worker.process().processId(), out)) < 2 && waited.elapsed() < 60000)
        QThread::msleep(1);
    ASSERT_GE(held, 2);
    ASSERT_LT(held, 60);
    worker.process().kill();
    ASSERT_TRUE(worker.process().waitForFinished(60000));
    EXPECT_EQ(worker.process().exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(worker.process().readAllStandardOutput().isEmpty());
    EXPECT_EQ(worker.outEntries(), QStringList());
}

} // namespace
