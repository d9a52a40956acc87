// Qt's own diagnostics in the runs that print their results: they are not for the user.
#pragma once

namespace monit12 {

// From here on Qt's debug, information and warning messages (such as "XDG_RUNTIME_DIR not
// set") are dropped instead of written to standard error, which carries only the program's own
// messages; critical and fatal ones still go out as before.
void dropQtWarnings();

} // namespace monit12
