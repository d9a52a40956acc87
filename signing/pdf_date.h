// PDF dates ("D:20261201130000+01'00'"), as a signature dictionary's /M holds them.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace monit12 {

// The moment the date names; missing parts count from the start of the year, a missing zone as
// UTC. Nothing when the text is no PDF date.
std::optional<std::time_t> pdfDateTime(const std::string &text);

// The moment as a PDF date in UTC: "D:20261201120000+00'00'".
std::string pdfDateText(std::time_t time);

} // namespace monit12
