// The preview tests need a QApplication, with the statement's fonts as the only ones, and a
// print scheduler of their own: an empty one, or one with a PDF printer where the binary is
// built with MONIT12_TEST_PDF_PRINTER. CUPS_SERVER names it before anything asks for printers,
// so that no test sees the machine's queues.
#include "painting/private_font_config.h"
#include "preview_test_support.h"
#include "tests/support/private_cups.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    // Test discovery runs this binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;

#ifdef MONIT12_TEST_PDF_PRINTER
    constexpr auto queues = monit12::test::PrivateCupsScheduler::Queues::PdfPrinter;
#else
    constexpr auto queues = monit12::test::PrivateCupsScheduler::Queues::None;
#endif
    const QString folder
        = QStringLiteral(MONIT12_TEST_CUPS_DIR "/%1").arg(QCoreApplication::applicationPid());
    std::unique_ptr<monit12::test::PrivateCupsScheduler> scheduler;
    if (!listing) {
        scheduler = std::make_unique<monit12::test::PrivateCupsScheduler>(folder, queues);
        monit12::setPrintScheduler(scheduler.get(), scheduler->start());
        // Set even when it did not start: a dead socket still hides the machine's queues.
        qputenv("CUPS_SERVER", QFile::encodeName(scheduler->server()));
    }

    monit12::usePrivateFontConfig();
    int status = 0;
    {
        QApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("monit12"));
        testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    if (scheduler) {
        scheduler->stop();
        monit12::setPrintScheduler(nullptr, {});
        // The folders are kept when a test failed, for the scheduler's log.
        if (status == 0)
            QDir(folder).removeRecursively();
    }
    return status;
}
