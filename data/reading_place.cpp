/*
 * Turns the point where a reading of the data file stopped into Italian text for the user.
 * readingPlaceText picks the missing-lines sentence when the file ended early, else the error's
 * line and positions, and gives nothing for a complete reading.
 */
#include "data/reading_place.h"

#include "data/data_fields.h"
#include "data/data_file_lines.h"
#include "data/data_file_reading.h"

namespace monit12 {

std::string placeText(const DataPlace &place)
{
    if (place.line <= 0)
        return {};
    std::string text = "riga " + std::to_string(place.line);
    // A range needs last after first: first 10 and last 23 give "riga 5, posizioni 10-23", while
    // last equal to first, or 0, falls to the single position.
    if (place.first > 0 && place.last > place.first)
        text += ", posizioni " + std::to_string(place.first) + "-" + std::to_string(place.last);
    else if (place.first > 0)
        text += ", posizione " + std::to_string(place.first);
    return text;
}

std::string missingLinesText(int from)
{
    // A start of 1 or less means not one line was read.
    if (from <= 1)
        return "Il file è vuoto: mancano tutte le 38 righe";
    return "Mancano le righe da " + std::to_string(from) + " a " + std::to_string(kDataLines)
        + ": il file finisce alla riga " + std::to_string(from - 1);
}

std::string readingPlaceText(const DataFileReading &reading)
{
    if (reading.complete())
        return {};
    if (reading.missingFrom > 0)
        return missingLinesText(reading.missingFrom);
    return placeText(reading.errorPlace);
}

} // namespace monit12
