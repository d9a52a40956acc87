// Whole batch runs of the built program, as an office would start them from a shell or a script.
#include "batch_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace monit12::test;

namespace {

// The example data file that the handwritten cases copy or edit; its expected summary row is
// kCantuRow, placed after the file name.
const QString kSample = QStringLiteral(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT");
// The bytes that every summary.csv is expected to open with, ahead of the header; each expected
// file below is built as kBom + kHeader + rows.
const QByteArray kBom = "\xEF\xBB\xBF";
// The header line shared with the test support, so every test checks the columns against one copy.
const QByteArray kHeader = kSummaryHeader;
// The sample's row after its file name, up to its output: every amount with a full stop.
const QByteArray kCantuRow
    = ",written,COMUNE DI CANTÙ,2012,"
      "22187345.12,3542100.77,6123980.40,0.00,0.00,45123.00,0.00,18900.00,0.00,31500.00,"
      "4128750.33,250000.00,0.00,0.00,187500.00,0.00,0.00,0.00,0.00,"
      "28874120.66,0.00,0.00,43987.12,18900.00,0.00,0.00,4983124.55,125000.00,0.00,0.00,"
      "176200.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,987654.00,"
      "31757903.29,3691250.33,35449153.62,28811233.54,4681924.55,33493158.09,1955995.53,"
      "968341.53,Patto rispettato,";
// The cells of a row that has no statement, up to its error.
// (municipality, year, 47 amounts, verdict, output: 52 empty cells).
const QByteArray kNoStatement = ",error" + QByteArray(52, ',');

// Drops the last four characters, the dot and a three-letter extension, and keeps any folders:
// "CANTU/KESTRAVO.TXT" gives "CANTU/KESTRAVO.pdf". This matches how the batch mirrors input names
// under the output folder.
QString pdfOf(const QString &txt)
{
    return txt.chopped(4) + QStringLiteral(".pdf");
}

// The cell of `row` in the column named `name` of a parsed summary.
QString cell(const std::vector<QStringList> &summary, std::size_t row, const char *name)
{
    // Looks the column up by name in the header row, so the checks still hold if columns move; an
    // unknown name gives -1.
    const qsizetype column = summary.front().indexOf(QLatin1String(name));
    // Catches both an unknown column and a row shorter than the header. It records a test failure
    // and returns an empty string instead of reading out of range.
    if (column < 0 || column >= summary[row].size()) {
        ADD_FAILURE() << "no column " << name;
        return {};
    }
    return summary[row][column];
}

// Error lines from parallel workers can come in any order, so the lines are sorted before they are
// compared. Empty lines are dropped, which also removes the piece after the final newline.
QStringList sortedLines(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// Lists only regular files matching *.pdf at the top of the folder, in name order. PDFs in
// mirrored subfolders are not counted, and a missing folder gives an empty list.
QStringList pdfsIn(const QString &dir)
{
    return QDir(dir).entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Name);
}

// A PDF counts as whole if it starts with the PDF header and, after trimming, ends with the
// end-of-file marker. A stale "%PDF-1.4 stale" file or a file cut off while being written fails
// this check.
bool wholePdf(const QString &path)
{
    const QByteArray bytes = readFile(path);
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// Waits, without a time limit that matters, until the run has written its first statement.
bool waitForFirstPdf(QProcess &batch, const QString &out)
{
    QElapsedTimer waited;
    waited.start();
    // Polls the output folder every 5 ms. It returns false if the process ends before any PDF
    // appears or after 120000 ms, so callers know whether they caught the batch still working.
    while (pdfsIn(out).isEmpty()) {
        if (batch.state() == QProcess::NotRunning || waited.elapsed() > 120000)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A batch started in its own process group, so that a signal to the group reaches the run and
// its workers at once, as Ctrl+C on a terminal does.
void startInOwnGroup(QProcess &batch, const QStringList &arguments)
{
    prepareMonit12(batch);
    batch.setArguments(arguments);
    // Runs in the child between fork and exec: setpgid(0, 0) makes the child the leader of a new
    // group whose id is its own pid. kill(-pid, ...) then reaches it and every worker it forks,
    // and the test process stays outside that group.
    batch.setChildProcessModifier([] { setpgid(0, 0); });
    batch.start();
    ASSERT_TRUE(batch.waitForStarted());
}

// Removes a tree whatever its depth, each folder named relative to its parent's descriptor.
void removeTreeAt(int parent, const char *name)
{
    // O_NOFOLLOW makes a link fail to open as a folder, so the link itself is unlinked and its
    // target is not walked. Each name is opened relative to its parent's descriptor, so no full
    // path is ever built; this is what lets it remove folders whose path exceeds PATH_MAX.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR *dir = ::fdopendir(fd);
    // All names are collected before any removal, so the directory stream is never read while its
    // entries are being deleted.
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    // The recursion is as deep as the tree. fd stays open, owned by dir, until closedir, and each
    // child is opened relative to it.
    for (const std::string &child : names)
        removeTreeAt(fd, child.c_str());
    ::closedir(dir);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

TEST(BatchRun, MixedFolderGivesPdfsForGoodFilesAndTheSummaryForAll)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QByteArray sample = readFile(kSample);
    // The expected summary has rows only for A, C, D and b, so a folder with a .TXT name gets no
    // row and no error.
    ASSERT_TRUE(QDir().mkpath(in + QStringLiteral("/E.TXT"))); // a folder, not a data file
    writeFile(in + QStringLiteral("/A_CANTU.TXT"), sample);
    writeFile(in + QStringLiteral("/b_short.txt"), sample.left(sample.indexOf("ENT000005")));
    QByteArray letter = sample;
    letter.replace("ENT000003     612398040", "ENT000003     6123980O0");
    writeFile(in + QStringLiteral("/C_LETTER.TXT"), letter);
    writeFile(in + QStringLiteral("/D_EMPTY.TXT"), QByteArray());
    // A name that is neither .TXT nor .txt gets no row at all.
    writeFile(in + QStringLiteral("/notes.md"), "not a data file");
    // What an earlier run left for a file that is now bad must not pass for its statement.
    writeFile(out + QStringLiteral("/C_LETTER.pdf"), "%PDF-1.4 stale");

    const ProgramRun run
        = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out });

    // Exit code 1 means the batch ran to the end but some files failed. The other tests use 0 when
    // all are written, 2 for refusals or an unwritable summary, and 130 or 143 after a signal.
    EXPECT_EQ(run.exitCode, 1);
    // Rows follow a bytewise name order, so upper-case names come before "b_short.txt". A written
    // row ends with its PDF name and three empty cells: error, line and positions. A failed row
    // ends with the message, the line and the positions.
    EXPECT_EQ(readFile(out + QStringLiteral("/summary.csv")),
        kBom + kHeader + "A_CANTU.TXT" + kCantuRow + "A_CANTU.pdf,,,\r\n" + "C_LETTER.TXT"
            + kNoStatement + "'     6123980O0' is not a valid floating point value.,3,10-23\r\n"
            + "D_EMPTY.TXT" + kNoStatement + "'' is not a valid floating point value.,1,10-23\r\n"
            + "b_short.txt" + kNoStatement + "'' is not a valid floating point value.,5,10-23\r\n");
    // The stale C_LETTER.pdf is gone and no failed file has a PDF. The lock file stays in the
    // folder after the run.
    EXPECT_EQ(entries(out),
        (QStringList { QStringLiteral(".monit12-batch.lock"), QStringLiteral("A_CANTU.pdf"),
            QStringLiteral("summary.csv"), QStringLiteral("summary.json"),
            QStringLiteral("summary.xlsx") }));
    // The sample's statement has two pages.
    EXPECT_EQ(rasterize(out + QStringLiteral("/A_CANTU.pdf")).size(), 2u);
    // No progress bar off a terminal: the failed files by name, then the count.
    EXPECT_FALSE(run.err.contains('\r'));
    // The count line comes last, while the failure lines before it may come in any order.
    EXPECT_TRUE(run.err.endsWith("1 prospetti, 3 errori\n")) << run.err.toStdString();
    EXPECT_EQ(sortedLines(run.err),
        (QStringList { QStringLiteral("1 prospetti, 3 errori"),
            QStringLiteral("C_LETTER.TXT: '     6123980O0' is not a valid floating point value. "
                           "(riga 3, posizioni 10-23)"),
            QStringLiteral("D_EMPTY.TXT: '' is not a valid floating point value. Il file è vuoto: "
                           "mancano tutte le 38 righe."),
            QStringLiteral("b_short.txt: '' is not a valid floating point value. Mancano le "
                           "righe da 5 a 38: il file finisce alla riga 4.") }));
}

TEST(BatchRun, SubfoldersAreWalkedAndMirroredAndOddEntriesGetARow)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QByteArray sample = readFile(kSample);
    // Input subfolders are mirrored: each written PDF lands at the same relative path under out.
    writeFile(in + QStringLiteral("/CANTU/KESTRAVO.TXT"), sample);
    writeFile(in + QStringLiteral("/LOMBARDIA/COMO/KESTRAVO.TXT"), sample);
    writeFile(in + QStringLiteral("/LOMBARDIA/COMO/README.md"), "not a data file");
    // Raw bytes of the root, for the system calls that create names Qt would not encode.
    const QByteArray root = QFile::encodeName(in);
    // A FIFO would block whoever opens it; a file named in code page 1252 cannot be named.
    ASSERT_EQ(mkfifo(root + "/ATTESA.TXT", 0600), 0);
    // The file is created under a plain name through Qt and then renamed with the system call to a
    // byte name that is not valid in the system's encoding.
    writeFile(QFile::decodeName(root + "/CAF"), {});
    const QByteArray badName = root + "/CAF\xC9.TXT";
    ASSERT_EQ(::rename(root + "/CAF", badName), 0);
    // QTemporaryDir cannot remove a name it cannot decode.
    const std::unique_ptr<const char, int (*)(const char *)> removeBadName(
        badName.constData(), ::unlink);
    // An earlier run's statement for a name that is now a FIFO must not pass for this run's.
    writeFile(out + QStringLiteral("/ATTESA.pdf"), "%PDF-1.4 stale");
    // A file where an output folder would go: the one worker moves on to the next file.
    writeFile(in + QStringLiteral("/BLOCCATA/KESTRAVO.TXT"), sample);
    // A regular file at out/BLOCCATA makes creating the mirrored folder fail for this one input.
    writeFile(out + QStringLiteral("/BLOCCATA"), "in the way");

    // One worker, so the rows after the BLOCCATA failure show that the same worker carries on.
    const ProgramRun run = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out,
        QStringLiteral("--jobs"), QStringLiteral("1") });

    EXPECT_EQ(run.exitCode, 1);
    const QByteArray fifo = "Non è un file di dati ma una FIFO (named pipe).";
    const QByteArray nameText = "Il nome non è valido nella codifica dei caratteri del sistema.";
    // The undecodable name appears with its byte written as backslash-x text. The folder error is
    // quoted in the CSV. The README gets no row, while the FIFO does.
    EXPECT_EQ(readFile(out + QStringLiteral("/summary.csv")),
        kBom + kHeader + "ATTESA.TXT" + kNoStatement + fifo + ",,\r\n" + "BLOCCATA/KESTRAVO.TXT"
            + kNoStatement + "\"Impossibile creare la cartella " + QFile::encodeName(out)
            + "/BLOCCATA: " + QFile::encodeName(out)
            + "/BLOCCATA è un file, non una cartella.\",,\r\n" + "CAF\\xC9.TXT" + kNoStatement
            + nameText + ",,\r\n" + "CANTU/KESTRAVO.TXT" + kCantuRow + "CANTU/KESTRAVO.pdf,,,\r\n"
            + "LOMBARDIA/COMO/KESTRAVO.TXT" + kCantuRow + "LOMBARDIA/COMO/KESTRAVO.pdf,,,\r\n");
    // The stale ATTESA.pdf was removed, and the file that blocks BLOCCATA is still there.
    EXPECT_EQ(entries(out),
        (QStringList { QStringLiteral(".monit12-batch.lock"), QStringLiteral("BLOCCATA"),
            QStringLiteral("CANTU"), QStringLiteral("LOMBARDIA"), QStringLiteral("summary.csv"),
            QStringLiteral("summary.json"), QStringLiteral("summary.xlsx") }));
    EXPECT_TRUE(wholePdf(out + QStringLiteral("/CANTU/KESTRAVO.pdf")));
    // The README in the same folder leaves nothing in the output.
    EXPECT_EQ(entries(out + QStringLiteral("/LOMBARDIA/COMO")),
        QStringList { QStringLiteral("KESTRAVO.pdf") });
    // Stderr shows the undecodable name escaped the same way as the CSV.
    EXPECT_EQ(sortedLines(run.err),
        (QStringList { QStringLiteral("2 prospetti, 3 errori"),
            QStringLiteral("ATTESA.TXT: ") + QString::fromUtf8(fifo),
            QStringLiteral("BLOCCATA/KESTRAVO.TXT: Impossibile creare la cartella ") + out
                + QStringLiteral("/BLOCCATA: ") + out
                + QStringLiteral("/BLOCCATA è un file, non una cartella."),
            QStringLiteral("CAF\\xC9.TXT: ") + QString::fromUtf8(nameText) }));
}

TEST(BatchRun, AFolderTooDeepToNameGetsARowAndLinksGiveWayToRealFolders)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QByteArray sample = readFile(kSample);
    // Links that sort before the real folder, and two links to one folder outside the tree.
    writeFile(in + QStringLiteral("/z/KESTRAVO.TXT"), sample);
    writeFile(dir.filePath(QStringLiteral("fuori/KESTRAVO.TXT")), sample);
    const QByteArray root = QFile::encodeName(in);
    // "a" points to z inside the tree. The summary has no a/ row, so the real folder z is walked
    // under its own name only.
    ASSERT_EQ(::symlink("z", root + "/a"), 0);
    // n and m point to one folder outside the tree. Only m, the first in name order, gets a row,
    // so that folder is processed once.
    ASSERT_EQ(::symlink("../fuori", root + "/n"), 0);
    ASSERT_EQ(::symlink("../fuori", root + "/m"), 0);
    // Folders nested below the longest path the system takes, made one below the other.
    const QByteArray level(200, 'd');
    // Each level is created and opened relative to the level above, because a full path to the
    // deeper levels would be too long to pass to mkdir or open.
    int fd = ::open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QByteArray relative;
    QByteArray tooLong; // the first folder whose path cannot be named
    for (int depth = 0; depth < 23; ++depth) {
        ASSERT_EQ(::mkdirat(fd, level, 0700), 0);
        const int next = ::openat(fd, level, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
        relative += (relative.isEmpty() ? "" : "/") + level;
        // Keeps the first prefix whose full path, root + '/' + relative, reaches PATH_MAX. That
        // path plus its terminating zero does not fit, so the batch must report the row at this
        // folder.
        if (tooLong.isEmpty() && root.size() + 1 + relative.size() >= PATH_MAX)
            tooLong = relative;
    }
    // The data file at the bottom can only be reached through the descriptor of the deepest
    // folder.
    const int data = ::openat(fd, "KESTRAVO.TXT", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::write(data, sample.constData(), std::size_t(sample.size())), sample.size());
    ::close(data);
    ::close(fd);
    // A non-capturing lambda turns into the function-pointer deleter. It removes the deep chain
    // through descriptors when the test ends, before QTemporaryDir removes the rest. root is
    // declared earlier, so its bytes outlive this.
    const std::unique_ptr<const char, void (*)(const char *)> removeDeep(
        root.constData(), [](const char *path) {
            const int folder = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            // Starts from the first 200-'d' folder under the root. removeTreeAt walks down by
            // descriptor.
            removeTreeAt(folder, std::string(200, 'd').c_str());
            ::close(folder);
        });

    const ProgramRun run = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out,
        QStringLiteral("--jobs"), QStringLiteral("1") });

    EXPECT_EQ(run.exitCode, 1);
    // The length is that of the first unnameable folder's full path. The limit given is PATH_MAX -
    // 1, which leaves room for the terminating zero.
    const QByteArray reason = "Impossibile leggere la cartella: il percorso è lungo "
        + QByteArray::number(root.size() + 1 + tooLong.size())
        + " byte: il sistema ne consente al massimo " + QByteArray::number(PATH_MAX - 1) + ".";
    // The whole deep branch gets one row, keyed by tooLong. The data file below it gets no row of
    // its own.
    EXPECT_EQ(readFile(out + QStringLiteral("/summary.csv")),
        kBom + kHeader + tooLong + kNoStatement + reason + ",,\r\n" + "m/KESTRAVO.TXT" + kCantuRow
            + "m/KESTRAVO.pdf,,,\r\n" + "z/KESTRAVO.TXT" + kCantuRow + "z/KESTRAVO.pdf,,,\r\n");
    // Two statements, m and z, and one error for the deep branch.
    EXPECT_TRUE(run.err.endsWith("2 prospetti, 1 errori\n")) << run.err.toStdString();
}

TEST(BatchRun, TheRunFitsTheLimitOfOpenFiles)
{
    const struct
    {
        rlim_t limit;
        int exitCode;
        QByteArray lastLine;
    } cases[] = {
        // Four workers and groups of many files would need far more than twenty.
        { 20, 0, "30 prospetti, 0 errori\n" },
        { 10, 2,
            "monit12: Il limite dei file aperti (ulimit -n 10) è troppo basso per il batch: ne "
            "servono almeno 15\n" },
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in"));
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(in);
        for (int i = 0; i < 30; ++i)
            QFile::copy(kSample, QStringLiteral("%1/%2.TXT").arg(in).arg(i));
        QProcess batch;
        prepareMonit12(batch);
        batch.setArguments({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out,
            QStringLiteral("--jobs"), QStringLiteral("4") });
        // Copied into a local so the lambda captures a plain value; the modifier runs in the child
        // after fork.
        const rlim_t limit = c.limit;
        // Sets both the soft and the hard limit, so the program cannot raise the soft limit back
        // up.
        batch.setChildProcessModifier([limit] {
            const rlimit files { limit, limit };
            ::setrlimit(RLIMIT_NOFILE, &files);
        });
        batch.start();
        // Thirty files within 300000 ms.
        ASSERT_TRUE(batch.waitForFinished(300000)) << c.limit;
        EXPECT_EQ(batch.exitCode(), c.exitCode) << c.limit;
        // Said once, whatever the number of files.
        EXPECT_EQ(batch.readAllStandardError(), c.lastLine) << c.limit;
        // A refused run leaves no PDF.
        EXPECT_EQ(pdfsIn(out).size(), c.exitCode == 0 ? 30 : 0) << c.limit;
    }
}

TEST(BatchRun, ASecondBatchIntoTheSameFolderIsRefusedWhileTheFirstRuns)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    // Enough files that one worker is still busy when the second run starts.
    writeGenerated(in, generateDataFiles(300, 0, 9));
    QProcess first;
    // Started in its own group so the later SIGKILL also reaches its worker.
    startInOwnGroup(first,
        { QStringLiteral("--batch"), in, QStringLiteral("--out"), out, QStringLiteral("--jobs"),
            QStringLiteral("1") });
    // Once a PDF exists, the first run is past its start and is writing into out.
    ASSERT_TRUE(waitForFirstPdf(first, out));

    const ProgramRun second
        = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out });
    // The refusal is a usage-level failure with exit 2, and its message names the lock file.
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.err,
        QStringLiteral(
            "monit12: Un altro batch sta scrivendo nella cartella %1 (tiene il blocco su "
            ".monit12-batch.lock)\n")
            .arg(out)
            .toUtf8());
    EXPECT_EQ(first.state(), QProcess::Running) << "the test needs the first batch still running";

    // Killed outright, the first run leaves no lock behind.
    ::kill(-pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(120000));
    // The lock file itself stays. Only the lock held on it goes away with the processes.
    const int fd = ::open(QFile::encodeName(out + QStringLiteral("/.monit12-batch.lock")), O_RDWR);
    ASSERT_GE(fd, 0);
    // A non-blocking exclusive flock succeeds, so no process still holds the lock.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    // A third run into the same folder, over the killed run's partial output, succeeds with exit
    // 0.
    const ProgramRun third = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"),
        dir.filePath(QStringLiteral("out")), QStringLiteral("--jobs"), QStringLiteral("2") });
    EXPECT_EQ(third.exitCode, 0) << third.err.toStdString();
}

TEST(BatchRun, ExitsZeroWhenEveryFileIsWritten)
{
    const struct
    {
        const char *name;
        int files;
        const char *finalLine;
    } cases[] = {
        { "one file", 1, "1 prospetti, 0 errori\n" },
        { "two files", 2, "2 prospetti, 0 errori\n" },
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in"));
        // Two levels that do not exist yet; the run has to create both.
        const QString out = dir.filePath(QStringLiteral("new/out")); // created as needed
        QDir().mkpath(in);
        for (int i = 0; i < c.files; ++i)
            QFile::copy(kSample, QStringLiteral("%1/%2.TXT").arg(in).arg(i));
        const ProgramRun run = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"),
            out, QStringLiteral("--jobs"), QStringLiteral("4") });
        EXPECT_EQ(run.exitCode, 0) << c.name;
        // When every file is written, stderr holds only the count line.
        EXPECT_EQ(run.err, QByteArray(c.finalLine)) << c.name;
        QByteArray expected = kBom + kHeader;
        // Rows are expected in name order, 0.TXT before 1.TXT.
        for (int i = 0; i < c.files; ++i)
            expected += QByteArray::number(i) + ".TXT" + kCantuRow + QByteArray::number(i)
                + ".pdf,,,\r\n";
        EXPECT_EQ(readFile(out + QStringLiteral("/summary.csv")), expected) << c.name;
        EXPECT_EQ(pdfsIn(out).size(), qsizetype(c.files)) << c.name;
    }
}

TEST(BatchRun, UsageErrorsAndUnwritableOutputExitTwo)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    QDir().mkpath(in);
    QFile::copy(kSample, in + QStringLiteral("/A.TXT"));
    const QString aFile = in + QStringLiteral("/A.TXT");
    // A tree with a subfolder but only a .md file, so no data file anywhere below.
    const QString empty = dir.filePath(QStringLiteral("empty"));
    writeFile(empty + QStringLiteral("/sub/notes.md"), "no data file here");
    const struct
    {
        const char *name;
        QStringList arguments;
        QString firstLine;
    } cases[] = {
        { "no output folder", { QStringLiteral("--batch"), in },
            QStringLiteral("monit12: --batch needs --out OUT_DIR") },
        { "jobs out of range",
            { QStringLiteral("--batch"), in, QStringLiteral("--out"), dir.path(),
                QStringLiteral("--jobs"), QStringLiteral("0") },
            QStringLiteral("monit12: --jobs needs a whole number from 1 to 256") },
        { "missing input folder",
            { QStringLiteral("--batch"), dir.filePath(QStringLiteral("nope")),
                QStringLiteral("--out"), dir.path() },
            QStringLiteral("monit12: Impossibile leggere la cartella ")
                + dir.filePath(QStringLiteral("nope")) },
        { "input is a file",
            { QStringLiteral("--batch"), aFile, QStringLiteral("--out"), dir.path() },
            QStringLiteral("monit12: Impossibile leggere la cartella ") + aFile },
        { "no data file in the tree",
            { QStringLiteral("--batch"), empty, QStringLiteral("--out"),
                dir.filePath(QStringLiteral("out")) },
            QStringLiteral("monit12: Nessun file di dati (*.TXT, *.txt) nella cartella ") + empty
                + QStringLiteral(" né nelle sue sottocartelle") },
        { "output under a file",
            { QStringLiteral("--batch"), in, QStringLiteral("--out"),
                aFile + QStringLiteral("/out") },
            QStringLiteral("monit12: Impossibile scrivere nella cartella ") + aFile
                + QStringLiteral("/out: ") + aFile
                + QStringLiteral(" è un file, non una cartella") },
        { "output is a file", { QStringLiteral("--batch"), in, QStringLiteral("--out"), aFile },
            QStringLiteral("monit12: Impossibile scrivere nella cartella ") + aFile
                + QStringLiteral(": ") + aFile + QStringLiteral(" è un file, non una cartella") },
    };
    // Only the first line of stderr is compared; anything after it may vary.
    for (const auto &c : cases) {
        const ProgramRun run = runMonit12(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_EQ(QString::fromUtf8(run.err).section(QLatin1Char('\n'), 0, 0), c.firstLine)
            << c.name;
    }
    // No case creates or writes anything in the input folder, which still holds only A.TXT.
    EXPECT_EQ(entries(in), QStringList { QStringLiteral("A.TXT") });
}

TEST(BatchRun, ParallelWorkersWriteWhatSerialRunsWrite)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    // Twelve files; the count below shows that three of them fail.
    const auto files = generateDataFiles(12, 3, 7);
    writeGenerated(in, files);

    const ProgramRun run = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out,
        QStringLiteral("--jobs"), QStringLiteral("3") });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.endsWith("9 prospetti, 3 errori\n")) << run.err.toStdString();
    const auto summary = parseCsv(readFile(out + QStringLiteral("/summary.csv")));
    // One header row plus one row per file.
    ASSERT_EQ(summary.size(), files.size() + 1);

    const auto json
        = QJsonDocument::fromJson(readFile(out + QStringLiteral("/summary.json"))).array();
    // The JSON summary is an array with one object per file and no header.
    ASSERT_EQ(json.size(), qsizetype(files.size()));

    // Files and rows are matched by index, and the first cell of each row is checked against the
    // file's name.
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString name = QString::fromStdString(files[i].name);
        const QString pdf = out + QLatin1Char('/') + pdfOf(name);
        const QStringList &row = summary[i + 1];
        ASSERT_EQ(row.size(), summary.front().size());
        EXPECT_EQ(row[0], name);
        // A failing file has its message, line and positions 10-23 in the summary, and no PDF.
        if (!files[i].expectedError.empty()) {
            EXPECT_EQ(cell(summary, i + 1, "error"), QString::fromStdString(files[i].expectedError))
                << files[i].name;
            EXPECT_EQ(cell(summary, i + 1, "status"), QStringLiteral("error"));
            EXPECT_EQ(cell(summary, i + 1, "line"), QString::number(files[i].expectedLine));
            EXPECT_EQ(cell(summary, i + 1, "positions"), QStringLiteral("10-23"));
            EXPECT_FALSE(QFile::exists(pdf)) << files[i].name;
            continue;
        }
        // One process per file, one after the other: the reference.
        const QString serial = dir.filePath(QStringLiteral("serial.pdf"));
        const ProgramRun single = runMonit12({ QStringLiteral("--pdf"), serial,
            QStringLiteral("--data"), in + QLatin1Char('/') + name });
        ASSERT_EQ(single.exitCode, 0) << single.err.toStdString();
        const auto expectedPages = rasterize(serial);
        ASSERT_EQ(expectedPages.size(), 2u);
        // The pages are compared as rendered images, not as PDF bytes.
        EXPECT_TRUE(rasterize(pdf) == expectedPages)
            << files[i].name << " differs from its serial PDF";
        EXPECT_EQ(cell(summary, i + 1, "error"), QString()) << files[i].name;
        EXPECT_EQ(cell(summary, i + 1, "output"), pdfOf(name));
        // The figures as the --json run gives them, through its own reading: the amounts of
        // the file as numbers, the computed figures as the labels print them.
        const ProgramRun single_json = runMonit12(
            { QStringLiteral("--json"), QStringLiteral("--data"), in + QLatin1Char('/') + name });
        const QJsonObject reference = QJsonDocument::fromJson(single_json.out).object();
        const QJsonObject labels = reference.value(QStringLiteral("printed")).toObject();
        const QJsonObject amounts = reference.value(QStringLiteral("amounts")).toObject();
        const QJsonObject jsonRow = json[qsizetype(i)].toObject();
        for (qsizetype column = 0; column < summary.front().size(); ++column) {
            const QString &header = summary.front()[column];
            // Only columns that the reference lists among its amounts are compared, as numbers, in
            // both the CSV and the JSON summary.
            if (amounts.contains(header)) {
                EXPECT_EQ(row[column].toDouble(), amounts.value(header).toDouble())
                    << files[i].name << " " << header.toStdString();
                EXPECT_EQ(jsonRow.value(header).toDouble(), amounts.value(header).toDouble());
            }
        }
        // Pairs of summary column and label name from the "printed" object of the --json run.
        const char *figures[][2] = { { "municipality", "QRComunedi" }, { "year", "QRLabel10" },
            { "TotEntrCorrNette", "TotEntrCorrNette" },
            { "TotEntrateContoCapi", "TotEntrateContoCapi" }, { "EF N", "EntrateFinaliNette" },
            { "S1Spesecorr", "S1Spesecorr" }, { "S2TotSpeseConCap", "S2TotSpeseConCap" },
            { "SF N", "S3Spesefin" }, { "SFIN", "S5SaldoFin" }, { "DIF", "S10Dif" },
            { "verdict", "QRPATTO" } };
        for (const auto &[column, label] : figures) {
            QString printed = labels.value(QLatin1String(label)).toString();
            // Printed amounts use '.' between thousands and ',' before decimals, while the summary
            // uses a plain full stop. So "1.234.567,89" becomes "1234567.89". Municipality, year
            // and verdict are text and are compared as printed.
            if (std::string_view(column) != "municipality" && std::string_view(column) != "year"
                && std::string_view(column) != "verdict")
                printed
                    = printed.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
            EXPECT_EQ(cell(summary, i + 1, column), printed) << files[i].name << " " << column;
        }
    }
}

TEST(BatchRun, PngSheetsMatchTheSingleRunSheets)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const auto files = generateDataFiles(3, 0, 11);
    writeGenerated(in, files);
    // 40 dpi keeps the images small; the same setting is used for the single runs they are
    // compared against.
    const ProgramRun run = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out,
        QStringLiteral("--png"), QStringLiteral("--dpi"), QStringLiteral("40") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const auto &file : files) {
        const QString name = QString::fromStdString(file.name);
        // A single --png run writes its pages into this folder, which each iteration reuses.
        const QString single = dir.filePath(QStringLiteral("single"));
        ASSERT_EQ(runMonit12({ QStringLiteral("--png"), single, QStringLiteral("--dpi"),
                                 QStringLiteral("40"), QStringLiteral("--data"),
                                 in + QLatin1Char('/') + name })
                      .exitCode,
            0);
        // The batch puts each file's sheets in a folder named after the file without its
        // extension.
        const QString sheets = out + QLatin1Char('/') + name.chopped(4);
        EXPECT_EQ(entries(sheets),
            (QStringList { QStringLiteral("page-1.png"), QStringLiteral("page-2.png") }));
        // The PNGs must match byte for byte.
        for (const QString &page : { QStringLiteral("/page-1.png"), QStringLiteral("/page-2.png") })
            EXPECT_TRUE(readFile(sheets + page) == readFile(single + page))
                << file.name << page.toStdString();
    }
}

TEST(BatchRun, SignalStopsCleanlyAndTheSummaryListsWhatWasDone)
{
    const struct
    {
        int signal;
        int exitCode;
    } cases[] = { { SIGINT, 130 }, { SIGTERM, 143 } };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in"));
        const QString out = dir.filePath(QStringLiteral("out"));
        // 400 files on two workers, enough for the signal to land in the middle of the batch.
        const int total = 400;
        writeGenerated(in, generateDataFiles(total, 0, 3));
        QProcess batch;
        startInOwnGroup(batch,
            { QStringLiteral("--batch"), in, QStringLiteral("--out"), out, QStringLiteral("--jobs"),
                QStringLiteral("2") });
        ASSERT_TRUE(waitForFirstPdf(batch, out)) << "the batch ended before its first statement";
        ::kill(-pid_t(batch.processId()), c.signal);
        ASSERT_TRUE(batch.waitForFinished(120000));

        // NormalExit means the program handled the signal and exited by itself instead of dying
        // from it.
        EXPECT_EQ(batch.exitStatus(), QProcess::NormalExit) << c.signal;
        EXPECT_EQ(batch.exitCode(), c.exitCode);
        const auto summary = parseCsv(readFile(out + QStringLiteral("/summary.csv")));
        // Every file has its row: the ones not done say why.
        ASSERT_EQ(int(summary.size()), total + 1);
        int done = 0;
        // Counts the leading rows marked written. Each later row is then required to say
        // interrupted, so written rows must form a prefix.
        while (done < total
            && cell(summary, std::size_t(done) + 1, "status") == QLatin1String("written"))
            ++done;
        EXPECT_GE(done, 1);
        EXPECT_LT(done, total) << "the signal did not stop the run";
        // Every file done has its whole PDF, and nothing else is in the folder: no half-written
        // statement, no temporary file.
        QStringList expected { QStringLiteral(".monit12-batch.lock"), QStringLiteral("summary.csv"),
            QStringLiteral("summary.json"), QStringLiteral("summary.xlsx") };
        // Generated again with the same arguments to get the names in their expected order.
        const auto files = generateDataFiles(total, 0, 3);
        for (std::size_t i = 1; i < summary.size(); ++i) {
            // Files are sent in name order.
            EXPECT_EQ(summary[i][0], QString::fromStdString(files[i - 1].name));
            // Row i is 1-based, so the rows up to done are the written ones.
            if (int(i) <= done) {
                EXPECT_EQ(cell(summary, i, "error"), QString()) << summary[i][0].toStdString();
                const QString pdf = pdfOf(summary[i][0]);
                EXPECT_TRUE(wholePdf(out + QLatin1Char('/') + pdf)) << pdf.toStdString();
                expected << pdf;
                continue;
            }
            EXPECT_EQ(cell(summary, i, "status"), QStringLiteral("interrupted"));
            EXPECT_EQ(cell(summary, i, "error"),
                QStringLiteral("Non elaborato: il batch è stato fermato (segnale %1).")
                    .arg(c.signal));
        }
        // Sorted so it can be compared with entries(out) in name order.
        expected.sort();
        EXPECT_EQ(entries(out), expected);
        const QString err = QString::fromUtf8(batch.readAllStandardError());
        // The signal line gives total - done: 400 files with 37 done gives 363.
        EXPECT_TRUE(err.contains(QStringLiteral("Fermato dal segnale %1: %2 file non elaborati\n")
                                     .arg(c.signal)
                                     .arg(total - done)))
            << err.toStdString();
        EXPECT_TRUE(err.endsWith(QStringLiteral("%1 prospetti, 0 errori\n").arg(done)))
            << err.toStdString();
    }
}

TEST(BatchRun, AWorkerThatDiesFailsOnlyItsOwnFile)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const int total = 150;
    writeGenerated(in, generateDataFiles(total, 0, 5));
    QProcess batch;
    startInOwnGroup(batch,
        { QStringLiteral("--batch"), in, QStringLiteral("--out"), out, QStringLiteral("--jobs"),
            QStringLiteral("2") });
    ASSERT_TRUE(waitForFirstPdf(batch, out));
    const pid_t pid = pid_t(batch.processId());
    // On Linux this /proc file lists the main thread's child pids separated by spaces. The first
    // one, a worker, is killed.
    const QByteArray children
        = readFile(QStringLiteral("/proc/%1/task/%1/children").arg(pid)).trimmed();
    ASSERT_FALSE(children.isEmpty());
    ::kill(pid_t(children.split(' ').front().toInt()), SIGKILL);
    ASSERT_TRUE(batch.waitForFinished(120000));

    const auto summary = parseCsv(readFile(out + QStringLiteral("/summary.csv")));
    // All 150 rows are present, so the run went on after losing a worker.
    ASSERT_EQ(int(summary.size()), total + 1) << "a replacement worker finishes the batch";
    int crashed = 0;
    for (std::size_t i = 1; i < summary.size(); ++i) {
        const QString pdf = out + QLatin1Char('/') + pdfOf(summary[i][0]);
        if (cell(summary, i, "error").isEmpty()) {
            EXPECT_TRUE(wholePdf(pdf)) << pdf.toStdString();
            continue;
        }
        // An error row can only come from the file of the killed worker.
        ++crashed;
        EXPECT_EQ(cell(summary, i, "error"),
            QStringLiteral("Il processo che scriveva il prospetto è terminato in modo "
                           "anomalo (segnale 9)."));
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // The worker was killed while rendering, or, rarely, between two files.
    EXPECT_LE(crashed, 1);
    // Exit 1 only when a file actually failed.
    EXPECT_EQ(batch.exitCode(), crashed ? 1 : 0);
    // Every other file has its PDF.
    EXPECT_EQ(pdfsIn(out).size(), qsizetype(total - crashed));
}

TEST(BatchRun, MissingFontsFailEveryFileWithTheirMessage)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    writeFile(in + QStringLiteral("/A.TXT"), readFile(kSample));
    writeFile(in + QStringLiteral("/B.TXT"), readFile(kSample));
    QProcess batch;
    prepareMonit12(batch);
    QProcessEnvironment env = batch.processEnvironment();
    // Points the font folder at a path that does not exist.
    env.insert(QStringLiteral("MONIT12_FONT_DIR"), dir.filePath(QStringLiteral("no-fonts")));
    batch.setProcessEnvironment(env);
    batch.setArguments({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out });
    batch.start();
    ASSERT_TRUE(batch.waitForFinished(120000));

    // Exit 1: every file fails, but the batch still runs to the end and writes its summary.
    EXPECT_EQ(batch.exitCode(), 1);
    const QString error
        = QStringLiteral("Manca il file di caratteri %1/LiberationSans-Regular.ttf: "
                         "installare il pacchetto Debian fonts-liberation")
              .arg(dir.filePath(QStringLiteral("no-fonts")));
    const auto summary = parseCsv(readFile(out + QStringLiteral("/summary.csv")));
    // One header row and a row for each of the two files.
    ASSERT_EQ(summary.size(), 3u);
    // Each row carries the same message about the missing font.
    for (std::size_t i = 1; i < summary.size(); ++i)
        EXPECT_EQ(cell(summary, i, "error"), error);
    EXPECT_TRUE(pdfsIn(out).isEmpty());
}

TEST(BatchRun, TheSummariesAreOneResultAllInPlaceOrNone)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    writeFile(in + QStringLiteral("/A.TXT"), readFile(kSample));
    // The first run leaves A.pdf and all three summaries.
    ASSERT_EQ(
        runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out }).exitCode, 0);
    // A folder where summary.json would go: the other two are not left describing this run
    // alone, and those of the run before do not stay to describe its statements.
    ASSERT_TRUE(QFile::remove(out + QStringLiteral("/summary.json")));
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/summary.json")));
    // A second file, so the next run writes two statements.
    writeFile(in + QStringLiteral("/B.TXT"), readFile(kSample));

    const ProgramRun run
        = runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out });

    // Exit 2 even though both PDFs were written: the count line is printed, then the failure to
    // write the summary.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
        "2 prospetti, 0 errori\nmonit12: Impossibile scrivere " + QFile::encodeName(out)
            + "/summary.json: Is a directory\n");
    // The earlier run's CSV and XLSX are gone and no new ones were left, so only the folder
    // remains; both PDFs stay.
    EXPECT_EQ(entries(out),
        (QStringList { QStringLiteral(".monit12-batch.lock"), QStringLiteral("A.pdf"),
            QStringLiteral("B.pdf"), QStringLiteral("summary.json") }));
    // The folder that was in the way is left empty.
    EXPECT_TRUE(entries(out + QStringLiteral("/summary.json")).isEmpty());
}

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat status
    {
    };
    // Returns 0 if stat fails, for example when the file is missing. An inode that changes shows
    // that the path now names a different file.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The municipality of a generated data file as the statement prints it.
QString municipalityOf(const GeneratedDataFile &file)
{
    // The 100 bytes from offset 24 of the raw data, read as Latin-1 and trimmed; the test compares
    // them with the summary's municipality cell.
    return QString::fromLatin1(file.bytes.substr(24, 100)).trimmed();
}

} // namespace

TEST(BatchRun, AKilledRerunLeavesNoSummaryThatContradictsTheFolder)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const int total = 200;
    const auto first = generateDataFiles(total, 0, 21);
    writeGenerated(in, first);
    // A complete first run, so every name already has a PDF and the summaries exist.
    ASSERT_EQ(
        runMonit12({ QStringLiteral("--batch"), in, QStringLiteral("--out"), out }).exitCode, 0);
    ASSERT_TRUE(QFile::exists(out + QStringLiteral("/summary.csv")));
    // The same names, other municipalities.
    const auto second = generateDataFiles(total, 0, 22);
    std::vector<ino_t> firstInodes;
    for (int i = 0; i < total; ++i) {
        const QString name = QString::fromStdString(first[std::size_t(i)].name);
        // Each input is rewritten in place with the second set's bytes, and the inode of each
        // first-run PDF is recorded.
        writeFile(
            in + QLatin1Char('/') + name, QByteArray::fromStdString(second[std::size_t(i)].bytes));
        firstInodes.push_back(inodeOf(out + QLatin1Char('/') + pdfOf(name)));
    }
    QProcess batch;
    startInOwnGroup(batch,
        { QStringLiteral("--batch"), in, QStringLiteral("--out"), out, QStringLiteral("--jobs"),
            QStringLiteral("2") });
    // Killed as soon as it has replaced a statement of the first run.
    QElapsedTimer waited;
    waited.start();
    const QString firstPdf = out + QLatin1Char('/') + pdfOf(QString::fromStdString(first[0].name));
    // Polls every 2 ms until the first file's PDF has a new inode, that is, the rerun has replaced
    // it. It also stops if the run ends or after 120000 ms.
    while (inodeOf(firstPdf) == firstInodes[0] && batch.state() == QProcess::Running
        && waited.elapsed() < 120000)
        QThread::msleep(2);
    ::kill(-pid_t(batch.processId()), SIGKILL);
    ASSERT_TRUE(batch.waitForFinished(120000));
    // CrashExit shows that the run was killed and did not finish first.
    ASSERT_EQ(batch.exitStatus(), QProcess::CrashExit) << "the run ended before it was killed";

    // Whatever summary is there names, for each statement it calls written, the PDF there and
    // the municipality of the run that wrote that PDF.
    const QString csv = out + QStringLiteral("/summary.csv");
    // The three summaries exist together or not at all.
    const bool present = QFile::exists(csv);
    for (const char *summary : { "/summary.json", "/summary.xlsx" })
        EXPECT_EQ(QFile::exists(out + QLatin1String(summary)), present) << summary;
    // A run killed before it writes any summary leaves none, and that passes.
    if (!present)
        return;
    const auto rows = parseCsv(readFile(csv));
    ASSERT_EQ(int(rows.size()), total + 1);
    for (int i = 0; i < total; ++i) {
        const std::size_t row = std::size_t(i) + 1;
        // Only rows that claim a written statement are checked.
        if (cell(rows, row, "status") != QLatin1String("written"))
            continue;
        const QString pdf = out + QLatin1Char('/') + cell(rows, row, "output");
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        // A changed inode means the rerun wrote this PDF, so the row must name the second set's
        // municipality; otherwise it must name the first set's.
        const bool rewritten = inodeOf(pdf) != firstInodes[std::size_t(i)];
        EXPECT_EQ(cell(rows, row, "municipality"),
            municipalityOf((rewritten ? second : first)[std::size_t(i)]))
            << pdf.toStdString();
    }
}
