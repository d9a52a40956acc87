// Failures of writing a statement's files, with the text the user reads.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>
#include <string_view>

namespace monit12 {

class AtomicFileError;

class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// "<what> <path>: <why>", the text of an ExportError.
QString exportErrorText(const QString &what, const QString &path, const QString &why);

// "Impossibile scrivere <path>: <why>": every output that could not be written says so alike.
QString writeErrorText(const QString &path, const QString &why);

[[noreturn]] void throwExportError(const QString &what, const QString &path, const QString &why);

// The writer's failure as an ExportError naming its file and the system's reason.
[[noreturn]] void throwWriteError(const AtomicFileError &error);

// A path as the file system takes it: the bytes it was given as (see encoding/file_name_bytes.h).
std::string localPath(const QString &path);

// A path's bytes, from the command line or the file system, as text that localPath() turns
// back into those bytes.
QString pathFromLocal(std::string_view bytes);

// A path for a message: a byte that is not UTF-8 shows as U+FFFD.
QString shownPath(const QString &path);

} // namespace monit12
