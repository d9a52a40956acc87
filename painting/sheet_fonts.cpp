#include "painting/sheet_fonts.h"

namespace monit12 {

QFont drawingFont(const FontStyle &style, double pointSize)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // Drawn advances must add up as the layout measured them.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace monit12
