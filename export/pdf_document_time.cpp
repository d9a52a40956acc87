#include "export/pdf_document_time.h"

#include "export/export_error.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace monit12 {

namespace {

// The dates' formats hold four digits of year: 9999-12-31T23:59:59 is the last one.
constexpr std::int64_t kEndOfYear9999 = 253402300800;

} // namespace

std::int64_t pdfDocumentTime()
{
    const char *epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (!epoch)
        return std::int64_t(std::time(nullptr));
    const std::string_view text(epoch);
    std::int64_t seconds = -1;
    // Digits alone: no sign, blank, exponent or fraction, as the variable's convention asks.
    const bool digits = !text.empty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (error != std::errc() || end != text.data() + text.size())
            seconds = -1;
    }
    if (seconds < 0 || seconds >= kEndOfYear9999)
        throw ExportError(
            QStringLiteral("SOURCE_DATE_EPOCH vale '%1', che non è un numero intero di secondi "
                           "dal 1970 (da 0 a %2): va corretta o tolta dall'ambiente.")
                .arg(QString::fromLocal8Bit(epoch))
                .arg(kEndOfYear9999 - 1)
                .toStdString());
    return seconds;
}

} // namespace monit12
