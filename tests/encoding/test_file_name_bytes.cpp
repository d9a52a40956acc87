/*
 * Checks that file names read as bytes go to UTF-16 and back without loss: valid UTF-8 is decoded,
 * and each byte outside a valid sequence becomes the code unit 0xDC00 plus that byte, which
 * fileNameBytes turns back into the byte. Shown through utf8FromUtf16, those escapes become
 * U+FFFD, and lone surrogates such as U+D800 or U+DC41 become U+FFFD when converted to bytes.
 */
#include "encoding/file_name_bytes.h"

#include "encoding/utf8.h"
#include "tests/data/table_rows.h"

#include <gtest/gtest.h>

namespace monit12 {
namespace {

using test::PrintTo;

struct NameRow
{
    std::string name;
    std::string bytes;
    std::u16string text;
    std::string shown; // UTF-8, as a message shows it
};

class FileNameBytes : public testing::TestWithParam<NameRow>
{
};

TEST_P(FileNameBytes, KeepTheirBytesAndShowTheRestAsReplacements)
{
    const NameRow &row = GetParam();
    EXPECT_EQ(fileNameText(row.bytes), row.text);
    // Going through the text must give back the exact original bytes, invalid ones included.
    EXPECT_EQ(fileNameBytes(fileNameText(row.bytes)), row.bytes);
    EXPECT_EQ(utf8FromUtf16(fileNameText(row.bytes)), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, FileNameBytes,
    testing::Values(NameRow { "Ascii", "KESTRAVO.TXT", u"KESTRAVO.TXT", "KESTRAVO.TXT" },
        NameRow { "Utf8", "CAF\xC3\x89.TXT", u"CAF\u00C9.TXT", "CAF\xC3\x89.TXT" },
        NameRow { "CodePage1252", "CAF\xC9.TXT", u"CAF\xDCC9.TXT", "CAF\xEF\xBF\xBD.TXT" },
        // Two such names stay two names.
        NameRow { "AnotherByte", "R\xC8.pdf", u"R\xDCC8.pdf", "R\xEF\xBF\xBD.pdf" },
        NameRow { "OutsideTheBasicPlane", "\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80" },
        NameRow { "CutShort", "a\xE2\x82", u"a\xDCE2\xDC82", "a\xEF\xBF\xBD\xEF\xBF\xBD" },
        NameRow { "EncodedSurrogate", "\xED\xB3\x89", u"\xDCED\xDCB3\xDC89",
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        NameRow { "Empty", "", u"", "" }),
    test::rowName<NameRow>);

TEST(FileNameBytes, OtherLoneSurrogatesBecomeReplacements)
{
    EXPECT_EQ(fileNameBytes(u"a\xD800"
                            u"b\xDC41"),
        "a\xEF\xBF\xBD"
        "b\xEF\xBF\xBD");
    // A pair whose low half lies in the escapes' range is one character, not a byte.
    EXPECT_EQ(fileNameBytes(u"\xD83D\xDC80"), "\xF0\x9F\x92\x80");
}

} // namespace
} // namespace monit12
