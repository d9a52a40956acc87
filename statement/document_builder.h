// The sink of a generation pass that lays every band out into a LaidOutDocument: what the
// preview shows, a printer prints and the exports write.
#pragma once

#include "document/laid_out_document.h"
#include "statement/sheet_sink.h"

#include <functional>

namespace monit12 {

class TextMetrics;

class DocumentBuilder : public SheetSink
{
public:
    explicit DocumentBuilder(const TextMetrics &metrics);

    // Called with the sheet's index (0 for the first) as soon as that sheet is complete.
    void setSheetCompletedHandler(std::function<void(int sheet, const LaidOutSheet &)> handler);

    void beginSheet() override;
    void endSheet() override;
    void drawBand(const Band &band, double xMm, double yMm) override;

    const LaidOutDocument &document() const { return m_document; }
    LaidOutDocument takeDocument();

private:
    const TextMetrics &m_metrics;
    LaidOutDocument m_document;
    bool m_sheetOpen = false;
    std::function<void(int, const LaidOutSheet &)> m_sheetCompleted;
};

} // namespace monit12
