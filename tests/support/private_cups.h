// A CUPS scheduler of the test's own, so that no test sees the machine's print queues: its
// configuration, spool, cache, state and log folders lie under one folder of the build tree and
// it listens only on a domain socket there, which CUPS_SERVER names to every client. With a PDF
// queue, the cups-pdf back end writes the printed files into out/. That back end reads its
// settings from /etc/cups and nowhere else, so the scheduler then runs in a mount namespace of
// its own in which /etc/cups is the test's configuration folder; the machine's stays untouched.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace monit12::test {

class PrivateCupsScheduler
{
public:
    enum class Queues { None, PdfPrinter };
    static constexpr const char *kPdfPrinter = "monit12-pdf";

    // `root` is emptied and laid out anew by start().
    PrivateCupsScheduler(QString root, Queues queues);
    ~PrivateCupsScheduler();
    PrivateCupsScheduler(const PrivateCupsScheduler &) = delete;
    PrivateCupsScheduler &operator=(const PrivateCupsScheduler &) = delete;

    // Starts the scheduler, adds the queues and waits until it answers. Empty when it runs;
    // otherwise why it does not, plainly.
    QString start();
    // Stops the scheduler and waits for it; also done by the destructor, and the scheduler
    // gets SIGTERM should the test process die first.
    void stop();
    bool running() const { return m_cupsd.state() == QProcess::Running; }

    // Why a PDF printer cannot run here at all (the back end runs only as root); empty if it can.
    static QString pdfPrinterUnavailable();

    QString root() const { return m_root; }
    // The value for CUPS_SERVER.
    QString server() const;
    // The process environment with CUPS_SERVER naming this scheduler.
    QProcessEnvironment clientEnvironment() const;
    QString outputFolder() const;
    // An administration command (lpadmin, cupsreject, cupsdisable ...) against this scheduler;
    // empty when it succeeded, its error output otherwise.
    QString admin(const QString &program, const QStringList &arguments) const;
    // The PDF files the printer has written so far, oldest first.
    QStringList printedFiles() const;
    // The jobs queued and not yet finished, any user's; -1 when the scheduler cannot be asked.
    int unfinishedJobs() const;
    // Waits until the printer's queue holds no unfinished job; false after `timeoutMs`.
    bool waitUntilIdle(int timeoutMs) const;
    QString errorLog() const;

private:
    QString prepareFolders();
    QString path(const QString &name) const;

    QString m_root;
    Queues m_queues;
    // Only where the build tree is closed to the filters' user: the spool and temporary folders.
    std::optional<QTemporaryDir> m_jobFolders;
    QString m_spool;
    QString m_temp;
    QProcess m_cupsd;
};

} // namespace monit12::test
