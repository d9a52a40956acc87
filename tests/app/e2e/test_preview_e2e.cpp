// The built program on a virtual X display, driven as a user would: the preview window appears
// maximised and Escape ends the run; the missing-file and error boxes answer to Enter; Ctrl+P
// prints to a print queue of the test's own, whose printed file is checked.
#include "tests/support/private_cups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

// Generous bounds on waits for other processes; no test asserts on how long anything takes.
constexpr int kWaitMs = 30000;

class XvfbDisplay
{
public:
    ~XvfbDisplay() { stop(); }

    // Starts Xvfb on a display number it finds free itself and reports once it accepts clients.
    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"),
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp") });
        QByteArray reported;
        while (!reported.contains('\n') && m_server.waitForReadyRead(kWaitMs))
            reported += m_server.readAllStandardOutput();
        bool ok = false;
        const int number = reported.trimmed().toInt(&ok);
        if (!ok) {
            stop();
            return false;
        }
        m_name = QStringLiteral(":%1").arg(number);
        return true;
    }

    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(kWaitMs))
            m_server.kill();
        m_server.waitForFinished();
    }

    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

struct ToolRun
{
    int exitCode = -1;
    QString out;
};

class PreviewE2E : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const char *tool : { "Xvfb", "xdotool", "xprop" })
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                s_missing = QLatin1String(tool);
        if (s_missing.isEmpty()) {
            s_display = new XvfbDisplay;
            if (!s_display->start())
                s_missing = QStringLiteral("a free X display");
        }
    }

    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }

    void SetUp() override
    {
        if (!s_missing.isEmpty())
            GTEST_SKIP() << "needs " << s_missing.toStdString();
    }

    QProcessEnvironment displayEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), s_display->name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // As under a root shell or a bare session, where Qt would say so on standard error.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // The machine's print queues never count: a test without a scheduler of its own names a
        // socket where none listens.
        env.insert(QStringLiteral("CUPS_SERVER"),
            m_cupsServer.isEmpty() ? m_dir.filePath(QStringLiteral("no-scheduler.sock"))
                                   : m_cupsServer);
        return env;
    }

    ToolRun tool(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(displayEnvironment());
        process.start(program, arguments);
        if (!process.waitForFinished(kWaitMs)) {
            process.kill();
            process.waitForFinished();
        }
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()) };
    }

    // Starts the program in `dir`, as from a desktop shortcut: no arguments.
    void startProgram(const QString &dir)
    {
        m_program.setProcessEnvironment(displayEnvironment());
        m_program.setWorkingDirectory(dir);
        m_program.start(QStringLiteral(MONIT12_BINARY), {});
        ASSERT_TRUE(m_program.waitForStarted());
    }

    // The id of the visible window with exactly this title, waiting for it to appear.
    QString waitForWindow(const QString &title)
    {
        const ToolRun found = tool(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$') });
        const QString id = found.out.section(QLatin1Char('\n'), 0, 0).trimmed();
        EXPECT_FALSE(id.isEmpty()) << "no window titled '" << title.toStdString() << "'";
        return id;
    }

    void pressKey(const QString &window, const QString &key)
    {
        EXPECT_EQ(
            tool(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), window }).exitCode, 0);
        EXPECT_EQ(tool(QStringLiteral("xdotool"), { QStringLiteral("key"), key }).exitCode, 0);
    }

    // The program's exit code once it has ended on its own.
    int programExit()
    {
        if (!m_program.waitForFinished(kWaitMs)) {
            m_program.kill();
            m_program.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return -1;
        }
        return m_program.exitStatus() == QProcess::NormalExit ? m_program.exitCode() : -1;
    }

    void checkPreviewFillsTheScreen(const QString &window)
    {
        const QString geometry
            = tool(QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), window }).out;
        EXPECT_TRUE(geometry.contains(QStringLiteral("Geometry: 1280x1024")))
            << geometry.toStdString();
        const QString state = tool(QStringLiteral("xprop"),
            { QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE") })
                                  .out;
        EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"))
            && state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")))
            << state.toStdString();
    }

    // Grabs the screen until `ready` accepts it, a bounded number of times, since the program
    // paints after the window is mapped and after a key. Kept in MONIT12_E2E_SCREENSHOT_DIR when
    // that is set.
    QImage screenshot(const QString &name, const std::function<bool(const QImage &)> &ready)
    {
        const QString folder = qEnvironmentVariable("MONIT12_E2E_SCREENSHOT_DIR", m_dir.path());
        const QString path = QDir(folder).filePath(name);
        QImage shot;
        for (int attempt = 0; attempt < 100 && (shot.isNull() || !ready(shot)); ++attempt) {
            if (tool(QStringLiteral(MONIT12_SCREEN_GRAB), { path }).exitCode == 0)
                shot.load(path);
        }
        EXPECT_EQ(shot.size(), QSize(1280, 1024)) << name.toStdString();
        return shot;
    }

    // Anything drawn on the black root window.
    static bool somethingShown(const QImage &shot)
    {
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                if ((shot.pixel(x, y) & 0xffffff) != 0)
                    return true;
        return false;
    }

    static bool mostlyWhite(const QImage &shot)
    {
        int white = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                white += (shot.pixel(x, y) & 0xffffff) == 0xffffff;
        return white * 16 > shot.width() * shot.height() / 2;
    }

    void writeDataFile(const QByteArray &contents)
    {
        QFile file(m_dir.filePath(QStringLiteral("KESTRAVO.TXT")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    static QByteArray sampleDataFile()
    {
        QFile sample(QStringLiteral(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        return sample.readAll();
    }

    // A window with exactly this title on screen now, without waiting.
    bool windowShown(const QString &title) const
    {
        return tool(QStringLiteral("xdotool"),
                   { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                       QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$') })
                   .exitCode
            == 0;
    }

    static inline XvfbDisplay *s_display = nullptr;
    static inline QString s_missing;
    QTemporaryDir m_dir;
    QString m_cupsServer;
    QProcess m_program;
};

TEST_F(PreviewE2E, DataFilePresentShowsTheMaximisedPreviewAndEscapeEndsTheRun)
{
    writeDataFile(sampleDataFile());
    startProgram(m_dir.path());
    const QString preview = waitForWindow(QStringLiteral("Report Preview : "));
    ASSERT_FALSE(preview.isEmpty());
    checkPreviewFillsTheScreen(preview);
    // At page width the white sheet fills most of the screen.
    const QImage sheetOne = screenshot(QStringLiteral("preview.png"), mostlyWhite);
    EXPECT_TRUE(mostlyWhite(sheetOne));
    // Page Down brings sheet 2 into view.
    pressKey(preview, QStringLiteral("Next"));
    const auto moved = [&](const QImage &shot) { return shot != sheetOne; };
    EXPECT_TRUE(moved(screenshot(QStringLiteral("preview-sheet-2.png"), moved)));
    pressKey(preview, QStringLiteral("Escape"));
    EXPECT_EQ(programExit(), 0);
    // As clean as the command-line runs: Qt's notice of the missing runtime folder is dropped.
    EXPECT_EQ(m_program.readAllStandardError(), QByteArray());
}

TEST_F(PreviewE2E, DataFileMissingShowsTheMessageAndEnterEndsTheRun)
{
    startProgram(m_dir.path());
    const QString box = waitForWindow(QStringLiteral("monit12"));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(somethingShown(screenshot(QStringLiteral("missing-file.png"), somethingShown)));
    pressKey(box, QStringLiteral("Return"));
    EXPECT_EQ(programExit(), 0);
}

TEST_F(PreviewE2E, MalformedDataFileShowsTheErrorBoxThenThePreview)
{
    QByteArray contents = sampleDataFile();
    const qsizetype amount = contents.indexOf("ENT000002") + 9;
    contents.replace(amount, 14, "           ABC");
    writeDataFile(contents);
    startProgram(m_dir.path());
    const QString box = waitForWindow(QStringLiteral("monit12"));
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(somethingShown(screenshot(QStringLiteral("error-box.png"), somethingShown)));
    pressKey(box, QStringLiteral("Return"));
    const QString preview = waitForWindow(QStringLiteral("Report Preview : "));
    ASSERT_FALSE(preview.isEmpty());
    // The partly filled statement is shown; the status bar says it is incomplete.
    const QImage shown = screenshot(QStringLiteral("incomplete.png"), mostlyWhite);
    EXPECT_TRUE(mostlyWhite(shown));
    // Print asks first; Escape answers "Annulla" and the preview stays.
    pressKey(preview, QStringLiteral("ctrl+p"));
    const QString question = waitForWindow(QStringLiteral("monit12"));
    ASSERT_FALSE(question.isEmpty());
    screenshot(QStringLiteral("incomplete-print-asks.png"),
        [&](const QImage &shot) { return shot != shown; });
    pressKey(question, QStringLiteral("Escape"));
    pressKey(preview, QStringLiteral("Escape"));
    EXPECT_EQ(programExit(), 0);
}

// A private CUPS scheduler with a cups-pdf printer as the default queue, for the whole suite.
class PrintE2E : public PreviewE2E
{
protected:
    static void SetUpTestSuite()
    {
        PreviewE2E::SetUpTestSuite();
        s_unavailable = monit12::test::PrivateCupsScheduler::pdfPrinterUnavailable();
        if (!s_unavailable.isEmpty())
            return;
        s_scheduler = new monit12::test::PrivateCupsScheduler(
            QStringLiteral(MONIT12_TEST_CUPS_DIR "/e2e-%1").arg(QCoreApplication::applicationPid()),
            monit12::test::PrivateCupsScheduler::Queues::PdfPrinter);
        s_problem = s_scheduler->start();
    }

    static void TearDownTestSuite()
    {
        // Stopped whatever happened in the tests; its folders are kept only for a failure's log.
        if (s_scheduler) {
            const QString root = s_scheduler->root();
            delete s_scheduler;
            s_scheduler = nullptr;
            if (testing::UnitTest::GetInstance()->failed_test_count() == 0)
                QDir(root).removeRecursively();
        }
        PreviewE2E::TearDownTestSuite();
    }

    void SetUp() override
    {
        PreviewE2E::SetUp();
        if (IsSkipped())
            return;
        if (!s_unavailable.isEmpty())
            GTEST_SKIP() << "no PDF print queue: " << s_unavailable.toStdString();
        ASSERT_TRUE(s_problem.isEmpty())
            << "the print scheduler did not start: " << s_problem.toStdString();
        m_cupsServer = s_scheduler->server();
    }

    // The file of the one job printed since `before` files, once the queue is idle.
    QString waitForPrintedFile(int before) const
    {
        for (int attempt = 0; attempt < 600 && s_scheduler->printedFiles().size() <= before;
             ++attempt)
            QThread::msleep(100);
        EXPECT_TRUE(s_scheduler->waitUntilIdle(kWaitMs)) << s_scheduler->errorLog().toStdString();
        const QStringList files = s_scheduler->printedFiles();
        EXPECT_EQ(files.size(), before + 1) << s_scheduler->errorLog().toStdString();
        return files.value(before);
    }

    static inline monit12::test::PrivateCupsScheduler *s_scheduler = nullptr;
    static inline QString s_unavailable;
    static inline QString s_problem;
};

QString pdfInfo(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"),
            path });
    process.waitForFinished(kWaitMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A page of a PDF as a grey image at 100 dpi.
QImage pageRaster(const QString &path, int page)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
            QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), path });
    process.waitForFinished(kWaitMs);
    return QImage::fromData(process.readAllStandardOutput(), "PGM");
}

// The smallest rectangle holding every pixel darker than mid-grey.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Ink pixels (darker than mid-grey) of `from` with no ink pixel of `in` within one pixel.
struct UnmatchedInk
{
    int ink = 0;
    int unmatched = 0;
};

UnmatchedInk unmatchedInk(const QImage &from, const QImage &in)
{
    const auto inked = [](const QImage &image, int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height()
            && qGray(image.pixel(x, y)) < 128;
    };
    UnmatchedInk u;
    for (int y = 0; y < from.height(); ++y)
        for (int x = 0; x < from.width(); ++x) {
            if (!inked(from, x, y))
                continue;
            ++u.ink;
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = inked(in, x + dx, y + dy);
            u.unmatched += !matched;
        }
    return u;
}

TEST_F(PrintE2E, CtrlPPrintsTheTwoSheetsAsThePdfExportDrawsThemAndRefusalsAreReported)
{
    writeDataFile(sampleDataFile());
    startProgram(m_dir.path());
    const QString preview = waitForWindow(QStringLiteral("Report Preview : "));
    ASSERT_FALSE(preview.isEmpty());
    const QImage shown = screenshot(QStringLiteral("print-before.png"), mostlyWhite);
    const int before = int(s_scheduler->printedFiles().size());

    pressKey(preview, QStringLiteral("ctrl+p"));
    const QString printed = waitForPrintedFile(before);
    ASSERT_FALSE(printed.isEmpty());
    // The status bar now names the printer and the sheets.
    screenshot(QStringLiteral("print-sent.png"), [&](const QImage &shot) { return shot != shown; });

    const QString reference = m_dir.filePath(QStringLiteral("reference.pdf"));
    ASSERT_EQ(tool(QStringLiteral(MONIT12_BINARY),
                  { QStringLiteral("--pdf"), reference, QStringLiteral("--data"),
                      m_dir.filePath(QStringLiteral("KESTRAVO.TXT")) })
                  .exitCode,
        0);
    const QString info = pdfInfo(printed);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))))
        << info.toStdString();
    for (const char *page : { "Page    1 size:", "Page    2 size:" }) {
        const QRegularExpression a4(
            QLatin1String(page) + QStringLiteral("\\s+59[45].* x 84[12].* pts \\(A4\\)"));
        EXPECT_TRUE(info.contains(a4)) << page << "\n" << info.toStdString();
    }
    // The print system re-renders the job through Ghostscript, its glyphs as Type 3 fonts
    // rasterised at the queue's resolution, so glyph edges are antialiased differently (about a
    // quarter of the ink pixels differ in grey level). Tolerance: the ink's bounding box within
    // 1 pixel (0.25 mm) on every side, and at most 1 % of either page's ink pixels without an
    // ink pixel of the other within 1 pixel (measured here: 0.1 % to 0.7 %; a sheet shifted by
    // half a millimetre leaves most of its ink unmatched).
    for (int page = 1; page <= 2; ++page) {
        const QImage expected = pageRaster(reference, page);
        const QImage actual = pageRaster(printed, page);
        ASSERT_EQ(actual.size(), expected.size()) << "page " << page;
        const QRect e = inkBounds(expected);
        const QRect a = inkBounds(actual);
        EXPECT_LE(std::abs(a.left() - e.left()), 1) << "page " << page;
        EXPECT_LE(std::abs(a.top() - e.top()), 1) << "page " << page;
        EXPECT_LE(std::abs(a.right() - e.right()), 1) << "page " << page;
        EXPECT_LE(std::abs(a.bottom() - e.bottom()), 1) << "page " << page;
        for (const auto &[u, what] : { std::pair { unmatchedInk(expected, actual), "exported" },
                 std::pair { unmatchedInk(actual, expected), "printed" } }) {
            EXPECT_GT(u.ink, 10000) << "page " << page;
            EXPECT_LE(u.unmatched * 100, u.ink) << "page " << page << ": " << u.unmatched
                                                << " of the " << what << " ink pixels unmatched";
            std::fprintf(stderr, "page %d: %d of %d %s ink pixels unmatched\n", page, u.unmatched,
                u.ink, what);
        }
    }

    // A queue that refuses jobs: the error box comes up, Enter closes it.
    const QString printer = QLatin1String(monit12::test::PrivateCupsScheduler::kPdfPrinter);
    ASSERT_EQ(s_scheduler->admin(QStringLiteral("cupsreject"), { printer }), QString());
    pressKey(preview, QStringLiteral("ctrl+p"));
    const QString refused = waitForWindow(QStringLiteral("monit12"));
    ASSERT_FALSE(refused.isEmpty());
    screenshot(QStringLiteral("print-refused.png"), somethingShown);
    pressKey(refused, QStringLiteral("Return"));
    for (int attempt = 0; attempt < 300 && windowShown(QStringLiteral("monit12")); ++attempt)
        QThread::msleep(100);
    ASSERT_FALSE(windowShown(QStringLiteral("monit12"))) << "the error box did not close";
    ASSERT_EQ(s_scheduler->admin(QStringLiteral("cupsaccept"), { printer }), QString());
    const QImage afterRefusal = screenshot(QStringLiteral("print-after-refusal.png"), mostlyWhite);

    // A stopped printer: the job waits, the status bar says so, and no box comes up.
    ASSERT_EQ(s_scheduler->admin(QStringLiteral("cupsdisable"), { printer }), QString());
    pressKey(preview, QStringLiteral("ctrl+p"));
    for (int attempt = 0; attempt < 300 && s_scheduler->unfinishedJobs() == 0; ++attempt)
        QThread::msleep(100);
    EXPECT_EQ(s_scheduler->unfinishedJobs(), 1) << "the job should wait in the stopped queue";
    screenshot(
        QStringLiteral("print-held.png"), [&](const QImage &shot) { return shot != afterRefusal; });
    EXPECT_FALSE(windowShown(QStringLiteral("monit12")));
    EXPECT_EQ(s_scheduler->printedFiles().size(), before + 1);

    pressKey(preview, QStringLiteral("Escape"));
    EXPECT_EQ(programExit(), 0);
}

} // namespace
