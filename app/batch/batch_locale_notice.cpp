/*
 * Builds the standard-error warning that amounts use a full stop and no grouping. The warning is
 * given only when the regional locale's base name is C or POSIX.
 */
#include "app/batch/batch_locale_notice.h"

#include "data/regional_settings.h"

namespace monit12 {

std::optional<QString> batchLocaleNotice()
{
    const std::string name = regionalLocaleName();
    // Cuts off any encoding or modifier, so "C.UTF-8" and "POSIX@x" count as C and POSIX.
    const std::string base = name.substr(0, name.find_first_of(".@"));
    if (base != "C" && base != "POSIX")
        return std::nullopt;
    return QStringLiteral("lingua %1: gli importi si leggono e si stampano con il punto come "
                          "separatore decimale e senza separatore delle migliaia (1234567.89); "
                          "per quelli italiani (1.234.567,89) aggiungere --locale it_IT")
        .arg(QString::fromStdString(name));
}

} // namespace monit12
