// The PDF's creation time, read where the program meets its environment: the PDF writer itself
// is given the time and reads no variable.
#pragma once

#include <cstdint>

namespace monit12 {

// SOURCE_DATE_EPOCH when set, else the current time. A value that is not a whole number of
// seconds from 1970 to the end of year 9999, written in digits alone, throws ExportError naming
// the variable and the value: a reproducible file must not silently get the clock's dates.
std::int64_t pdfDocumentTime();

} // namespace monit12
