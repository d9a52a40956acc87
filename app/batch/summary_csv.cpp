#include "app/batch/summary_writers.h"

namespace monit12 {

namespace {

// A spreadsheet takes a cell starting with one of these for a formula; the usual advice is to
// make it text by a leading single quote. Amounts are numbers and keep their minus sign.
bool startsFormula(const std::string &text)
{
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos;
}

void appendField(std::string &csv, const std::string &text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        csv += text;
        return;
    }
    csv += '"';
    for (const char c : text) {
        if (c == '"')
            csv += '"';
        csv += c;
    }
    csv += '"';
}

void appendRow(std::string &csv, const std::vector<std::string> &fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            csv += ',';
        appendField(csv, fields[i]);
    }
    csv += "\r\n";
}

} // namespace

std::string summaryCsvBytes(const RunSummary &summary, const std::string &)
{
    std::string csv = "\xEF\xBB\xBF";
    std::vector<std::string> fields;
    for (const SummaryColumnHead &column : summary.columns)
        fields.push_back(column.name);
    appendRow(csv, fields);
    for (std::size_t i = 0; i < summary.rowCount; ++i) {
        const std::vector<SummaryCell> cells = summary.row(i);
        fields.clear();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const std::string &text = cells[c].text;
            const bool textCell = summary.columns[c].kind == SummaryCellKind::Text;
            fields.push_back(textCell && startsFormula(text) ? '\'' + text : text);
        }
        appendRow(csv, fields);
    }
    return csv;
}

} // namespace monit12
