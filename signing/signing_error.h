// Why a signature could not be made or a file could not be read for one, in words for the
// person signing ("the certificate expired on 2026-01-31"); it never holds a password or PIN.
#pragma once

#include <stdexcept>
#include <string>

namespace monit12 {

class SigningError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace monit12
