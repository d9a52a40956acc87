/*
 * Checks the UTF-16 helpers: utf16FromUtf8 joins code points beyond U+FFFF into surrogate pairs
 * and gives U+FFFD for each byte of an invalid or truncated sequence, while utf16FromLatin1 maps
 * each byte to the same code unit, and the surrogate tests and the pair joiner agree with the pair
 * that a u"" literal holds.
 */
#include "encoding/utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace monit12 {
namespace {

// UTF-8 read into UTF-16 as captions are: pairs beyond the first plane, U+FFFD for each byte
// that starts no valid sequence.
TEST(Utf16, FromUtf8)
{
    const struct
    {
        const char *what;
        std::string utf8;
        std::u16string utf16;
    } rows[] = {
        { "empty", "", u"" },
        { "ASCII", "COMUNE DI ", u"COMUNE DI " },
        { "two and three bytes", "Citt\xC3\xA0 \xE2\x80\x99", u"Citt\u00E0 \u2019" },
        { "beyond the first plane", "\xF0\x9F\x98\x80", u"\U0001F600" },
        { "a stray continuation byte", "a\x80z", u"a\uFFFDz" },
        { "a sequence cut short", "a\xE2\x80", u"a\uFFFD\uFFFD" },
        { "an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(utf16FromUtf8(row.utf8), row.utf16);
    }
}

TEST(Utf16, FromLatin1AndSurrogates)
{
    EXPECT_EQ(utf16FromLatin1("Patto \xE8 \xFF"), u"Patto \u00E8 \u00FF");
    const std::u16string pair = u"\U0001F600";
    // U+1F600 takes two code units, so indexing pair[1] below is only valid once this holds.
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_TRUE(isHighSurrogate(pair[0]) && isLowSurrogate(pair[1]));
    EXPECT_EQ(surrogatePairCodePoint(pair[0], pair[1]), U'\U0001F600');
    EXPECT_FALSE(isSurrogate(u'\uE000') || isSurrogate(u'\uD7FF'));
}

} // namespace
} // namespace monit12
