// A check of a data file for those who write it: every problem the reading meets, not only
// the first, found by the statement's own reading code with failures collected instead of
// stopping it.
#pragma once

#include "data/data_file_reading.h"
#include "data/file_encoding.h"

#include <optional>
#include <string>
#include <vector>

namespace monit12 {

struct DataProblem
{
    enum class Kind {
        File, // opening, reading or closing failed
        Encoding, // the bytes fit no encoding the program reads
        Amount, // an amount field does not convert
        MissingLines, // the file ends before line 38
    };
    Kind kind = Kind::File;
    int line = 0; // 0: the file as a whole
    int lastLine = 0; // the last line concerned; equals `line` but for missing lines
    std::size_t first = 0; // positions (characters, from 1); 0: none
    std::size_t last = 0;
    std::string found; // the field's characters as UTF-8, as they stand
    std::string message; // the text the reading gives (an amount's as the error box shows it)
};

// "file", "encoding", "amount", "missing-lines": for programs.
const char *problemKindId(DataProblem::Kind kind);

struct DataFileCheck
{
    DataFileReading reading; // the statement's own reading: complete or not, and its figures
    std::optional<DataFileEncoding> encoding; // nothing when the file fits none or cannot be opened
    std::vector<DataProblem> problems; // in file order; empty exactly when the reading is complete
    std::optional<long long>
        linesBeyond38; // lines never read; nothing when they could not be counted
};

DataFileCheck checkDataFile(const DataFileOpener &open, char decimalSeparator);

} // namespace monit12
