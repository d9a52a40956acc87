// The names a TrueType font gives itself in its name table.
#pragma once

#include <string>

namespace monit12 {

class TrueTypeFont;

// The PostScript name (name ID 6), letters, digits and hyphens only; empty when the font has
// none, or no name table.
std::string postScriptName(const TrueTypeFont &font);

} // namespace monit12
