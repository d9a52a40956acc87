/*
 * Produces the check command's report on one data file in two forms: checkReportText writes
 * Italian lines for a person, and checkReportJson gives the same facts as one JSON object. Both
 * give the encoding, the separators, the lines beyond the 38th, and each problem with its place.
 * Then, only when the reading is complete, they add the checked figures and the verdict from
 * s10Dif. The where and message helpers are shared, so both forms describe problems alike.
 */
#include "app/cli/check_report.h"

#include "app/cli/json_statement.h"
#include "app/cli/separators_report.h"
#include "app/common/json_writer.h"
#include "app/common/message_texts.h"
#include "data/extended.h"
#include "data/figure_names.h"
#include "data/number_format.h"
#include "data/plain_amount.h"
#include "export/export_error.h"

#include <utility>

namespace monit12 {

namespace {

QString where(const DataProblem &problem)
{
    QString text;
    if (problem.line > 0)
        text = problem.lastLine > problem.line
            ? QStringLiteral("righe %1-%2").arg(problem.line).arg(problem.lastLine)
            : QStringLiteral("riga %1").arg(problem.line);
    // Positions are left out for MissingLines problems even when set; after a line they follow a
    // comma.
    if (problem.first > 0 && problem.kind != DataProblem::Kind::MissingLines)
        text += problem.last > problem.first
            ? QStringLiteral(", posizioni %1-%2").arg(problem.first).arg(problem.last)
            : QStringLiteral(", posizione %1").arg(problem.first);
    // A problem with neither a line nor positions is placed on the whole file.
    return text.isEmpty() ? QStringLiteral("file") : text;
}

QString message(const DataProblem &problem)
{
    return errorBoxText(QString::fromStdString(problem.message));
}

} // namespace

QString checkReportText(const QString &file, const DataFileCheck &check,
    const Separators &separators, const std::string &localeName)
{
    QString text = QStringLiteral("File: %1\n").arg(shownPath(file));
    text += QStringLiteral("Codifica: %1\n")
                .arg(check.encoding ? QString::fromUtf8(encodingName(*check.encoding))
                                    : QStringLiteral("non determinata"));
    text += separatorsLine(separators, localeName) + QLatin1Char('\n');
    // An unset count means the lines past the 38th were not counted, which is told apart from a
    // count of zero.
    if (!check.linesBeyond38)
        text += QStringLiteral("Righe oltre la 38: non contate\n");
    else if (*check.linesBeyond38 == 0)
        text += QStringLiteral("Righe oltre la 38: nessuna\n");
    else
        text += QStringLiteral("Righe oltre la 38: %1 (non vengono lette)\n")
                    .arg(*check.linesBeyond38);
    if (check.problems.empty())
        text += QStringLiteral("Problemi: nessuno\n");
    else
        text += QStringLiteral("Problemi: %1\n").arg(check.problems.size());
    for (const DataProblem &problem : check.problems)
        text += QStringLiteral("  %1: %2\n").arg(where(problem), message(problem));
    // An incomplete reading ends the report after the problems, with no figures and no verdict.
    if (!check.reading.complete()) {
        text += QStringLiteral("Il prospetto sarebbe incompleto.\n");
        return text;
    }
    text += QStringLiteral("Il prospetto sarebbe completo. Le sue cifre:\n");
    // Names padded to 5 characters and amounts right-aligned to 22 put the figures in columns;
    // longer texts are not cut.
    for (const NamedFigure &figure : checkedFigures())
        text += QStringLiteral("  %1 %2\n")
                    .arg(QString::fromLatin1(figure.name).leftJustified(5),
                        QString::fromStdString(
                            formatAmount(figure.value(check.reading.data), separators))
                            .rightJustified(22));
    text += QStringLiteral("  %1\n").arg(
        QString::fromLatin1(verdictCaption(s10Dif(check.reading.data))));
    return text;
}

std::string checkReportJson(const QString &file, const DataFileCheck &check,
    const Separators &separators, const std::string &localeName)
{
    JsonWriter json;
    json.beginObject();
    json.key("schema").integer(kStatementJsonSchema);
    json.key("file").string(shownPath(file));
    json.key("encoding");
    if (check.encoding)
        json.string(encodingId(*check.encoding));
    else
        json.null();
    writeSeparatorsJson(json, separators, localeName);
    json.key("lines_beyond_38");
    if (check.linesBeyond38)
        json.integer(*check.linesBeyond38);
    else
        json.null();
    // complete is written even when figures below is null, so a reader can tell why.
    json.key("complete").boolean(check.reading.complete());
    json.key("problems").beginArray();
    for (const DataProblem &problem : check.problems) {
        json.beginObject();
        json.key("kind").string(problemKindId(problem.kind));
        for (const auto &[key, value] :
            { std::pair { "line", problem.line }, std::pair { "last_line", problem.lastLine } }) {
            json.key(key);
            // A zero or negative line means unknown and is written as null, as the text form
            // leaves it out.
            value > 0 ? json.integer(value) : json.null();
        }
        for (const auto &[key, value] :
            { std::pair { "first", problem.first }, std::pair { "last", problem.last } }) {
            json.key(key);
            value > 0 ? json.integer((long long)value) : json.null();
        }
        json.key("found").string(problem.found);
        json.key("message").string(message(problem));
        json.endObject();
    }
    json.endArray();
    json.key("figures");
    // Figures is null for an incomplete reading, as in the text report.
    if (!check.reading.complete()) {
        json.null();
    } else {
        json.beginObject();
        for (const NamedFigure &figure : checkedFigures()) {
            const std::string amount = plainAmountText(figure.value(check.reading.data));
            json.key(figure.name);
            // A sum beyond the range of the numbers the sheet is computed in prints "INF".
            isJsonNumber(amount) ? json.number(amount) : json.null();
        }
        const Extended dif = s10Dif(check.reading.data);
        json.key("verdict").string(verdictCaption(dif));
        // respected is pattoRispettato of the same difference the verdict caption is made from.
        json.key("respected").boolean(pattoRispettato(dif));
        json.endObject();
    }
    json.endObject();
    return json.finish();
}

} // namespace monit12
