// The data file on disk as a byte source, and the reading and checking of a file named by its
// path: the program's side of the reader, outside the core, which never opens a file.
#pragma once

#include "data/byte_source.h"
#include "data/data_file_check.h"
#include "data/data_file_reading.h"

#include <string>

namespace monit12 {

// True when a regular file (not a directory) of that name exists; relative names
// are resolved against the working directory.
bool dataFileExists(const std::string &path);

// Opens for reading; throws InOutError (2 missing, 3 bad name, 5 access denied, ...). The file
// is closed on every path.
std::unique_ptr<ByteSource> openDataFile(const std::string &path);
DataFileOpener dataFileOpener(const std::string &path);
// The opener of a file that exists; an empty one when it does not, which the statement form
// reports as the missing data file.
DataFileOpener existingDataFileOpener(const std::string &path);

DataFileReading readDataFile(const std::string &path, char decimalSeparator);
DataFileCheck checkDataFile(const std::string &path, char decimalSeparator);

} // namespace monit12
