// The statement's one typeface, Liberation Sans regular and bold, as font files the caller has
// read: the layout measures with them and the PDF embeds them, and neither opens a file.
#pragma once

#include "fonts/true_type_font.h"

#include <memory>

namespace monit12 {

struct TypefaceFiles
{
    std::shared_ptr<const TrueTypeFont> regular;
    std::shared_ptr<const TrueTypeFont> bold;
};

} // namespace monit12
