/*
 * Encodes a worker's result for one file as a single tab-separated line and decodes it again on
 * the batch side, checking each field strictly so that a malformed line gives no answer.
 * encodeAnswer writes eleven fields: the index, w or f, three error positions, five UTF-8 texts
 * and the amounts. Each text is escaped so that tabs and line feeds cannot split it, and
 * decodeAnswer reverses the escaping. takeAnswer matches a decoded answer against the queue of
 * indexes the worker still holds and accepts it only for the oldest.
 */
#include "app/batch/worker_answer.h"

#include <charconv>
#include <vector>

namespace monit12 {

namespace {

// Must match what encodeAnswer writes: index, status, three numbers, five texts and the amounts.
constexpr std::size_t kFields = 11;

void appendEscaped(QByteArray &line, QByteArrayView text)
{
    for (const char c : text) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\t')
            line += "\\t";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
}

std::optional<QByteArray> unescaped(QByteArrayView field)
{
    QByteArray text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        // A backslash as a field's last byte, or before anything other than a backslash, t or n,
        // makes the whole field invalid.
        if (++i == field.size())
            return std::nullopt;
        if (field[i] == '\\')
            text += '\\';
        else if (field[i] == 't')
            text += '\t';
        else if (field[i] == 'n')
            text += '\n';
        else
            return std::nullopt;
    }
    return text;
}

template <typename Number> bool parseNumber(QByteArrayView field, Number &value)
{
    const char *end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    // Any byte left after the number rejects the field: "12x" stops before the end.
    return !field.isEmpty() && error == std::errc() && stop == end;
}

} // namespace

QByteArray encodeAnswer(std::size_t index, const BatchOutcome &outcome)
{
    QByteArray line = QByteArray::number(qulonglong(index));
    // Any status other than Written is sent as "f".
    line += outcome.written() ? "\tw\t" : "\tf\t";
    line += QByteArray::number(outcome.errorLine) + '\t' + QByteArray::number(outcome.errorFirst)
        + '\t' + QByteArray::number(outcome.errorLast);
    for (const QString *text : { &outcome.municipality, &outcome.year, &outcome.verdict,
             &outcome.error, &outcome.errorPlace }) {
        line += '\t';
        appendEscaped(line, text->toUtf8());
    }
    line += '\t';
    appendEscaped(line, outcome.amounts);
    return line + '\n';
}

std::optional<WorkerAnswer> decodeAnswer(QByteArrayView line)
{
    if (!line.endsWith('\n'))
        return std::nullopt;
    std::vector<QByteArrayView> fields;
    QByteArrayView rest = line.chopped(1);
    // Splits on every tab, so an empty field between two tabs is kept; a raw tab inside a text
    // would add a field and fail the count check.
    for (qsizetype tab; (tab = rest.indexOf('\t')) >= 0; rest = rest.sliced(tab + 1))
        fields.push_back(rest.first(tab));
    fields.push_back(rest);
    if (fields.size() != kFields || (fields[1] != "w" && fields[1] != "f"))
        return std::nullopt;
    WorkerAnswer answer;
    BatchOutcome &outcome = answer.outcome;
    outcome.status = fields[1] == "w" ? OutcomeStatus::Written : OutcomeStatus::Failed;
    if (!parseNumber(fields[0], answer.index) || !parseNumber(fields[2], outcome.errorLine)
        || !parseNumber(fields[3], outcome.errorFirst)
        || !parseNumber(fields[4], outcome.errorLast))
        return std::nullopt;
    std::vector<QByteArray> texts;
    for (std::size_t i = 5; i < kFields; ++i) {
        auto text = unescaped(fields[i]);
        if (!text)
            return std::nullopt;
        texts.push_back(std::move(*text));
    }
    outcome.municipality = QString::fromUtf8(texts[0]);
    outcome.year = QString::fromUtf8(texts[1]);
    outcome.verdict = QString::fromUtf8(texts[2]);
    outcome.error = QString::fromUtf8(texts[3]);
    outcome.errorPlace = QString::fromUtf8(texts[4]);
    outcome.amounts = texts[5].toStdString();
    return answer;
}

std::optional<WorkerAnswer> takeAnswer(std::deque<std::size_t> &held, QByteArrayView line)
{
    auto answer = decodeAnswer(line);
    if (!answer || held.empty() || answer->index != held.front())
        return std::nullopt;
    held.pop_front();
    return answer;
}

} // namespace monit12
