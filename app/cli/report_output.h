// A report printed on standard output, for the runs whose exit status says what the report
// found: a report that did not reach its reader (a full disk, a closed pipe) must not pass for one
// that did.
#pragma once

#include <string_view>

namespace monit12 {

// Writes and flushes `report`; on failure says so on standard error and returns false.
bool printReport(std::string_view report);

} // namespace monit12
