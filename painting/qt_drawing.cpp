#include "painting/qt_drawing.h"

#include "statement/font_files.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace monit12 {

QtDrawing::QtDrawing(int &argc, char **argv)
{
    // A run that opens no window needs no display, unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    usePrivateFontConfig();
    m_application = std::make_unique<QGuiApplication>(argc, argv);
    // Makes the family drawable where the folder is not among fontconfig's folders.
    QFontDatabase::addApplicationFont(regularFontPath());
    QFontDatabase::addApplicationFont(boldFontPath());
}

QtDrawing::~QtDrawing() = default;

} // namespace monit12
