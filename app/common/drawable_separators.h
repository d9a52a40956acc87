// The regional separators are printed on the statement: a locale whose separators its fonts
// cannot draw would give amounts with boxes or gaps on the sheets and missing characters in the
// PDF's text, so such a locale is refused before anything is drawn.
#pragma once

#include "data/separators.h"
#include "fonts/typeface_files.h"

#include <string>

namespace monit12 {

// The characters of the separators that do not print as themselves in both of the statement's
// fonts: those the fonts have no glyph for, and those that draw nothing (format marks such as
// U+200F or U+061C, control characters); empty when every one prints.
std::u32string undrawableSeparatorCharacters(
    const Separators &separators, const TypefaceFiles &fonts);

// Throws RunError naming the locale and the characters, and suggesting --locale, when the
// separators hold such characters; reads the font files only for characters beyond code page
// 1252's, which the fonts draw whole.
void checkDrawableSeparators(const Separators &separators, const std::string &localeName);

} // namespace monit12
