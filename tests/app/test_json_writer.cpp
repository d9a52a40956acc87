/*
 * Checks JsonWriter's output text against expected strings and, for escaped strings, reads it back
 * with Qt's JSON parser. Each test builds a writer, feeds it values through string, number,
 * integer, boolean, null, key and the begin/end calls, then takes the text from finish, which ends
 * with a newline. Row tables drive the string escapes and the number texts. The last test expects
 * std::logic_error when calls come in an order that cannot form one JSON document.
 */
#include "app/common/json_writer.h"

#include "tests/data/table_rows.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

namespace monit12 {
namespace {

using test::PrintTo;
using namespace std::string_literals;

std::string compactString(std::string_view utf8)
{
    // An indent of 0 keeps the value on one line, so each row's expected text is just the quoted
    // value plus the closing newline.
    JsonWriter json(0);
    json.string(utf8);
    return json.finish();
}

struct EscapeRow
{
    const char *name;
    std::string utf8;
    std::string json;
};

class JsonStrings : public testing::TestWithParam<EscapeRow>
{
};

TEST_P(JsonStrings, AreEscapedAndValid)
{
    const EscapeRow &row = GetParam();
    const std::string text = compactString(row.utf8);
    EXPECT_EQ(text, "\"" + row.json + "\"\n");
    // A parser reads it back as one valid value.
    QJsonParseError error {};
    // The brackets make the string the single element of an array, so the parse checks that string
    // value on its own.
    QJsonDocument::fromJson(QByteArray::fromStdString("[" + text + "]"), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
}

INSTANTIATE_TEST_SUITE_P(Rows, JsonStrings,
    testing::Values(EscapeRow { "Plain", "COMUNE DI PROVA", "COMUNE DI PROVA" },
        EscapeRow { "QuoteAndBackslash", "a\"b\\c", "a\\\"b\\\\c" },
        EscapeRow { "NulInTheMiddle",
            "12\0"
            "34"s,
            "12\\u000034" },
        EscapeRow { "NamedControls", "\b\f\n\r\t", "\\b\\f\\n\\r\\t" },
        EscapeRow { "OtherControls", "\x01\x1f\x7f", "\\u0001\\u001f\x7f" },
        EscapeRow { "AccentsStayUtf8", "CANT\u00d9 \u20ac", "CANT\u00d9 \u20ac" },
        EscapeRow { "FourByteCharacter", "\U0001F600", "\U0001F600" },
        EscapeRow { "LineSeparators", "\u2028\u2029", "\\u2028\\u2029" },
        EscapeRow { "StrayByte",
            "a\xff"
            "b",
            "a\uFFFDb" },
        EscapeRow { "CutSequence", "a\xc3", "a\uFFFD" },
        EscapeRow { "OverlongNul", "\xc0\x80", "\uFFFD\uFFFD" },
        EscapeRow { "EncodedSurrogate", "\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD" },
        EscapeRow { "CodeCodePage1252Byte", "CANT\xd9", "CANT\uFFFD" }),
    test::rowName<EscapeRow>);

TEST(JsonWriter, Utf16StringsPairSurrogatesAndReplaceLoneOnes)
{
    QString text = QStringLiteral("x\U0001F600y");
    // A lone high surrogate with no low half after it, which must come out as U+FFFD; the pair
    // before it must come out as one four-byte UTF-8 character.
    text += QChar(0xD800);
    text += QChar(0);
    JsonWriter json(0);
    json.string(text);
    EXPECT_EQ(json.finish(), "\"x\U0001F600y\uFFFD\\u0000\"\n");
}

struct NumberRow
{
    const char *name;
    std::string text;
    bool valid;
};

class JsonNumbers : public testing::TestWithParam<NumberRow>
{
};

TEST_P(JsonNumbers, AreWrittenAsTheyStandOrRefused)
{
    const NumberRow &row = GetParam();
    JsonWriter json(0);
    // Accepted text is copied unchanged, with no reformatting or rounding; refused text throws
    // std::invalid_argument.
    if (row.valid) {
        json.number(row.text);
        EXPECT_EQ(json.finish(), row.text + "\n");
    } else {
        EXPECT_THROW(json.number(row.text), std::invalid_argument);
    }
}

// Length is unlimited, as the 4933-digit row shows. A leading zero, a plus sign, a bare dot or
// exponent, grouping, a comma, INF and NAN are all refused.
INSTANTIATE_TEST_SUITE_P(Rows, JsonNumbers,
    testing::Values(NumberRow { "Cents", "1234567.89", true },
        NumberRow { "Negative", "-12.50", true }, NumberRow { "Zero", "0.00", true },
        NumberRow { "Exponent", "1.5e+308", true },
        NumberRow { "ThousandsOfDigits", "1" + std::string(4932, '0') + ".00", true },
        NumberRow { "Infinity", "INF", false }, NumberRow { "NotANumber", "NAN", false },
        NumberRow { "Empty", "", false }, NumberRow { "LeadingZero", "012.00", false },
        NumberRow { "DecimalComma", "12,50", false }, NumberRow { "PlusSign", "+1", false },
        NumberRow { "NoFraction", "1.", false }, NumberRow { "NoIntegerPart", ".5", false },
        NumberRow { "BareExponent", "1e", false }, NumberRow { "Grouped", "1 000", false }),
    test::rowName<NumberRow>);

TEST(JsonWriter, NestedValuesIndentedAndReadBack)
{
    // With indent 4 each nesting level adds four spaces, and an empty array stays "[]" on one
    // line.
    JsonWriter json(4);
    json.beginObject();
    json.key("amounts").beginObject().key("E1").number("1E4932").key("OB").number("-0.01");
    json.endObject();
    json.key("empty").beginArray().endArray();
    json.key("list").beginArray().integer(-3).boolean(true).null().string("x").endArray();
    json.endObject();
    EXPECT_EQ(json.finish(),
        "{\n"
        "    \"amounts\": {\n"
        "        \"E1\": 1E4932,\n"
        "        \"OB\": -0.01\n"
        "    },\n"
        "    \"empty\": [],\n"
        "    \"list\": [\n"
        "        -3,\n"
        "        true,\n"
        "        null,\n"
        "        \"x\"\n"
        "    ]\n"
        "}\n");
}

TEST(JsonWriter, MisuseIsRefused)
{
    // A value with no key in an object, a key inside an array, a key left without a value, a
    // mismatched end, a second top-level value, and finish with an open array each throw.
    EXPECT_THROW(JsonWriter().beginObject().string("no key"), std::logic_error);
    EXPECT_THROW(JsonWriter().beginArray().key("k"), std::logic_error);
    EXPECT_THROW(JsonWriter().beginObject().key("k").endObject(), std::logic_error);
    EXPECT_THROW(JsonWriter().beginObject().endArray(), std::logic_error);
    EXPECT_THROW(JsonWriter().integer(1).integer(2), std::logic_error);
    EXPECT_THROW(JsonWriter().beginArray().finish(), std::logic_error);
}

} // namespace
} // namespace monit12
