#include "painting/qt_drawing.h"

#include "fonts/font_file_reading.h"
#include "painting/private_font_config.h"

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
    QFontDatabase::addApplicationFont(QString::fromStdString(regularFontPath()));
    QFontDatabase::addApplicationFont(QString::fromStdString(boldFontPath()));
}

QtDrawing::~QtDrawing() = default;

} // namespace monit12
