// The sRGB profile (ICC version 2) that the PDF's output intent embeds; see srgb/README.
#pragma once

#include <string_view>

namespace monit12::pdf {

std::string_view srgbProfile();

} // namespace monit12::pdf
