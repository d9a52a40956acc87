// OpenSSL's reason for the last failure, in its own words, for the messages signing gives.
#pragma once

#include <string>

namespace monit12 {

// The reason of the oldest error in OpenSSL's queue ("unknown error" when none), emptying it.
std::string openSslReason();

} // namespace monit12
