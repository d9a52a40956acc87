// Choosing the data file, for a start from the desktop menu: there the working folder is the
// home folder, which holds no KESTRAVO.TXT.
#pragma once

#include <QString>

#include <optional>

namespace monit12 {

// A modal file chooser opening in the home folder, showing data files (*.TXT, *.txt) first;
// the chosen file, or nothing when the user cancels.
std::optional<QString> chooseDataFile();

} // namespace monit12
