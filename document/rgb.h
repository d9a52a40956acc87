// Colours as the sheets use them: 0xRRGGBB, always opaque.
#pragma once

#include <cstdint>

namespace monit12 {

using Rgb = std::uint32_t;
inline constexpr Rgb kWhite = 0xFFFFFF;
// Shading of the totals' cells, stored by the designer as 13565951 (BGR).
inline constexpr Rgb kLightYellow = 0xFFFFCE;

} // namespace monit12
