// Errors in app/: a failure is an exception carrying the text the user is shown, thrown where it
// happens and caught once, at the entry of the run or handler that reports it (standard error and
// an exit status on the command line, an error box on the desktop, the summary's error column in
// a batch). The data and statement layers already throw theirs this way, so one catch reports
// both, and no caller can forget to look at a returned error.
#pragma once

#include "encoding/utf8.h"

#include <QString>

#include <exception>
#include <stdexcept>

namespace monit12 {

class RunError : public std::runtime_error
{
public:
    // `exitStatus` is what a command-line run ends with when this error reaches it.
    // A file name's byte that is not UTF-8 shows as U+FFFD (see encoding/file_name_bytes.h).
    explicit RunError(const QString &text, int exitStatus = 1)
        : std::runtime_error(utf8FromUtf16(text.toStdU16String()))
        , m_exitStatus(exitStatus)
    {
    }
    int exitStatus() const { return m_exitStatus; }

private:
    int m_exitStatus;
};

// A misuse of the command line: reported with the usage text, exit status 2.
class UsageError : public RunError
{
public:
    explicit UsageError(const QString &text)
        : RunError(text, 2)
    {
    }
};

// The text the user is shown for any error that reached an entry.
inline QString userText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace monit12
