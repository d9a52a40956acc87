#include "painting/private_font_config.h"

#include "fonts/font_file_reading.h"

#include <QFontDatabase>
#include <QString>

#include <fontconfig/fontconfig.h>

namespace monit12 {

namespace {

bool g_privateConfigInForce = false;

} // namespace

void usePrivateFontConfig()
{
    // The configuration is made in memory and installed as fontconfig's current one before Qt
    // starts; fontconfig then never loads the system's files (its initialisation keeps a current
    // configuration), and no file is written that a killed run could leave behind.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QByteArray xml
        = QStringLiteral("<?xml version=\"1.0\"?>\n"
                         "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                         "<fontconfig><dir>%1</dir>"
                         // where fontconfig keeps its caches by default
                         "<cachedir>/var/cache/fontconfig</cachedir>"
                         "<cachedir prefix=\"xdg\">fontconfig</cachedir>"
                         "</fontconfig>\n")
              .arg(QString::fromStdString(fontDirectory()).toHtmlEscaped())
              .toUtf8();
    FcConfig *config = FcConfigCreate();
    if (!config)
        return;
    if (!FcConfigParseAndLoadFromMemory(
            config, reinterpret_cast<const FcChar8 *>(xml.constData()), FcTrue)
        || !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return;
    }
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
    g_privateConfigInForce = true;
}

void makeStatementFontsDrawable()
{
    if (g_privateConfigInForce)
        return;
    QFontDatabase::addApplicationFont(QString::fromStdString(regularFontPath()));
    QFontDatabase::addApplicationFont(QString::fromStdString(boldFontPath()));
}

} // namespace monit12
