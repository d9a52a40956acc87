/*
 * Runs a private cupsd. prepareFolders empties the root, lays it out and writes cupsd.conf,
 * cups-files.conf and cups-pdf.conf. start launches cupsd in the foreground, either directly or,
 * for a PDF queue, under unshare with /etc/cups bind-mounted. It polls `lpstat -r` until the
 * scheduler answers, then adds the queue with lpadmin. Clients find the scheduler through
 * CUPS_SERVER in clientEnvironment, which admin, unfinishedJobs and the start probe all use. stop
 * is called on each start failure after launch and by the destructor.
 */
#include "tests/support/private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/un.h>
#include <unistd.h>

namespace monit12::test {

namespace {

// One limit in milliseconds serves the launch wait, the overall answer deadline and each client
// command's wait.
constexpr int kStartMs = 20000;

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // A short write counts as failure, because the byte count must equal the UTF-8 size.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(text.toUtf8()) == text.toUtf8().size();
}

// Whether every folder from the root down to `path` lets other users through.
bool reachableByAnyone(const QString &path)
{
    // The walk starts at the absolute path and goes up with cdUp, which fails at the root, so the
    // root is checked too before true is returned. Any folder without the other-execute bit gives
    // false.
    for (QDir dir(QFileInfo(path).absoluteFilePath());;) {
        if (!(QFileInfo(dir.absolutePath()).permissions() & QFileDevice::ExeOther))
            return false;
        if (!dir.cdUp())
            return true;
    }
}

} // namespace

PrivateCupsScheduler::PrivateCupsScheduler(QString root, Queues queues)
    : m_root(std::move(root))
    , m_queues(queues)
{
    // Both output streams are merged, so the readAll in start's failure message carries the error
    // output as well.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // Whatever ends the test process ends the scheduler too.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

PrivateCupsScheduler::~PrivateCupsScheduler()
{
    stop();
}

QString PrivateCupsScheduler::pdfPrinterUnavailable()
{
    // Only the effective user id is tested.
    if (::geteuid() != 0)
        return QStringLiteral("the cups-pdf back end writes files only when the scheduler runs "
                              "as root, and this test does not run as root");
    return {};
}

QString PrivateCupsScheduler::path(const QString &name) const
{
    return QDir(m_root).filePath(name);
}

QString PrivateCupsScheduler::server() const
{
    return path(QStringLiteral("cups.sock"));
}

QProcessEnvironment PrivateCupsScheduler::clientEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), server());
    return env;
}

QString PrivateCupsScheduler::outputFolder() const
{
    return path(QStringLiteral("out"));
}

QString PrivateCupsScheduler::errorLog() const
{
    QFile log(path(QStringLiteral("log/error_log")));
    // The text is empty when no log has been written yet.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

QString PrivateCupsScheduler::prepareFolders()
{
    // sun_path must also hold the terminating NUL, so a path whose length equals the array size is
    // rejected as well.
    if (QFile::encodeName(server()).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return QStringLiteral("the socket path %1 is too long for a domain socket").arg(server());
    // Anything left from a previous start is removed, so each start lays out the root from empty.
    QDir(m_root).removeRecursively();
    for (const char *folder : { "etc/ppd", "cache", "state", "log", "out", "cups-pdf-spool" })
        if (!QDir().mkpath(path(QLatin1String(folder))))
            return QStringLiteral("cannot create %1").arg(path(QLatin1String(folder)));
    // The scheduler runs its filters as "lp", which must reach the spooled jobs and the
    // temporary files. Where the build tree is closed to other users (a checkout in a private
    // home folder), those two folders go to a folder of this scheduler's own under /var/tmp.
    m_jobFolders.reset();
    QString jobs = m_root;
    if (!reachableByAnyone(m_root)) {
        m_jobFolders.emplace(QStringLiteral("/var/tmp/monit12-cups-XXXXXX"));
        if (!m_jobFolders->isValid())
            return QStringLiteral("cannot create a spool folder under /var/tmp: %1")
                .arg(m_jobFolders->errorString());
        jobs = m_jobFolders->path();
    }
    m_spool = QDir(jobs).filePath(QStringLiteral("spool"));
    m_temp = QDir(jobs).filePath(QStringLiteral("tmp"));
    if (!QDir().mkpath(m_spool) || !QDir().mkpath(m_temp))
        return QStringLiteral("cannot create the spool folders under %1").arg(jobs);
    // Owner rwx, group r-x and others r-x, so the filters' user can enter and read these folders
    // without writing to them.
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::ExeOther;
    for (const QString &folder : { m_root, path(QStringLiteral("etc")), path(QStringLiteral("log")),
             path(QStringLiteral("out")), jobs })
        QFile::setPermissions(folder, open);
    // The value sets every bit of the owner, user, group and other digits, so anyone, including
    // lp, can write into the temporary folder.
    QFile::setPermissions(m_temp, QFileDevice::Permissions(0x7777));
    // Listen names only the socket, so the scheduler takes no network connections.
    const QString cupsd = QStringLiteral(R"(Listen %1
LogLevel info
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)")
                              .arg(server());
    // The spool and temp entries may lie under /var/tmp when the root is closed to other users.
    // User and Group name lp, the filters' user that needs these folders.
    const QString files
        = QStringLiteral(R"(ServerRoot %1
RequestRoot %2
CacheDir %3
StateDir %4
TempDir %5
ErrorLog %6
AccessLog %7
PageLog %8
Printcap %9
User lp
Group lp
SystemGroup root
FileDevice No
)")
              .arg(path(QStringLiteral("etc")), m_spool, path(QStringLiteral("cache")),
                  path(QStringLiteral("state")), m_temp, path(QStringLiteral("log/error_log")),
                  path(QStringLiteral("log/access_log")), path(QStringLiteral("log/page_log")),
                  path(QStringLiteral("printcap")));
    // AnonDirName is set to the same folder, so jobs without a known user also land in out/.
    const QString pdf = QStringLiteral("Out %1\nAnonDirName %1\nSpool %2\nLog %3\n")
                            .arg(outputFolder(), path(QStringLiteral("cups-pdf-spool")),
                                path(QStringLiteral("log")));
    if (!writeText(path(QStringLiteral("etc/cupsd.conf")), cupsd)
        || !writeText(path(QStringLiteral("etc/cups-files.conf")), files)
        || !writeText(path(QStringLiteral("etc/cups-pdf.conf")), pdf))
        return QStringLiteral("cannot write the configuration under %1").arg(m_root);
    return {};
}

QString PrivateCupsScheduler::start()
{
    // Only /usr/sbin is searched, since that is the path started below.
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), { QStringLiteral("/usr/sbin") })
            .isEmpty())
        return QStringLiteral("cupsd is not installed (scripts/install-deps installs cups)");
    // The root and back end checks come before prepareFolders, so an unusable setup leaves the
    // root untouched.
    if (m_queues == Queues::PdfPrinter) {
        if (const QString why = pdfPrinterUnavailable(); !why.isEmpty())
            return why;
        if (!QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/cups-pdf")))
            return QStringLiteral(
                "the cups-pdf back end is not installed (printer-driver-cups-pdf)");
    }
    if (const QString why = prepareFolders(); !why.isEmpty())
        return why;

    const QString conf = path(QStringLiteral("etc/cupsd.conf"));
    const QString files = path(QStringLiteral("etc/cups-files.conf"));
    if (m_queues == Queues::PdfPrinter) {
        // Private propagation keeps the bind mount inside the new namespace. "sh" fills $0, so $1
        // to $3 are the folder and the two configuration files. exec lets cupsd replace the shell,
        // so terminate() in stop reaches cupsd itself.
        m_cupsd.start(QStringLiteral("unshare"),
            { QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral(
                    R"(mount --bind "$1" /etc/cups && exec /usr/sbin/cupsd -f -c "$2" -s "$3")"),
                QStringLiteral("sh"), path(QStringLiteral("etc")), conf, files });
    } else {
        // -f keeps cupsd in the foreground, so QProcess keeps tracking the same process.
        m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
            { QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files });
    }
    if (!m_cupsd.waitForStarted(kStartMs))
        return QStringLiteral("the scheduler did not start: %1").arg(m_cupsd.errorString());

    // It answers once `lpstat -r` reaches it through the socket.
    QDeadlineTimer deadline(kStartMs);
    for (;;) {
        // A scheduler that exits early is reported with its output and error log, without waiting
        // for the deadline.
        if (m_cupsd.state() != QProcess::Running)
            return QStringLiteral("the scheduler ended at start: %1 %2")
                .arg(QString::fromUtf8(m_cupsd.readAll()), errorLog());
        QProcess probe;
        probe.setProcessEnvironment(clientEnvironment());
        probe.start(QStringLiteral("lpstat"), { QStringLiteral("-r") });
        if (probe.waitForFinished(kStartMs)
            && probe.readAllStandardOutput().startsWith("scheduler is running"))
            break;
        if (deadline.hasExpired()) {
            stop();
            return QStringLiteral("the scheduler does not answer on %1: %2")
                .arg(server(), errorLog());
        }
        // The 50 ms pause spaces the probes while the socket is not yet answering.
        QThread::msleep(50);
    }

    if (m_queues == Queues::PdfPrinter) {
        const QString printer = QLatin1String(kPdfPrinter);
        // -E enables the queue and lets it accept jobs. -P gives it the cups-pdf PPD.
        QString why = admin(QStringLiteral("lpadmin"),
            { QStringLiteral("-p"), printer, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                QStringLiteral("-E"), QStringLiteral("-P"),
                QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd") });
        if (why.isEmpty())
            why = admin(QStringLiteral("lpadmin"), { QStringLiteral("-d"), printer });
        if (!why.isEmpty()) {
            stop();
            return QStringLiteral("cannot add the PDF printer: %1").arg(why);
        }
    }
    return {};
}

void PrivateCupsScheduler::stop()
{
    // Returning at once makes repeated calls harmless, such as an explicit stop followed by the
    // destructor's.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // SIGTERM goes first; after 10 s without exit, SIGKILL follows.
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished();
    }
}

QString PrivateCupsScheduler::admin(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(clientEnvironment());
    process.start(program, arguments);
    if (!process.waitForFinished(kStartMs))
        return QStringLiteral("%1 did not finish").arg(program);
    // A crash and a non-zero exit both count as failure, reported with the standard error text.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return {};
}

QStringList PrivateCupsScheduler::printedFiles() const
{
    QStringList files;
    // QDir::Time sorts newest first, so Reversed gives oldest first.
    for (const QFileInfo &info :
        QDir(outputFolder())
            .entryInfoList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Time | QDir::Reversed))
        files << info.absoluteFilePath();
    return files;
}

int PrivateCupsScheduler::unfinishedJobs() const
{
    QProcess lpstat;
    lpstat.setProcessEnvironment(clientEnvironment());
    lpstat.start(QStringLiteral("lpstat"), { QStringLiteral("-o") });
    // -1 means the scheduler could not be asked, either on timeout or on a non-zero exit.
    if (!lpstat.waitForFinished(kStartMs) || lpstat.exitCode() != 0)
        return -1;
    const QByteArray listed = lpstat.readAllStandardOutput().trimmed();
    // lpstat prints one line per job, and trimming drops the final newline. Three jobs give two
    // '\n', plus one makes 3.
    return listed.isEmpty() ? 0 : int(listed.count('\n')) + 1;
}

bool PrivateCupsScheduler::waitUntilIdle(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // Only a count of exactly 0 ends the wait; -1, when the scheduler cannot be asked, keeps
        // it polling every 100 ms.
        if (unfinishedJobs() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace monit12::test
