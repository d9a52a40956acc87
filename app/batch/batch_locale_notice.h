// A batch usually runs where nobody chose a locale (a server, a scheduled job): under C or POSIX
// its statements print 1234567.89, which an office expecting 1.234.567,89 would not notice
// until the sheets are out, so the batch says so once on standard error.
#pragma once

#include <QString>

#include <optional>

namespace monit12 {

// The notice for the locale in force; nullopt under any other locale than C or POSIX.
std::optional<QString> batchLocaleNotice();

} // namespace monit12
