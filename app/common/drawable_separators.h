// A locale whose separators the statement's fonts cannot draw (statement/drawable_separators.h)
// is refused before anything is drawn, with a message that suggests another.
#pragma once

#include "data/separators.h"

#include <string>

namespace monit12 {

// Throws RunError naming the locale and the characters, and suggesting --locale, when the
// separators hold such characters; reads the font files only for characters beyond code page
// 1252's, which the fonts draw whole.
void checkDrawableSeparators(const Separators &separators, const std::string &localeName);

} // namespace monit12
