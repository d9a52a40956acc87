#include "data/reading_error_text.h"

namespace monit12 {

std::string errorBoxText(std::string_view errorText)
{
    std::string text(errorText);
    // In UTF-8 a character past "." ends in a byte past it too: the last byte decides.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string errorTextWithPlace(std::string_view errorText, std::string_view placeText)
{
    const std::string text = errorBoxText(errorText);
    if (placeText.empty())
        return text;
    // A place starts "riga"; the lines a file lacks are a sentence of their own.
    if (placeText.starts_with("riga "))
        return text + " (" + std::string(placeText) + ')';
    return text + ' ' + errorBoxText(placeText);
}

} // namespace monit12
