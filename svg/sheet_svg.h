// A laid-out sheet as an SVG image for the browser page: the paper, every rectangle and frame
// bar, and the text as text (so that a browser's print keeps it), each character placed where the
// layout measured it. Standard C++ only.
#pragma once

#include "document/laid_out_document.h"

#include <string>
#include <string_view>

namespace monit12 {

// The family the page gives the statement's own font files, so that no other installed version
// of Liberation Sans is drawn in their place.
inline constexpr std::string_view kSheetFontFamily = "monit12 Liberation Sans";

// The sheet on white paper of `document`'s size, in sheet units, 210 mm by 297 mm for A4.
std::string sheetSvg(const LaidOutDocument &document, std::size_t sheet);

} // namespace monit12
