#include "statement/drawable_separators.h"

#include "fonts/font_file_reading.h"

#include <QChar>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace monit12 {
namespace {

// Qt's reading of the Unicode tables: the characters that leave no ink.
bool qtDrawsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Format:
    case QChar::Other_Control:
    case QChar::Other_NotAssigned:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return false;
    }
}

std::string codePoint(char32_t c)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(c));
    return name;
}

// Separators are judged by the characters the fonts map: for every one of them the core's own
// table agrees with Qt's.
TEST(DrawsNothing, AgreesWithQtOnEveryCharacterTheFontsMap)
{
    const TypefaceFiles fonts = readTypefaceFiles();
    int mapped = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (fonts.regular->glyphForCodePoint(c) == 0 && fonts.bold->glyphForCodePoint(c) == 0)
            continue;
        ++mapped;
        EXPECT_EQ(drawsNothing(c), qtDrawsNothing(c)) << codePoint(c);
    }
    EXPECT_GT(mapped, 500); // the fonts were read: Liberation Sans maps some 660
}

// Beyond the fonts, the kinds of characters the table names.
TEST(DrawsNothing, AgreesWithQtOnControlsFormatMarksSurrogatesAndPrivateUse)
{
    for (const char32_t c : { U'\0', U'\t', char32_t(0x7F), char32_t(0x9F), U'\u00AD', U'\u061C',
             U'\u200B', U'\u200F', U'\u2066', U'\uFEFF', char32_t(0xD800), char32_t(0xDFFF),
             U'\uE000', U'\uF8FF', U'\U000E0001', U'\U000F0000', U'\U0010FFFD', U' ', U'\u00A0',
             U'\u202F', U'\u066B', U'\u20AC' })
        EXPECT_EQ(drawsNothing(c), qtDrawsNothing(c)) << codePoint(c);
}

} // namespace
} // namespace monit12
