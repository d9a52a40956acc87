/*
 * Byte-level helpers for reading design text. They trim white space from both ends of UTF-8 text,
 * split it at a separator byte or at runs of ASCII white space, join pieces, and check and convert
 * names, digit strings and decimals. Apart from join and decimalValue, results are views into the
 * given text and are valid only as long as it is.
 */
#include "statement/design_words.h"

#include "data/decimal_to_binary.h"

#include <algorithm>
#include <climits>

namespace monit12::design_words {

namespace {

// The separators beyond ASCII, as UTF-8: next line, no-break space, the other spaces of Unicode,
// line and paragraph separators.
constexpr std::string_view kWideSpaces[] = { "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001",
    "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000" };

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool isAsciiSpace(char c)
{
    // A space, or one of the control characters from tab (9) to carriage return (13).
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool hasAsciiSpace(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), isAsciiSpace);
}

std::string_view trimmed(std::string_view text)
{
    // Every wide space starts with a byte beyond ASCII: only such an end is compared with them.
    const auto wideAt = [](std::string_view t, bool front) -> std::size_t {
        if (t.empty() || static_cast<unsigned char>(front ? t.front() : t.back()) < 0x80)
            return 0;
        for (const std::string_view space : kWideSpaces)
            if (front ? t.starts_with(space) : t.ends_with(space))
                return space.size();
        return 0;
    };
    // Removes one space per round from whichever end has one, until neither does. A text of a
    // space, a no-break space, "x" and a tab loses the space, then the tab, then the two-byte
    // no-break space, leaving "x".
    for (;;) {
        if (!text.empty() && isAsciiSpace(text.front()))
            text.remove_prefix(1);
        else if (!text.empty() && isAsciiSpace(text.back()))
            text.remove_suffix(1);
        else if (const std::size_t n = wideAt(text, true))
            text.remove_prefix(n);
        else if (const std::size_t n = wideAt(text, false))
            text.remove_suffix(n);
        else
            return text;
    }
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The piece after the last separator is always added, so empty text gives one empty piece and
    // "a||b" gives "a", "" and "b".
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isAsciiSpace(text[i]))
            ++i;
        const std::size_t start = i;
        // Only ASCII white space ends a word, so a no-break space stays inside one.
        while (i < text.size() && !isAsciiSpace(text[i]))
            ++i;
        if (i > start)
            found.push_back(text.substr(start, i - start));
    }
    return found;
}

std::string join(const std::vector<std::string_view> &pieces, char separator)
{
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += pieces[i];
    }
    return joined;
}

bool isName(std::string_view word)
{
    if (word.empty() || !(isAsciiLetter(word.front()) || word.front() == '_'))
        return false;
    return std::all_of(word.begin(), word.end(),
        [](char c) { return isAsciiLetter(c) || isDigit(c) || c == '_'; });
}

bool isDigits(std::string_view word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), isDigit);
}

bool isDecimal(std::string_view word)
{
    if (word.starts_with('-'))
        word.remove_prefix(1);
    const std::size_t point = word.find('.');
    if (point == std::string_view::npos)
        return isDigits(word);
    // Both sides of the point need digits: "-12.5" passes, while "12.", ".5" and "-" do not.
    return isDigits(word.substr(0, point)) && isDigits(word.substr(point + 1));
}

double decimalValue(std::string_view word)
{
    const bool negative = word.starts_with('-');
    if (negative)
        word.remove_prefix(1);
    std::string digits;
    std::int64_t powerOfTen = 0;
    for (const char c : word) {
        // At the point, digits holds only the integer digits, so the exponent is minus the count
        // after the point. For "12.50" it is -(5 − 2 − 1) = -2, and with the digits 1250 this
        // gives 12.5.
        if (c == '.')
            powerOfTen = -std::int64_t(word.size() - digits.size() - 1);
        else
            digits += c;
    }
    return nearestDouble(negative, digits, powerOfTen);
}

int digitsValue(std::string_view digits)
{
    long long value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so the value never exceeds ten times INT_MAX plus 9 and fits
        // in a long long. For example, "2147483648" gives 0.
        if (value > INT_MAX)
            return 0;
    }
    return int(value);
}

} // namespace monit12::design_words
