// Qt's diagnostics in the desktop program: the notice that there is no runtime folder (as under
// a root shell or a bare session) is no fault of the program and is dropped; every other message,
// warnings included, still reaches standard error, where a real fault must be seen.
#pragma once

namespace monit12 {

// From here on Qt's "XDG_RUNTIME_DIR not set" notice is dropped; call before the QApplication.
void dropRuntimeFolderNotice();

} // namespace monit12
