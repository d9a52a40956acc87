/*
 * Formats a run's separators and locale name, as a line for the text reports and as a member of
 * the JSON objects.
 */
#include "app/cli/separators_report.h"

#include "app/common/json_writer.h"

namespace monit12 {

namespace {

QString quoted(const std::string &separator)
{
    // Wraps a separator in single quotes, so that a space, for instance, stays visible as ' '.
    return QLatin1Char('\'') + QString::fromStdString(separator) + QLatin1Char('\'');
}

} // namespace

QString separatorsLine(const Separators &separators, const std::string &localeName)
{
    return QStringLiteral("Separatori: decimale %1, migliaia %2 (lingua %3)")
        .arg(quoted(separators.decimal),
            separators.thousands.empty() ? QStringLiteral("nessuno") : quoted(separators.thousands),
            QString::fromStdString(localeName));
}

void writeSeparatorsJson(
    JsonWriter &json, const Separators &separators, const std::string &localeName)
{
    json.key("separators").beginObject();
    json.key("locale").string(localeName);
    json.key("decimal").string(separators.decimal);
    json.key("group").string(separators.thousands);
    json.endObject();
}

} // namespace monit12
