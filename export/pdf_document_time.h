// The PDF's creation time, read where the program meets its environment: the PDF writer itself
// is given the time and reads no variable.
#pragma once

#include <cstdint>

namespace monit12 {

// SOURCE_DATE_EPOCH when it holds a whole number of seconds, else the current time.
std::int64_t pdfDocumentTime();

} // namespace monit12
