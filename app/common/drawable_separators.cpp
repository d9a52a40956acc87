/*
 * Refuses a locale whose number separators the statement's fonts cannot draw, throwing RunError
 * with exit status 2 that names the locale, lists the characters as code points and suggests
 * another locale.
 */
#include "app/common/drawable_separators.h"

#include "app/common/run_error.h"
#include "fonts/font_file_reading.h"
#include "statement/drawable_separators.h"

#include <QString>

namespace monit12 {

void checkDrawableSeparators(const Separators &separators, const std::string &localeName)
{
    // Tested first, so the font files are read only when a separator falls outside code page 1252.
    if (separatorsInCodePage1252(separators))
        return;
    const std::u32string undrawable
        = undrawableSeparatorCharacters(separators, readTypefaceFiles());
    if (undrawable.empty())
        return;
    throw RunError(
        QStringLiteral("i separatori dei numeri della lingua %1 contengono caratteri che "
                       "il prospetto non può stampare (%2): scegliere un'altra lingua "
                       "con --locale, per esempio --locale it_IT")
            .arg(QString::fromStdString(localeName),
                QString::fromStdString(codePointsText(undrawable))),
        2);
}

} // namespace monit12
