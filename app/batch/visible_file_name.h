// File names as the summary and the messages show them. A name on disk is a string of bytes
// that need not be valid UTF-8 (a file copied from an old system may be called "CAF\xC9.TXT"):
// such a name is shown so that it stays visible and can be turned back into its bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace monit12 {

// Valid UTF-8 sequences as their characters; every other byte, and the control characters
// (line breaks in a name would break a message's line), as "\xHH" (two upper-case hex digits);
// a backslash as "\\", so that the form is never ambiguous.
QString visibleFileName(const QByteArray &bytes);

// True when the program can hand the name on as text and get the same bytes back: the name is
// valid in the encoding the system's file names are read in.
bool fileNameRoundTrips(const QByteArray &bytes);

} // namespace monit12
