// Where a reading of the data file stopped, said for the user beside the error's own text (which
// stays as the error box gives it): "riga 5, posizioni 10-23", or the lines the file lacks.
#pragma once

#include "data/data_error.h"

#include <string>

namespace monit12 {

struct DataFileReading;

// "riga 5, posizioni 10-23", "riga 7, posizione 17", "riga 3"; empty for no place.
std::string placeText(const DataPlace &place);

// The lines a file lacks from line `from` on: "Mancano le righe da 12 a 38: il file finisce alla
// riga 11", or that the file is empty; without a full stop.
std::string missingLinesText(int from);

// The place of the reading's error: the lines missing when the file ended before it, else the
// line and positions; empty when the reading is complete or its error has no place.
std::string readingPlaceText(const DataFileReading &reading);

} // namespace monit12
