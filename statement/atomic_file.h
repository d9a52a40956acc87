// Writing a whole file so that it is either there complete or not changed at all: the bytes go
// to a temporary file in the same folder, every write is checked, the file is synced and then
// renamed over the final name, and the folder is synced so that the rename itself lasts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace monit12 {

// What failed and why, e.g. "No space left on device"; the earlier file, if any, is untouched
// and no temporary file is left behind.
class AtomicFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

void writeFileAtomically(const std::string &path, std::string_view bytes);

} // namespace monit12
