// Loads a report file into the preview window through "Apri", lets the window show it, and
// prints the process's peak resident memory in KiB: what loading and showing that file costs.
// Exit status 0 when the file was shown, 3 when it was refused.
#include "app/preview/preview_window.h"
#include "painting/private_font_config.h"
#include "tests/app/preview_test_support.h"

#include <QApplication>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    monit12::usePrivateFontConfig();
    QApplication application(argc, argv);
    monit12::FilledStatement statement;
    monit12::PreviewWindow window(statement.composite(), monit12::previewFonts());
    window.show();
    // "Apri" is offered once the statement is shown.
    window.setComplete(monit12::layOutSheets(statement.composite()));
    // A refused file's message box is answered at once.
    const bool shown
        = monit12::loadThroughCommand(window, QString::fromLocal8Bit(argv[1])).isEmpty();
    // Lets the view lay out and paint the pages it holds.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    window.grab();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return shown ? 0 : 3;
}
