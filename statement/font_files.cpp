/*
 * Builds the paths of the regular and bold Liberation Sans files in one directory.
 * MONIT12_FONT_DIR gives it when set, and an empty value counts as unset.
 */
#include "statement/font_files.h"

#include <QDir>

namespace monit12 {

QString fontDirectory()
{
    const QString overridden = qEnvironmentVariable("MONIT12_FONT_DIR");
    return overridden.isEmpty() ? QStringLiteral("/usr/share/fonts/truetype/liberation")
                                : overridden;
}

QString regularFontPath()
{
    return QDir(fontDirectory()).filePath(QStringLiteral("LiberationSans-Regular.ttf"));
}

QString boldFontPath()
{
    return QDir(fontDirectory()).filePath(QStringLiteral("LiberationSans-Bold.ttf"));
}

} // namespace monit12
