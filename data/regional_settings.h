// Regional separators: from a locale named on the command line (--locale), else from the POSIX
// locale environment: LC_ALL, else LC_NUMERIC, else LANG.
#pragma once

#include "data/separators.h"

#include <optional>
#include <string>

namespace monit12 {

// C, POSIX, empty or unknown: "." and no thousands separator.
Separators separatorsForLocaleName(const std::string &localeName);
Separators separatorsFromEnvironment();

// The separators of a locale a user names; nullopt when Qt's tables know no such locale
// (C and POSIX are known: they are the plain ones).
std::optional<Separators> separatorsForKnownLocale(const std::string &localeName);

// The run's locale from here on, over the environment's (--locale); the name must be known.
void chooseLocale(const std::string &localeName);

// The separators in force: those of the chosen locale, else of the environment.
Separators regionalSeparators();

// Where they come from: the chosen locale, or the first locale variable set ("C" when none).
std::string regionalLocaleName();

} // namespace monit12
