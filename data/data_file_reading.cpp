/*
 * Reads the statement's fields from a data file in order, recording how far the reading got.
 * readDataFile opens the file and runs readFields with the handler that throws at the first
 * failing amount, then keeps any DataFileError's text and place in the result.
 */
#include "data/data_file_reading.h"

#include "data/data_error.h"
#include "data/data_fields.h"
#include "data/data_file_lines.h"

#include <optional>

namespace monit12 {

void readFields(DataFileLines &lines, DataFileReading &reading, char decimalSeparator,
    const AmountFailures &onFailure)
{
    const std::u32string_view header = lines.line(1);
    takeHeaderName(header, reading.data);
    reading.stage = ReadingStage::NameTaken;
    takeHeaderRest(header, reading.data, decimalSeparator, onFailure);
    reading.stage = ReadingStage::HeaderTaken;
    readAmountLines(lines, reading.data, decimalSeparator, onFailure);
    reading.stage = ReadingStage::LinesRead;
    // Closing is a step of its own: a failure there leaves the stage at LinesRead.
    lines.close();
    reading.stage = ReadingStage::Complete;
}

DataFileReading readDataFile(const DataFileOpener &open, char decimalSeparator)
{
    DataFileReading reading;
    std::optional<DataFileLines> lines;
    try {
        lines.emplace(open());
        reading.encoding = lines->encoding();
        readFields(*lines, reading, decimalSeparator, throwConversionError);
    } catch (const DataFileError &error) {
        reading.error = error.what();
        reading.errorPlace = error.place();
        // lines is empty when opening failed; a place on a line the file lacks means the reading
        // stopped there.
        if (lines && reading.errorPlace.line > 0 && !lines->exists(reading.errorPlace.line))
            reading.missingFrom = reading.errorPlace.line;
    }
    return reading;
}

} // namespace monit12
