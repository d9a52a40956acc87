#include "app/cli/json_statement.h"

#include "app/common/json_writer.h"
#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "data/data_file_reading.h"
#include "data/figures.h"
#include "data/plain_amount.h"
#include "data/posix_data_file.h"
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

QByteArray statementJson(const QString &dataFile, const Separators &separators)
{
    const DataFileReading reading
        = readDataFile(dataFile.toStdString(), decimalSeparatorByte(separators));
    if (!reading.complete())
        throw RunError(errorBoxText(QString::fromStdString(reading.error)));
    const MonitoringData &data = reading.data;

    JsonLabels labels;
    writeCaptions(captionsFor(reading, separators), labels);

    JsonWriter json;
    json.beginObject().key("labels").beginObject();
    for (const auto &[name, text] : labels.labels)
        json.key(name).string(text);
    json.endObject();
    json.key("respected").boolean(pattoRispettato(s10Dif(data)));
    // Each amount with every digit the sheet prints, rounded to cents as there: a figure in
    // JSON is never another value than the printed one, however large.
    json.key("amounts").beginObject();
    for (int k = 1; k <= 19; ++k)
        json.key(QStringLiteral("E%1").arg(k)).number(plainAmountText(data.E(k)));
    for (int k = 1; k <= 19; ++k)
        json.key(QStringLiteral("S%1").arg(k)).number(plainAmountText(data.S(k)));
    json.key("OB").number(plainAmountText(data.Obiettivo));
    json.key("RettificaNetta").number(plainAmountText(data.RettificaNetta));
    json.endObject().endObject();
    return QByteArray::fromStdString(json.finish());
}

} // namespace monit12
