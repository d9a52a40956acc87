#include "painting/qt_drawing.h"

#include "painting/private_font_config.h"

#include <QGuiApplication>

namespace monit12 {

QtDrawing::QtDrawing(int &argc, char **argv)
{
    // A run that opens no window needs no display, unless the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    usePrivateFontConfig();
    m_application = std::make_unique<QGuiApplication>(argc, argv);
    makeStatementFontsDrawable();
}

QtDrawing::~QtDrawing() = default;

} // namespace monit12
