#include "app/cli/json_statement.h"

#include "app/cli/separators_report.h"
#include "app/common/json_writer.h"
#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "data/data_file_reading.h"
#include "data/figure_names.h"
#include "data/figures.h"
#include "data/plain_amount.h"
#include "data/posix_data_file.h"
#include "data/reading_place.h"
#include "export/export_error.h"
#include "statement/statement_captions.h"

#include <map>

namespace monit12 {

namespace {

// Each value label's text under its label's name, in name order.
class JsonLabels : public CaptionWriter
{
public:
    void setCaption(const std::string &name, const std::u16string &text) override
    {
        labels[QString::fromStdString(name)] = QString::fromStdU16String(text);
    }
    std::map<QString, QString> labels;
};

} // namespace

QByteArray statementJson(
    const QString &dataFile, const Separators &separators, const std::string &localeName)
{
    const DataFileReading reading
        = readDataFile(localPath(dataFile), decimalSeparatorByte(separators));
    if (!reading.complete())
        throw RunError(
            errorTextWithPlace(QString::fromStdString(reading.error), readingPlaceText(reading)));
    const MonitoringData &data = reading.data;

    JsonLabels labels;
    writeCaptions(captionsFor(reading, separators), labels);

    JsonWriter json;
    json.beginObject().key("schema").integer(kStatementJsonSchema);
    // Each amount with every digit the sheet prints, rounded to cents as there: a figure in
    // JSON is never another value than the printed one, however large.
    json.key("amounts").beginObject();
    for (int k = 1; k <= 19; ++k)
        json.key(QStringLiteral("E%1").arg(k)).number(plainAmountText(data.E(k)));
    for (int k = 1; k <= 19; ++k)
        json.key(QStringLiteral("S%1").arg(k)).number(plainAmountText(data.S(k)));
    json.key("OB").number(plainAmountText(data.Obiettivo));
    json.key("RettificaNetta").number(plainAmountText(data.RettificaNetta));
    json.endObject();
    // The computed figures under the summaries' column names; a sum beyond the range of the
    // numbers the sheet is computed in prints "INF" and is null here.
    json.key("figures").beginObject();
    for (const NamedFigure &figure : computedFigures()) {
        const std::string amount = plainAmountText(figure.value(data));
        json.key(figure.name);
        isJsonNumber(amount) ? json.number(amount) : json.null();
    }
    json.endObject();
    const Extended dif = s10Dif(data);
    json.key("verdict").string(verdictCaption(dif));
    json.key("respected").boolean(pattoRispettato(dif));
    // Exactly the sheet's texts, under the names of the labels that print them.
    json.key("printed").beginObject();
    for (const auto &[name, text] : labels.labels)
        json.key(name).string(text);
    json.endObject();
    writeSeparatorsJson(json, separators, localeName);
    json.endObject();
    return QByteArray::fromStdString(json.finish());
}

} // namespace monit12
