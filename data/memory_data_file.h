// A data file held in memory, such as one a browser page was given: opened afresh from its
// bytes each time, as the reader opens a file on disk.
#pragma once

#include "data/byte_source.h"

#include <memory>
#include <string>

namespace monit12 {

DataFileOpener memoryDataFileOpener(std::shared_ptr<const std::string> bytes);

} // namespace monit12
