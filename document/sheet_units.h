// The one unit every sheet is laid out and painted in: hundredths of a millimetre from the
// paper's top-left corner. Fine units keep text where it belongs: Qt's PDF writer stores font
// sizes as whole user units, which at 1 unit = 1 mm would shift glyphs by millimetres.
#pragma once

namespace monit12 {

inline constexpr double kUnitsPerMm = 100;
inline constexpr double kMmPerPt = 25.4 / 72;

inline constexpr double toUnits(double mm)
{
    return mm * kUnitsPerMm;
}

} // namespace monit12
