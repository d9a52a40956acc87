#include "app/common/drawable_separators.h"

#include "app/common/run_error.h"
#include "encoding/cp1252.h"
#include "encoding/utf8.h"
#include "fonts/font_file_reading.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace monit12 {

namespace {

std::u32string charactersOf(const std::string &utf8)
{
    std::u32string characters;
    for (std::string_view rest = utf8; !rest.empty();) {
        const Utf8Step step = decodeUtf8(rest);
        characters += step.codePoint;
        rest.remove_prefix(step.length);
    }
    return characters;
}

std::u32string separatorCharacters(const Separators &separators)
{
    return charactersOf(separators.decimal) + charactersOf(separators.thousands);
}

// Format marks and controls have no ink even where a font maps them: they vanish from the sheet.
bool drawsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}

// Code page 1252's printing characters: the statement's fonts draw each one.
bool inCodePage1252(char32_t c)
{
    return !drawsNothing(c) && cp1252Byte(c) && c != U'\u00AD';
}

QString codePointsText(const std::u32string &characters)
{
    QStringList names;
    for (const char32_t c : characters)
        names << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return names.join(QStringLiteral(", "));
}

} // namespace

std::u32string undrawableSeparatorCharacters(
    const Separators &separators, const TypefaceFiles &fonts)
{
    std::u32string undrawable;
    for (const char32_t c : separatorCharacters(separators)) {
        const bool drawn = !drawsNothing(c) && fonts.regular->glyphForCodePoint(c) != 0
            && fonts.bold->glyphForCodePoint(c) != 0;
        if (!drawn && undrawable.find(c) == std::u32string::npos)
            undrawable += c;
    }
    return undrawable;
}

void checkDrawableSeparators(const Separators &separators, const std::string &localeName)
{
    const std::u32string characters = separatorCharacters(separators);
    if (std::all_of(characters.begin(), characters.end(), inCodePage1252))
        return;
    const std::u32string undrawable
        = undrawableSeparatorCharacters(separators, readTypefaceFiles());
    if (undrawable.empty())
        return;
    throw RunError(
        QStringLiteral("i separatori dei numeri della lingua %1 contengono caratteri che "
                       "il prospetto non può stampare (%2): scegliere un'altra lingua "
                       "con --locale, per esempio --locale it_IT")
            .arg(QString::fromStdString(localeName), codePointsText(undrawable)),
        2);
}

} // namespace monit12
