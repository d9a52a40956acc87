// Sheet units (see sheet_units.h) on a Qt device: where the paper's corner is and how large a
// unit is there.
#pragma once

#include "document/sheet_units.h"

#include <QPointF>
#include <QTransform>

class QPaintDevice;
class QPainter;

namespace monit12 {

// Device pixels from the device's origin to the paper's corner: a paged device that paints
// inside its margins gets them back, so positions count from the paper's edge.
QPointF paperCornerOnDevice(const QPaintDevice &device);

// Sheet units to device pixels, the paper corner included.
QTransform sheetTransform(const QPaintDevice &device);

// Puts the sheet's units on top of the active painter's current transform.
void applySheetTransform(QPainter &painter);

// The point size to give a QFont so that it is sizePt tall under sheetTransform() on this device.
double sheetFontPointSize(double sizePt, const QPaintDevice &device);

// One device pixel, in millimetres.
double devicePixelMm(const QPaintDevice &device);

} // namespace monit12
