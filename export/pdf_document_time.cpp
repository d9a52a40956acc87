#include "export/pdf_document_time.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace monit12 {

std::int64_t pdfDocumentTime()
{
    if (const char *epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        std::int64_t seconds = 0;
        const std::string_view text(epoch);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Dates from year 0 to 9999 only: the formats hold four digits.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()
            && seconds >= 0 && seconds < 253402300800)
            return seconds;
    }
    return std::int64_t(std::time(nullptr));
}

} // namespace monit12
