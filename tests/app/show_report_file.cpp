// Loads a report file into the preview window, as "Apri" does, lets the window show it, and
// prints the process's peak resident memory in KiB: what loading and showing that file costs.
// Exit status 0 when the file was shown, 3 when it was refused.
#include "app/preview/preview_window.h"
#include "painting/private_font_config.h"
#include "tests/app/preview_test_support.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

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
    // A refused file's message box is answered at once.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w))
                box->accept();
    });
    const bool shown = window.loadFromFile(QString::fromLocal8Bit(argv[1]));
    // Lets the view lay out and paint the pages it holds.
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    window.grab();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld\n", usage.ru_maxrss);
    return shown ? 0 : 3;
}
