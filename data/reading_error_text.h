// How a reading error is told to the user: the error box's text, and the same followed by where
// the reading stopped, for the texts outside the box (standard error, the status bar, the
// browser page's notice). UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace monit12 {

// The error's text with a full stop added when its last character sorts after ".".
std::string errorBoxText(std::string_view errorText);

// The error box's text, then where the reading stopped (data/reading_place.h) when it has a
// place: "... value. (riga 5, posizioni 10-23)", or the sentence on the lines the file lacks.
std::string errorTextWithPlace(std::string_view errorText, std::string_view placeText);

} // namespace monit12
