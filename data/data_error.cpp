/*
 * Builds the texts of the data file's errors. I/O codes map to fixed English messages, system
 * errno values are first mapped onto those codes, and a bad amount field gets a message quoting it
 * in visible form together with its place.
 */
#include "data/data_error.h"

#include "data/characters.h"

#include <cerrno>

namespace monit12 {

std::string inOutErrorText(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    // Any other code reads as a numbered I/O error.
    default:
        return "I/O error " + std::to_string(code);
    }
}

InOutError::InOutError(int code)
    : InOutError(code, inOutErrorText(code))
{
}

InOutError::InOutError(int code, const std::string &text)
    : DataFileError(text)
    , m_code(code)
{
}

// Several errno values share one code: ENAMETOOLONG and ELOOP, for example, both read "Invalid
// filename".
InOutError InOutError::fromErrno(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
        return InOutError(2);
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return InOutError(3);
    case EMFILE:
    case ENFILE:
        return InOutError(4);
    case EACCES:
    case EPERM:
    case EISDIR:
        return InOutError(5);
    case ENOSPC:
        return InOutError(101);
    default:
        // Not InOutError(errnoValue): EIO is 5 and must not read "File access denied".
        return InOutError(errnoValue, "I/O error " + std::to_string(errnoValue));
    }
}

ConversionError::ConversionError(std::u32string_view field, DataPlace place)
    : DataFileError("'" + visibleText(field) + "' is not a valid floating point value", place)
{
}

// The same position serves as both first and last, marking one character.
EncodingError::EncodingError(const std::string &text, int line, std::size_t position)
    : DataFileError(text, { line, position, position })
{
}

} // namespace monit12
