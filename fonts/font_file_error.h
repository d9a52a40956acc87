// A font file that is missing, unreadable or malformed; what() names the file and what to do.
#pragma once

#include <stdexcept>

namespace monit12 {

class FontFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace monit12
