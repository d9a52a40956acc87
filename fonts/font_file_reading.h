// Where the statement's font files are and reading them: the program's side of the font code,
// kept out of the reader and the layout so that those take bytes and touch no file system.
#pragma once

#include "fonts/typeface_files.h"

#include <string>

namespace monit12 {

// MONIT12_FONT_DIR if set, else the folder of Debian's fonts-liberation.
std::string fontDirectory();
std::string regularFontPath();
std::string boldFontPath();

// Reads and checks one font file; throws FontFileError naming it when it is missing, unreadable
// or malformed.
TrueTypeFont readFontFile(const std::string &path);
// regularFontPath() and boldFontPath(), read.
TypefaceFiles readTypefaceFiles();

} // namespace monit12
