// One reading of the data file: what it produced and how far it got, so that nothing is
// written anywhere while the file is read.
#pragma once

#include "data/byte_source.h"
#include "data/data_error.h"
#include "data/data_fields.h"
#include "data/file_encoding.h"
#include "data/monitoring_data.h"

#include <string>

namespace monit12 {

// The steps of a reading, in the order the statement is filled; each one is reached only
// when every earlier step succeeded.
enum class ReadingStage {
    Nothing, // opening the file or reading line 1 failed
    NameTaken, // NomeComune taken; E1 or the objective did not convert
    HeaderTaken, // the whole header taken; a line of amounts failed
    LinesRead, // all 38 lines read; closing the file failed
    Complete,
};

struct DataFileReading
{
    MonitoringData data; // every field taken before the reading stopped; the rest left zero
    ReadingStage stage = ReadingStage::Nothing;
    std::string error; // the DataFileError's text, without full stop; empty when complete
    DataPlace errorPlace; // where that error stands in the file
    int missingFrom = 0; // the first line the file lacks, when the reading stopped there
    DataFileEncoding encoding = DataFileEncoding::Cp1252; // as the file was read

    bool complete() const { return stage == ReadingStage::Complete; }
};

class DataFileLines;

// Opens the file, reads the header, the 38 lines and closes it, in the field order of the file's
// definition; a DataFileError stops the reading and is kept in the result, never thrown.
DataFileReading readDataFile(const DataFileOpener &open, char decimalSeparator);

// The fields of an opened file in that order, `reading.stage` advancing as they are taken;
// an amount that does not convert goes to `onFailure`. Throws DataFileError.
void readFields(DataFileLines &lines, DataFileReading &reading, char decimalSeparator,
    const AmountFailures &onFailure);

} // namespace monit12
