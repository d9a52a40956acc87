// The texts of the program's messages, shared by the message boxes and the runs that print them.
#pragma once

#include <QString>

#include <string>

namespace monit12 {

// "Non trovo il file KESTRAVO.TXT impossibile proseguire."
QString missingFileMessage(const QString &fileName);

// The error's text with a full stop added when its last character sorts after ".".
QString errorBoxText(const QString &errorText);

// The error box's text, then where the reading stopped (data/reading_place.h) when it has a
// place: "... value. (riga 5, posizioni 10-23)", or the sentence on the lines the file lacks.
// For the texts outside the box: standard error, the status bar.
QString errorTextWithPlace(const QString &errorText, const std::string &placeText);

} // namespace monit12
