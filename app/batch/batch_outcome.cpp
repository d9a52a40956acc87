#include "app/batch/batch_outcome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace monit12 {

namespace {

using TextField = QString BatchOutcome::*;

using NumberField = int BatchOutcome::*;

const std::array<std::pair<const char *, NumberField>, 3> kNumberFields { {
    { "line", &BatchOutcome::errorLine },
    { "first", &BatchOutcome::errorFirst },
    { "last", &BatchOutcome::errorLast },
} };

const std::array<std::pair<const char *, TextField>, 4> kTextFields { {
    { "municipality", &BatchOutcome::municipality },
    { "year", &BatchOutcome::year },
    { "verdict", &BatchOutcome::verdict },
    { "error", &BatchOutcome::error },
} };

} // namespace

BatchOutcome failedOutcome(const QString &error)
{
    BatchOutcome outcome;
    outcome.error = error;
    return outcome;
}

BatchOutcome notDoneOutcome(OutcomeStatus status, const QString &reason)
{
    BatchOutcome outcome = failedOutcome(reason);
    outcome.status = status;
    return outcome;
}

// Only workers send outcomes, and a worker either writes a statement or fails it.
QByteArray encodeOutcome(const BatchOutcome &outcome)
{
    QJsonObject object;
    object.insert(QLatin1String("written"), outcome.written());
    for (const auto &[key, field] : kTextFields)
        object.insert(QLatin1String(key), outcome.*field);
    for (const auto &[key, field] : kNumberFields)
        object.insert(QLatin1String(key), outcome.*field);
    object.insert(QLatin1String("amounts"),
        QJsonArray::fromStringList(QStringList(outcome.amounts.begin(), outcome.amounts.end())));
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<BatchOutcome> decodeOutcome(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || !object.value(QLatin1String("written")).isBool())
        return std::nullopt;
    BatchOutcome outcome;
    outcome.status = object.value(QLatin1String("written")).toBool() ? OutcomeStatus::Written
                                                                     : OutcomeStatus::Failed;
    for (const auto &[key, field] : kTextFields)
        outcome.*field = object.value(QLatin1String(key)).toString();
    for (const auto &[key, field] : kNumberFields)
        outcome.*field = object.value(QLatin1String(key)).toInt();
    for (const QJsonValue &amount : object.value(QLatin1String("amounts")).toArray())
        outcome.amounts.push_back(amount.toString());
    return outcome;
}

} // namespace monit12
