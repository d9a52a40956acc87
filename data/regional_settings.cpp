/*
 * Finds the decimal and thousands separators in force: a locale chosen with chooseLocale wins over
 * the environment's LC_ALL, LC_NUMERIC and LANG. Each name loses its codeset and modifier and is
 * looked up in Qt's locale tables. C, POSIX, empty and unknown names give the default Separators.
 */
#include "data/regional_settings.h"

#include <QLocale>

#include <cstdlib>

namespace monit12 {

namespace {

// "it_IT.UTF-8@euro" -> "it_IT": QLocale takes the language and territory only.
std::string withoutCodesetAndModifier(const std::string &name)
{
    // With neither "." nor "@" present, find_first_of gives npos and substr keeps the whole name:
    // "de_DE" stays "de_DE".
    return name.substr(0, name.find_first_of(".@"));
}

bool isPlainLocale(const std::string &name)
{
    return name.empty() || name == "C" || name == "POSIX";
}

// A function-local static holds the chosen name for the whole run; empty means none was chosen.
std::string &chosenLocale()
{
    static std::string name;
    return name;
}

const char *environmentLocale()
{
    for (const char *variable : { "LC_ALL", "LC_NUMERIC", "LANG" }) {
        const char *value = std::getenv(variable);
        // An empty variable counts as unset, so the search goes on to the next one.
        if (value && *value)
            return value;
    }
    return nullptr;
}

} // namespace

std::optional<Separators> separatorsForKnownLocale(const std::string &localeName)
{
    const std::string name = withoutCodesetAndModifier(localeName);
    if (isPlainLocale(name))
        return Separators {};
    // QLocale carries its own tables, so this works without the system's generated locales.
    const QLocale locale(QString::fromStdString(name));
    // QLocale falls back to C for a name it cannot parse or does not know, so getting C back here
    // means an unknown locale.
    if (locale.language() == QLocale::C)
        return std::nullopt;
    return Separators { locale.decimalPoint().toStdString(),
        locale.groupSeparator().toStdString() };
}

Separators separatorsForLocaleName(const std::string &localeName)
{
    return separatorsForKnownLocale(localeName).value_or(Separators {});
}

Separators separatorsFromEnvironment()
{
    const char *name = environmentLocale();
    return name ? separatorsForLocaleName(name) : Separators {};
}

void chooseLocale(const std::string &localeName)
{
    chosenLocale() = localeName;
}

Separators regionalSeparators()
{
    // A chosen locale, once set to a non-empty name, hides the environment entirely.
    return chosenLocale().empty() ? separatorsFromEnvironment()
                                  : separatorsForLocaleName(chosenLocale());
}

std::string regionalLocaleName()
{
    if (!chosenLocale().empty())
        return chosenLocale();
    const char *name = environmentLocale();
    return name ? name : "C";
}

} // namespace monit12
