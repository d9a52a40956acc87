/*
 * Serializes a RunSummary as a JSON array of one object per row, keyed by the column heads in
 * order. Text cells stay strings, and amount and count cells become numbers, or null when empty.
 */
#include "app/batch/summary_writers.h"

#include "app/common/json_writer.h"

namespace monit12 {

std::string summaryJsonBytes(const RunSummary &summary, const std::string &)
{
    JsonWriter json(2);
    std::string text;
    json.beginArray();
    for (std::size_t i = 0; i < summary.rowCount; ++i) {
        const std::vector<SummaryCell> cells = summary.row(i);
        json.beginObject();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            json.key(summary.columns[c].name);
            const std::string &cell = cells[c].text;
            if (summary.columns[c].kind == SummaryCellKind::Text)
                json.string(cell);
            else if (cell.empty())
                json.null();
            else if (isJsonNumber(cell))
                json.number(cell);
            else // an amount that is no number ("INF") as the sheet prints it
                json.string(cell);
        }
        json.endObject();
        // The writer's output so far is taken after each row and collected here; finish() then
        // supplies the rest.
        text += json.take();
    }
    json.endArray();
    return text + json.finish();
}

} // namespace monit12
