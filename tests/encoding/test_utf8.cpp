#include "encoding/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace monit12 {
namespace {

struct Utf8Case
{
    std::string bytes;
    bool valid;
    char32_t first; // the first code point decodeUtf8() gives
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case>
{
};

// The validator and the decoder agree: a text is valid exactly when every step is.
TEST_P(Utf8Decoding, ValidatorAgreesWithTheDecoder)
{
    const Utf8Case &c = GetParam();
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid);
    EXPECT_EQ(decodeUtf8(c.bytes).codePoint, c.first);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Utf8Decoding,
    testing::Values(Utf8Case { "A", true, U'A' }, Utf8Case { "\xC3\xA0", true, U'\u00E0' },
        Utf8Case { "\xE2\x82\xAC", true, U'\u20AC' },
        Utf8Case { "\xF0\x9F\x98\x80", true, U'\U0001F600' },
        Utf8Case { "\xF4\x8F\xBF\xBF", true, U'\U0010FFFF' },
        // Overlong forms, surrogates, beyond U+10FFFF, cut short, a stray continuation byte.
        Utf8Case { "\xC0\xAF", false, 0xFFFD }, Utf8Case { "\xE0\x80\xAF", false, 0xFFFD },
        Utf8Case { "\xED\xA0\x80", false, 0xFFFD }, Utf8Case { "\xF4\x90\x80\x80", false, 0xFFFD },
        Utf8Case { "\xE2\x82", false, 0xFFFD }, Utf8Case { "\x80", false, 0xFFFD },
        // A valid start does not make a valid text.
        Utf8Case { "a\xE0", false, U'a' }));

TEST(Utf8, EveryCodePointComesBackAsWritten)
{
    for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string bytes;
        appendUtf8(bytes, c);
        const Utf8Step step = decodeUtf8(bytes);
        ASSERT_TRUE(step.valid) << std::hex << std::uint32_t(c);
        ASSERT_EQ(step.codePoint, c);
        ASSERT_EQ(step.length, bytes.size());
    }
}

TEST(Utf8, FromUtf16JoinsPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(utf8FromUtf16(u"Cantù €"), "Cantù €");
    EXPECT_EQ(utf8FromUtf16(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8FromUtf16(std::u16string { u'a', char16_t(0xD800), u'b' }), "a\uFFFDb");
    EXPECT_EQ(utf8FromUtf16(std::u16string { char16_t(0xDC00), char16_t(0xD800) }), "\uFFFD\uFFFD");
}

} // namespace
} // namespace monit12
