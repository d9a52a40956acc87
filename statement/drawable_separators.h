// The separators are printed on the statement: one whose characters its fonts cannot draw would
// give amounts with boxes or gaps on the sheets and missing characters in the PDF's text, so such
// separators are refused before anything is drawn, wherever they come from (a locale, a browser's
// regional settings).
#pragma once

#include "data/separators.h"
#include "fonts/typeface_files.h"

#include <string>

namespace monit12 {

// True for characters with no ink even where a font maps them: controls, format marks (U+200F,
// U+061C, ...), surrogates and private-use characters.
bool drawsNothing(char32_t c);

// True when every character of the separators is a printing character of code page 1252, which
// the statement's fonts draw whole: then the font files need not be looked at.
bool separatorsInCodePage1252(const Separators &separators);

// The characters of the separators that do not print as themselves in both of the statement's
// fonts: those the fonts have no glyph for, and those that draw nothing; empty when every one
// prints.
std::u32string undrawableSeparatorCharacters(
    const Separators &separators, const TypefaceFiles &fonts);

// "U+066B, U+200F": how a refusal names the characters.
std::string codePointsText(const std::u32string &characters);

} // namespace monit12
