#include "data/data_file_reading.h"

#include "data/data_error.h"
#include "data/data_fields.h"
#include "data/kestravo_file.h"

namespace monit12 {

DataFileReading readDataFile(const std::string &path, char decimalSeparator)
{
    DataFileReading reading;
    try {
        KestravoFile file(path);
        const std::string header = file.readLine();
        takeHeaderName(header, reading.data);
        reading.stage = ReadingStage::NameTaken;
        takeHeaderRest(header, reading.data, decimalSeparator);
        reading.stage = ReadingStage::HeaderTaken;
        readAmountLines(file, reading.data, decimalSeparator);
        reading.stage = ReadingStage::LinesRead;
        file.close();
        reading.stage = ReadingStage::Complete;
    } catch (const DataFileError &error) {
        reading.error = error.what();
    }
    return reading;
}

} // namespace monit12
