// The statement's one typeface at a size and weight; the face itself is Liberation Sans.
#pragma once

namespace monit12 {

struct FontStyle
{
    double sizePt = 8;
    bool bold = false;
    bool operator==(const FontStyle &) const = default;
};

} // namespace monit12
