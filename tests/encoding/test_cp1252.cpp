/*
 * Checks the code page 1252 table both ways: each of the 256 bytes maps to a code point and back
 * to itself, exactly five bytes are reported undefined, and characters outside the table have no
 * byte.
 */
#include "encoding/cp1252.h"

#include <gtest/gtest.h>

namespace monit12 {
namespace {

TEST(Cp1252, EveryByteComesBackFromItsCodePoint)
{
    int undefined = 0;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        // The round trip must hold even for the five undefined bytes, so each of them needs a code
        // point that maps back.
        EXPECT_EQ(cp1252Byte(cp1252CodePoint(b)), b) << byte;
        undefined += cp1252Defined(b) ? 0 : 1;
    }
    EXPECT_EQ(undefined, 5);
    for (const unsigned char b : { 0x81, 0x8D, 0x8F, 0x90, 0x9D })
        EXPECT_FALSE(cp1252Defined(b)) << int(b);
}

TEST(Cp1252, HighBytesAndCharactersWithoutAByte)
{
    EXPECT_EQ(cp1252CodePoint(0x80), U'\u20AC');
    EXPECT_EQ(cp1252CodePoint(0x9F), U'\u0178');
    EXPECT_EQ(cp1252CodePoint(0xE0), U'\u00E0');
    EXPECT_EQ(cp1252Byte(U'\u0100'), std::nullopt);
    EXPECT_EQ(cp1252Byte(U'\U0001F600'), std::nullopt);
}

} // namespace
} // namespace monit12
