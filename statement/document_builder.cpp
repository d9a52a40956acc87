/*
 * Collects laid-out sheets. beginSheet closes any open sheet and appends a new one, and drawBand
 * lays bands onto the last sheet only while one is open. endSheet reports the finished sheet's
 * index to the handler once per sheet.
 */
#include "statement/document_builder.h"

#include "statement/band_layout.h"

#include <utility>

namespace monit12 {

DocumentBuilder::DocumentBuilder(const TextMetrics &metrics)
    : m_metrics(metrics)
{
}

void DocumentBuilder::setSheetCompletedHandler(
    std::function<void(int, const LaidOutSheet &)> handler)
{
    m_sheetCompleted = std::move(handler);
}

void DocumentBuilder::beginSheet()
{
    // Closing first means the handler hears of every sheet, even when the caller never ends one.
    endSheet();
    m_document.sheets.emplace_back();
    m_sheetOpen = true;
}

void DocumentBuilder::endSheet()
{
    if (!m_sheetOpen)
        return;
    m_sheetOpen = false;
    if (m_sheetCompleted)
        m_sheetCompleted(int(m_document.sheets.size()) - 1, m_document.sheets.back());
}

void DocumentBuilder::drawBand(const Band &band, double xMm, double yMm)
{
    if (m_sheetOpen)
        layOutBand(band, xMm, yMm, m_metrics, m_document.sheets.back());
}

LaidOutDocument DocumentBuilder::takeDocument()
{
    endSheet();
    // Leaves an empty document behind, so the builder can serve another pass.
    return std::exchange(m_document, {});
}

} // namespace monit12
