// A small streaming JSON writer: the text grows as values are written, in the order written.
// Unlike a document of doubles, a number is written from its decimal text, so an amount
// keeps every digit it is printed with.
#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace monit12 {

class JsonWriter
{
public:
    // `indent` spaces per level, one member or element per line; 0 writes everything on one line.
    explicit JsonWriter(int indent = 4);

    JsonWriter &beginObject();
    JsonWriter &endObject();
    JsonWriter &beginArray();
    JsonWriter &endArray();

    // The name of the next member; only inside an object, before each value.
    JsonWriter &key(std::string_view utf8);
    JsonWriter &key(const QString &text);
    JsonWriter &key(const char *utf8) { return key(std::string_view(utf8)); }

    // Strings from UTF-8 or UTF-16: quotes, backslashes and every control character (NUL
    // included) escaped; bytes that are not UTF-8 and lone surrogates become U+FFFD.
    JsonWriter &string(std::string_view utf8);
    JsonWriter &string(const QString &text);
    JsonWriter &string(const char *utf8) { return string(std::string_view(utf8)); }
    JsonWriter &boolean(bool value);
    JsonWriter &integer(long long value);
    JsonWriter &null();
    // A number from its decimal text ("-1234.50", "1e5"), written as it stands; throws
    // std::invalid_argument when the text is not a JSON number.
    JsonWriter &number(std::string_view decimalText);

    // The JSON text (after what take() has taken), ended by a line feed; throws
    // std::logic_error while a value is open.
    std::string finish() const;
    // The text written since the last take(), for writing a long text out as it grows.
    std::string take() { return std::exchange(m_text, {}); }

private:
    struct Level
    {
        bool object;
        bool empty = true;
        bool keyWritten = false;
    };
    void beforeValue();
    void beforeKey();
    void close(bool object);
    void newLine();
    void appendString(std::string_view utf8);

    int m_indent;
    std::string m_text;
    std::vector<Level> m_levels;
    bool m_done = false; // the top-level value is written
};

// True when the text is a number by the JSON grammar.
bool isJsonNumber(std::string_view text);

} // namespace monit12
