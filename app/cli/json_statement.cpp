#include "app/cli/json_statement.h"

#include "app/common/message_texts.h"
#include "app/common/run_error.h"
#include "data/cents_rounding.h"
#include "data/data_file_reading.h"
#include "data/figures.h"
#include "statement/statement_captions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace monit12 {

namespace {

// Each value label's text under its label's name.
class JsonLabels : public CaptionWriter
{
public:
    void setCaption(const QString &name, const QString &text) override
    {
        labels.insert(name, text);
    }
    QJsonObject labels;
};

// Euros rounded to cents exactly as the sheet prints them; an amount beyond the range of
// double has always been given as 0.
double cents(long double value)
{
    return printedEuros(value).value_or(0.0);
}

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

    QJsonObject amounts;
    for (int k = 1; k <= 19; ++k) {
        amounts.insert(QStringLiteral("E%1").arg(k), cents(data.E(k)));
        amounts.insert(QStringLiteral("S%1").arg(k), cents(data.S(k)));
    }
    amounts.insert(QStringLiteral("OB"), cents(data.Obiettivo));
    amounts.insert(QStringLiteral("RettificaNetta"), cents(data.RettificaNetta));

    QJsonObject root;
    root.insert(QStringLiteral("labels"), labels.labels);
    root.insert(QStringLiteral("respected"), pattoRispettato(s10Dif(data)));
    root.insert(QStringLiteral("amounts"), amounts);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace monit12
