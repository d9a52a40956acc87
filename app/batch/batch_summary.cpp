#include "app/batch/batch_summary.h"

#include "app/batch/summary_columns.h"
#include "app/common/json_writer.h"
#include "app/common/run_error.h"
#include "export/export_error.h"
#include "files/atomic_file.h"

#include <QDir>
#include <QFile>

namespace monit12 {

namespace {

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

void csvText(std::size_t rowCount, const SummaryRowAt &rowAt, const SummaryOut &out)
{
    QByteArray csv = "\xEF\xBB\xBF";
    std::vector<QString> fields;
    for (const SummaryColumn &column : summaryColumns())
        fields.push_back(column.name);
    appendCsvRow(csv, fields);
    for (std::size_t i = 0; i < rowCount; ++i) {
        const SummaryRow row = rowAt(i);
        const SummaryCells cells { row, row.outcome.amountTexts() };
        fields.clear();
        for (const SummaryColumn &column : summaryColumns()) {
            const QString text = column.cell(cells, column.amount);
            fields.push_back(column.kind == CellKind::Text ? neutralised(text) : text);
        }
        appendCsvRow(csv, fields);
        out(std::string_view(csv.constData(), std::size_t(csv.size())));
        csv.clear();
    }
    out(std::string_view(csv.constData(), std::size_t(csv.size())));
}

void jsonText(std::size_t rowCount, const SummaryRowAt &rowAt, const SummaryOut &out)
{
    JsonWriter json(2);
    json.beginArray();
    for (std::size_t i = 0; i < rowCount; ++i) {
        json.beginObject();
        const SummaryRow row = rowAt(i);
        const SummaryCells cells { row, row.outcome.amountTexts() };
        for (const SummaryColumn &column : summaryColumns()) {
            json.key(column.name);
            const QString text = column.cell(cells, column.amount);
            const std::string utf8 = text.toStdString();
            if (column.kind == CellKind::Text)
                json.string(text);
            else if (text.isEmpty())
                json.null();
            else if (isJsonNumber(utf8))
                json.number(utf8);
            else // an amount that is no number ("INF") as the sheet prints it
                json.string(text);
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
        AtomicFileWriter file(localPath(path));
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
