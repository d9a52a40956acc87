// The separators a run read and printed amounts with, and the locale they came from, named in
// its output: the same data file reads one way under it_IT and another under C, and whoever
// reads the output must be able to tell which.
#pragma once

#include "data/separators.h"

#include <QString>

#include <string>

namespace monit12 {

class JsonWriter;

// "Separatori: decimale ',', migliaia '.' (lingua it_IT.UTF-8)"; no grouping is "nessuno".
QString separatorsLine(const Separators &separators, const std::string &localeName);

// "separators": {"locale": ..., "decimal": ..., "group": ...}; no grouping is "".
void writeSeparatorsJson(
    JsonWriter &json, const Separators &separators, const std::string &localeName);

} // namespace monit12
