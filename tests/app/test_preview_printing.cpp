// Printing from the preview to a real print queue: the test's own scheduler with a cups-pdf
// printer (started by main), what the status bar and the error box then say, and the file the
// print system wrote.
#include "app/preview/preview_window.h"
#include "preview_test_support.h"
#include "tests/support/private_cups.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <cups/cups.h>
#include <gtest/gtest.h>

using namespace monit12;
using test::PrivateCupsScheduler;

namespace {

// Milliseconds (one minute) that a finished print is given to leave the queue before the scheduler
// is taken to be stuck.
constexpr int kJobMs = 60000;

// Each test starts with the private scheduler running and a preview window open on a filled
// statement whose sheets are already laid out.
class PrintQueue : public testing::Test
{
protected:
    void SetUp() override
    {
        // A non-empty text is the reason no PDF queue can be set up; the test is then skipped, not
        // failed.
        const QString unavailable = PrivateCupsScheduler::pdfPrinterUnavailable();
        if (!unavailable.isEmpty())
            GTEST_SKIP() << "no PDF print queue: " << unavailable.toStdString();
        // A null scheduler means it did not start; the assertion ends the test with the
        // scheduler's own explanation.
        scheduler = printScheduler();
        ASSERT_TRUE(scheduler) << "the print scheduler did not start: "
                               << printSchedulerProblem().toStdString();
        window.open();
        // The laid-out statement gives two sheets, which the page counts and the "i fogli 1 e 2"
        // messages below rely on.
        window.setComplete(layOutSheets(statement.composite()));
    }

    // Text of the window's label with that object name, such as outcomeStatus or printRangeStatus.
    QString status(const char *name) const
    {
        return window.findChild<QLabel *>(QLatin1String(name))->text();
    }

    // The one file the printer wrote, once the queue is idle.
    QString printedFile() const
    {
        // A failed wait is recorded with the scheduler's error log, but the test goes on to look
        // at whatever files exist.
        EXPECT_TRUE(scheduler->waitUntilIdle(kJobMs)) << scheduler->errorLog().toStdString();
        const QStringList files = scheduler->printedFiles();
        EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
        // With no file written, value(0) gives an empty path rather than going out of range.
        return files.value(0);
    }

    PrivateCupsScheduler *scheduler = nullptr;
    FilledStatement statement;
    // Declared after statement so that the statement is built before the window is constructed
    // from its composite.
    PreviewWindow window { statement.composite(), previewFonts() };
};

// Output of the pdfinfo tool for the printed file; the tests read its "Pages:" line and page size.
QString pdfInfo(const QString &path)
{
    return QString::fromUtf8(toolOutput(QStringLiteral("pdfinfo"), { path }));
}

TEST_F(PrintQueue, PrintGoesToTheDefaultQueueAndTheStatusBarSaysWhereAndWhichSheets)
{
    // With the private queue as the only printer, it is the one the window picks by default.
    ASSERT_EQ(
        QPrinterInfo::availablePrinterNames(), QStringList { PrivateCupsScheduler::kPdfPrinter });
    EXPECT_EQ(window.printer().printerName(), QLatin1String(PrivateCupsScheduler::kPdfPrinter));
    // Native format sends the job to the print system instead of having Qt write a PDF itself.
    EXPECT_EQ(window.printer().outputFormat(), QPrinter::NativeFormat);
    const AnsweredBox box = answerNextMessageBox([&] { window.print(); });
    // An empty answered text means no message box opened during the print.
    EXPECT_EQ(box.text, QString()) << "no box for a print that went through";
    EXPECT_EQ(
        status("outcomeStatus"), QStringLiteral("Stampa inviata a monit12-pdf: i fogli 1 e 2."));
    EXPECT_EQ(status("printRangeStatus"), QString());
    const QString printed = printedFile();
    const QString info = pdfInfo(printed);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
}

TEST_F(PrintQueue, SheetsNarrowedByPrinterSetupAreShownAndOnlyThoseAreSent)
{
    window.printer().setPrintRange(QPrinter::PageRange);
    window.printer().setFromTo(2, 2);
    QTimer poll;
    // printerSetup runs the print dialog modally, so this timer accepts it from inside that
    // dialog's event loop, keeping the range set just above.
    QObject::connect(&poll, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    poll.start(10);
    window.printerSetup();
    poll.stop();
    EXPECT_EQ(status("printRangeStatus"),
        QStringLiteral("Impostazione stampante: si stampa solo il foglio 2"));
    window.print();
    EXPECT_EQ(
        status("outcomeStatus"), QStringLiteral("Stampa inviata a monit12-pdf: il foglio 2."));
    // One page in the printed file shows that only sheet 2 was sent.
    EXPECT_TRUE(
        pdfInfo(printedFile()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

TEST_F(PrintQueue, RefusedJobsGetAnErrorBoxNamingPrinterAndReason)
{
    const QString printer = QLatin1String(PrivateCupsScheduler::kPdfPrinter);
    const struct
    {
        const char *name;
        QString program;
        QStringList refuse, allow;
        const char *reason; // the print system's own words
    } cases[] = {
        { "queue not accepting jobs", QStringLiteral("cupsreject"), { printer }, { printer },
            "not accepting jobs" },
        // The scheduler lets root print anywhere: this process prints as another user.
        { "user not allowed", QStringLiteral("lpadmin"),
            { QStringLiteral("-p"), printer, QStringLiteral("-u"),
                QStringLiteral("deny:monit12-test") },
            { QStringLiteral("-p"), printer, QStringLiteral("-u"), QStringLiteral("allow:all") },
            "Not allowed to print" },
    };
    // Requests from this process go out under this user name, so the deny rule below applies to
    // it.
    cupsSetUser("monit12-test");
    for (const auto &c : cases) {
        // The admin helper returns an empty text on success.
        ASSERT_EQ(scheduler->admin(c.program, c.refuse), QString()) << c.name;
        const AnsweredBox box = answerNextMessageBox([&] { window.print(); });
        EXPECT_EQ(box.title, QStringLiteral("monit12")) << c.name;
        EXPECT_TRUE(box.text.startsWith(
            QStringLiteral("La stampante monit12-pdf ha rifiutato la stampa: ")))
            << c.name << ": " << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QLatin1String(c.reason)))
            << c.name << ": " << box.text.toStdString();
        EXPECT_EQ(status("outcomeStatus"),
            QStringLiteral("La stampante monit12-pdf ha rifiutato la stampa."))
            << c.name;
        // cupsreject is undone by cupsaccept; lpadmin is undone by running it again with the allow
        // arguments.
        const QString accept
            = c.program == QStringLiteral("cupsreject") ? QStringLiteral("cupsaccept") : c.program;
        ASSERT_EQ(scheduler->admin(accept, c.allow), QString()) << c.name;
    }
    // Neither refused job produced a file.
    EXPECT_TRUE(scheduler->printedFiles().isEmpty());
}

TEST_F(PrintQueue, StoppedPrinterHoldsTheJobAndTheStatusBarSaysSo)
{
    // A disabled printer still accepts jobs but holds them in the queue.
    ASSERT_EQ(scheduler->admin(QStringLiteral("cupsdisable"),
                  { QLatin1String(PrivateCupsScheduler::kPdfPrinter) }),
        QString());
    const AnsweredBox box = answerNextMessageBox([&] { window.print(); });
    EXPECT_EQ(box.text, QString()) << "a held job is not an error";
    EXPECT_EQ(status("outcomeStatus"),
        QStringLiteral("Stampa inviata a monit12-pdf: i fogli 1 e 2. La stampante è ferma: la "
                       "stampa resta in coda finché non viene riattivata."));
    // Still busy after half a second shows the job is held rather than printed.
    EXPECT_FALSE(scheduler->waitUntilIdle(500)) << "the job should wait in the queue";
    // Started again, the printer prints the held job.
    ASSERT_EQ(scheduler->admin(QStringLiteral("cupsenable"),
                  { QLatin1String(PrivateCupsScheduler::kPdfPrinter) }),
        QString());
    EXPECT_TRUE(
        pdfInfo(printedFile()).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
}

// What the status bar says while the box that the print opened is on screen, and the box's text.
struct BoxSeen
{
    QString status;
    QString text;
};

// Prints while a 10 ms timer watches for the box the print opens; at that moment it records the
// status-bar text and the box's text, then presses the box's default button to close it. With no
// box, both texts stay empty.
BoxSeen printWatchingTheBox(PreviewWindow &window)
{
    BoxSeen seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = { window.findChild<QLabel *>(QStringLiteral("outcomeStatus"))->text(), box->text() };
        box->defaultButton()->click();
    });
    poll.start(10);
    window.print();
    return seen;
}

TEST_F(PrintQueue, RefusalAndRemovedPrinterAreToldInTheStatusBarBeforeTheirBoxOpens)
{
    const QString printer = QLatin1String(PrivateCupsScheduler::kPdfPrinter);
    // One good print first, so the later outcomes come from the queue's changed state and not from
    // a broken queue.
    window.print();
    ASSERT_EQ(
        status("outcomeStatus"), QStringLiteral("Stampa inviata a monit12-pdf: i fogli 1 e 2."));
    // Waiting here lets the final count separate this file from anything the later prints might
    // produce.
    ASSERT_TRUE(scheduler->waitUntilIdle(kJobMs)) << scheduler->errorLog().toStdString();

    ASSERT_EQ(scheduler->admin(QStringLiteral("cupsreject"), { printer }), QString());
    const BoxSeen refused = printWatchingTheBox(window);
    EXPECT_EQ(refused.status, QStringLiteral("La stampante monit12-pdf ha rifiutato la stampa."));
    EXPECT_TRUE(refused.text.startsWith(
        QStringLiteral("La stampante monit12-pdf ha rifiutato la stampa: ")))
        << refused.text.toStdString();

    // Removed while the program runs: named, and said to be gone, in the box and the status bar.
    ASSERT_EQ(
        scheduler->admin(QStringLiteral("lpadmin"), { QStringLiteral("-x"), printer }), QString());
    const BoxSeen removed = printWatchingTheBox(window);
    EXPECT_EQ(removed.status, QStringLiteral("La stampante monit12-pdf non è più disponibile."));
    EXPECT_EQ(removed.text,
        QStringLiteral("La stampante monit12-pdf non è più disponibile: è stata tolta dal sistema "
                       "di stampa. Scegliere un'altra stampante con Imposta stampante."));
    // The single file is the first print's; the refused and removed prints wrote none.
    EXPECT_EQ(scheduler->printedFiles().size(), 1);
}

} // namespace
