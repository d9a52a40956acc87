// Apart from the font files' places: only the runs that draw with Qt call it, and only they
// then load fontconfig.
#include "statement/font_files.h"

#include <fontconfig/fontconfig.h>

namespace monit12 {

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
              .arg(fontDirectory().toHtmlEscaped())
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
}

} // namespace monit12
