#include "app/batch/batch_summary.h"

#include "app/batch/summary_amounts.h"
#include "app/common/json_writer.h"
#include "app/common/run_error.h"
#include "export/export_error.h"
#include "files/atomic_file.h"

#include <QDir>
#include <QFile>

namespace monit12 {

namespace {

enum class CellKind { Text, Amount, Count };

struct Cell
{
    QString text;
    CellKind kind = CellKind::Text;
};

// "10-23" for a field, "17" for one character; empty when the error has no place.
QString positionsText(const BatchOutcome &o)
{
    if (o.errorFirst <= 0)
        return {};
    if (o.errorLast <= o.errorFirst)
        return QString::number(o.errorFirst);
    return QStringLiteral("%1-%2").arg(o.errorFirst).arg(o.errorLast);
}

std::vector<QString> columnNames()
{
    std::vector<QString> names = { QStringLiteral("file"), QStringLiteral("status"),
        QStringLiteral("municipality"), QStringLiteral("year") };
    const std::vector<QString> &amounts = summaryAmountColumns();
    names.insert(names.end(), amounts.begin(), amounts.end());
    names.insert(names.end(),
        { QStringLiteral("verdict"), QStringLiteral("output"), QStringLiteral("error"),
            QStringLiteral("line"), QStringLiteral("positions") });
    return names;
}

std::vector<Cell> cellsOf(const SummaryRow &row)
{
    const BatchOutcome &o = row.outcome;
    std::vector<Cell> cells
        = { { row.fileName }, { statusText(o.status) }, { o.municipality }, { o.year } };
    const std::size_t amountCount = summaryAmountColumns().size();
    for (std::size_t i = 0; i < amountCount; ++i)
        cells.push_back({ i < o.amounts.size() ? o.amounts[i] : QString(), CellKind::Amount });
    cells.push_back({ o.verdict });
    cells.push_back({ o.written() ? row.outputName : QString() });
    cells.push_back({ o.error });
    cells.push_back(
        { o.errorLine > 0 ? QString::number(o.errorLine) : QString(), CellKind::Count });
    cells.push_back({ positionsText(o) });
    return cells;
}

// A spreadsheet takes a cell starting with one of these for a formula; the usual advice is to
// make it text by a leading single quote. Amounts are numbers and keep their minus sign.
QString neutralised(const QString &text)
{
    static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && kFormulaStarts.contains(text.front()))
        return QLatin1Char('\'') + text;
    return text;
}

QByteArray csvField(const QString &text)
{
    QByteArray field = text.toUtf8();
    if (!field.contains(',') && !field.contains('"') && !field.contains('\r')
        && !field.contains('\n'))
        return field;
    field.replace('"', "\"\"");
    return '"' + field + '"';
}

void appendCsvRow(QByteArray &csv, const std::vector<QString> &fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += ',';
        csv += csvField(fields[i]);
    }
    csv += "\r\n";
}

} // namespace

QString statusText(OutcomeStatus status)
{
    switch (status) {
    case OutcomeStatus::Written:
        return QStringLiteral("written");
    case OutcomeStatus::Failed:
        return QStringLiteral("error");
    case OutcomeStatus::NotAttempted:
        return QStringLiteral("not attempted");
    case OutcomeStatus::Interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}

namespace {

void csvText(std::size_t rowCount, const SummaryRowAt &rowAt, const SummaryOut &out)
{
    QByteArray csv = "\xEF\xBB\xBF";
    appendCsvRow(csv, columnNames());
    for (std::size_t i = 0; i < rowCount; ++i) {
        std::vector<QString> fields;
        for (const Cell &cell : cellsOf(rowAt(i)))
            fields.push_back(cell.kind == CellKind::Text ? neutralised(cell.text) : cell.text);
        appendCsvRow(csv, fields);
        out(std::string_view(csv.constData(), std::size_t(csv.size())));
        csv.clear();
    }
    out(std::string_view(csv.constData(), std::size_t(csv.size())));
}

void jsonText(std::size_t rowCount, const SummaryRowAt &rowAt, const SummaryOut &out)
{
    const std::vector<QString> names = columnNames();
    JsonWriter json(2);
    json.beginArray();
    for (std::size_t row = 0; row < rowCount; ++row) {
        json.beginObject();
        const std::vector<Cell> cells = cellsOf(rowAt(row));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            json.key(names[i]);
            const Cell &cell = cells[i];
            const std::string text = cell.text.toStdString();
            if (cell.kind == CellKind::Text)
                json.string(cell.text);
            else if (cell.text.isEmpty())
                json.null();
            else if (isJsonNumber(text))
                json.number(text);
            else // an amount that is no number ("INF") as the sheet prints it
                json.string(cell.text);
        }
        json.endObject();
        out(json.take());
    }
    json.endArray();
    out(json.finish());
}

QByteArray wholeText(SummaryFormat format, const std::vector<SummaryRow> &rows)
{
    QByteArray text;
    summaryText(
        format, rows.size(), [&](std::size_t i) { return rows[i]; },
        [&](std::string_view bytes) { text.append(bytes.data(), qsizetype(bytes.size())); });
    return text;
}

} // namespace

void summaryText(
    SummaryFormat format, std::size_t rowCount, const SummaryRowAt &rowAt, const SummaryOut &out)
{
    if (format == SummaryFormat::Csv)
        csvText(rowCount, rowAt, out);
    else
        jsonText(rowCount, rowAt, out);
}

QByteArray summaryCsv(const std::vector<SummaryRow> &rows)
{
    return wholeText(SummaryFormat::Csv, rows);
}

QByteArray summaryJson(const std::vector<SummaryRow> &rows)
{
    return wholeText(SummaryFormat::Json, rows);
}

void writeSummary(
    const QString &path, SummaryFormat format, std::size_t rowCount, const SummaryRowAt &rowAt)
{
    try {
        AtomicFileWriter file(QFile::encodeName(path).toStdString());
        // Written out in pieces of a useful size, not one system call a row.
        constexpr std::size_t kPiece = 64 * 1024;
        std::string piece;
        summaryText(format, rowCount, rowAt, [&](std::string_view bytes) {
            piece += bytes;
            if (piece.size() >= kPiece) {
                file.append(piece);
                piece.clear();
            }
        });
        file.append(piece);
        file.commit();
    } catch (const AtomicFileError &error) {
        throw RunError(writeErrorText(path, QString::fromLocal8Bit(error.what())), 2);
    }
}

} // namespace monit12
