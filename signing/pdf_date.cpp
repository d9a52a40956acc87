/*
 * Converts between PDF date strings and time_t in UTC: parsing reads fixed-width digit groups
 * after an optional D: prefix and applies an optional zone offset, while formatting always writes
 * the full date with a +00'00' zone.
 */
#include "signing/pdf_date.h"

#include <cctype>

namespace monit12 {

namespace {

// Reads `width` digits at `at` into `value`; false when they are not there.
bool digits(const std::string &text, size_t &at, size_t width, int &value)
{
    // On failure `at` stays where it was, though `value` may already be partly overwritten.
    if (at + width > text.size())
        return false;
    value = 0;
    for (size_t i = 0; i < width; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        if (!std::isdigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    at += width;
    return true;
}

} // namespace

std::optional<std::time_t> pdfDateTime(const std::string &text)
{
    size_t at = text.starts_with("D:") ? 2 : 0;
    int year = 0;
    if (!digits(text, at, 4, year))
        return std::nullopt;
    int parts[5] = { 1, 1, 0, 0, 0 }; // month, day, hour, minute, second
    // A part is read only when a digit follows, so a date may stop after any whole two-digit
    // group, while a single stray digit fails. Example: D:2026 gives 1 January 2026, 00:00:00.
    for (int &part : parts)
        if (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))
            && !digits(text, at, 2, part))
            return std::nullopt;
    if (parts[0] < 1 || parts[0] > 12 || parts[1] < 1 || parts[1] > 31 || parts[2] > 23
        || parts[3] > 59 || parts[4] > 60)
        return std::nullopt;
    long offset = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at++] == '-' ? -1 : 1;
        int hours = 0, minutes = 0;
        if (!digits(text, at, 2, hours))
            return std::nullopt;
        if (at < text.size() && text[at] == '\'')
            ++at;
        // The apostrophes are optional, but anything left after the hours must begin with two
        // minute digits.
        if (at < text.size() && !digits(text, at, 2, minutes))
            return std::nullopt;
        if (at < text.size() && text[at] == '\'')
            ++at;
        offset = sign * (hours * 3600L + minutes * 60L);
    } else if (at < text.size() && text[at] == 'Z') {
        ++at;
        // After Z only a trailing 00'00' is accepted; anything else is left over and fails the end
        // check.
        if (at < text.size() && text.substr(at) == "00'00'")
            at = text.size();
    }
    if (at != text.size())
        return std::nullopt;
    std::tm time {};
    time.tm_year = year - 1900;
    time.tm_mon = parts[0] - 1;
    time.tm_mday = parts[1];
    time.tm_hour = parts[2];
    time.tm_min = parts[3];
    time.tm_sec = parts[4];
    // Subtracting the offset turns local time into UTC: D:20261201130000+01'00' reads as 13:00
    // with offset 3600, giving 12:00 UTC.
    return timegm(&time) - offset;
}

std::string pdfDateText(std::time_t time)
{
    std::tm utc {};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%S+00'00'", &utc);
    return text;
}

} // namespace monit12
