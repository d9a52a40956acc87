// The fonts a sheet is drawn with: Liberation Sans, the files the layout measured.
#pragma once

#include "document/font_style.h"

#include <QFont>

namespace monit12 {

// At the given point size, which the caller has scaled to its device.
QFont drawingFont(const FontStyle &style, double pointSize);

} // namespace monit12
