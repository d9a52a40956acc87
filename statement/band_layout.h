// Lays a band out on a sheet: its white rectangle, its elements in list order, its frame last,
// every text line measured and placed. Nothing is clipped and the band is not changed.
#pragma once

#include "document/laid_out_document.h"
#include "statement/report_model.h"

namespace monit12 {

class TextMetrics;

// The band's top-left corner at (xMm, yMm) from the paper's top-left corner; the elements are
// appended to `sheet` in drawing order.
void layOutBand(
    const Band &band, double xMm, double yMm, const TextMetrics &metrics, LaidOutSheet &sheet);

} // namespace monit12
