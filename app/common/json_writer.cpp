/*
 * Builds JSON text into m_text while a stack of Level records tracks each open object or array:
 * its kind, whether it has a member yet, and whether a key awaits its value. Every value method
 * calls beforeValue, which writes commas and indentation and enforces key and value order; close
 * pops a level, and m_done marks the top-level value complete so finish refuses partial output and
 * beforeValue refuses a second value. Strings go through a UTF-8 decoder and an escaper; numbers
 * are checked against the JSON grammar and copied as given.
 */
#include "app/common/json_writer.h"

#include "encoding/utf8.h"

#include <stdexcept>

namespace monit12 {

namespace {

std::u16string_view utf16Of(const QString &text)
{
    return { reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()) };
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void appendEscaped(std::string &out, char32_t c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\b':
        out += "\\b";
        return;
    case '\f':
        out += "\\f";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    // Controls must be escaped; the two line separators are, so the text is also valid JavaScript.
    if (c < 0x20 || c == 0x2028 || c == 0x2029) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kHex[(c >> shift) & 0xF];
        return;
    }
    // Everything else, all other non-ASCII text included, is written as raw UTF-8.
    appendUtf8(out, c);
}

} // namespace

// Walks the grammar left to right: optional minus, then a single 0 or a run of digits, an optional
// fraction of at least one digit, an optional exponent with optional sign and at least one digit;
// accepts only when nothing is left. So "01", "1.", ".5", "+1" and the empty text fail, while
// "-0.50" and "1E+5" pass.
bool isJsonNumber(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == '-')
        ++i;
    if (i < n && text[i] == '0') {
        ++i;
    } else if (i < n && isDigit(text[i])) {
        while (i < n && isDigit(text[i]))
            ++i;
    } else {
        return false;
    }
    if (i < n && text[i] == '.') {
        ++i;
        if (i == n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (i == n || !isDigit(text[i]))
            return false;
        while (i < n && isDigit(text[i]))
            ++i;
    }
    return i == n;
}

JsonWriter::JsonWriter(int indent)
    : m_indent(indent)
{
}

void JsonWriter::newLine()
{
    if (m_indent <= 0)
        return;
    m_text += '\n';
    // The indent is the current depth times m_indent: depth 2 with indent 4 gives 8 spaces, so the
    // call must follow any push or pop that changes the depth.
    m_text.append(m_levels.size() * std::size_t(m_indent), ' ');
}

void JsonWriter::beforeValue()
{
    if (m_done)
        throw std::logic_error("JSON: a second top-level value");
    if (m_levels.empty())
        return;
    Level &level = m_levels.back();
    // Inside an object the comma and line break were already written by beforeKey, so a value only
    // consumes the pending key.
    if (level.object) {
        if (!level.keyWritten)
            throw std::logic_error("JSON: a member without a key");
        level.keyWritten = false;
        return;
    }
    // In an array each element after the first is preceded by a comma, then a fresh line.
    if (!level.empty)
        m_text += ',';
    level.empty = false;
    newLine();
}

void JsonWriter::beforeKey()
{
    if (m_levels.empty() || !m_levels.back().object || m_levels.back().keyWritten)
        throw std::logic_error("JSON: a key outside an object or after another key");
    Level &level = m_levels.back();
    if (!level.empty)
        m_text += ',';
    level.empty = false;
    level.keyWritten = true;
    newLine();
}

JsonWriter &JsonWriter::beginObject()
{
    beforeValue();
    m_text += '{';
    m_levels.push_back({ true });
    return *this;
}

JsonWriter &JsonWriter::beginArray()
{
    beforeValue();
    m_text += '[';
    m_levels.push_back({ false });
    return *this;
}

void JsonWriter::close(bool object)
{
    if (m_levels.empty() || m_levels.back().object != object || m_levels.back().keyWritten)
        throw std::logic_error("JSON: closing what is not open");
    // The closing bracket goes on its own line, at the outer depth, only when the container had
    // members, so empty ones print as {} or [].
    const bool empty = m_levels.back().empty;
    m_levels.pop_back();
    if (!empty)
        newLine();
    m_text += object ? '}' : ']';
    m_done = m_levels.empty();
}

JsonWriter &JsonWriter::endObject()
{
    close(true);
    return *this;
}

JsonWriter &JsonWriter::endArray()
{
    close(false);
    return *this;
}

void JsonWriter::appendString(std::string_view utf8)
{
    m_text += '"';
    // A byte that is no UTF-8 becomes U+FFFD, so the text stays valid whatever it was given.
    for (std::string_view rest = utf8; !rest.empty();) {
        const Utf8Step step = decodeUtf8(rest);
        appendEscaped(m_text, step.codePoint);
        rest.remove_prefix(step.length);
    }
    m_text += '"';
}

JsonWriter &JsonWriter::key(std::string_view utf8)
{
    beforeKey();
    appendString(utf8);
    m_text += m_indent > 0 ? ": " : ":";
    return *this;
}

JsonWriter &JsonWriter::key(const QString &text)
{
    return key(std::string_view(utf8FromUtf16(utf16Of(text))));
}

JsonWriter &JsonWriter::string(std::string_view utf8)
{
    beforeValue();
    appendString(utf8);
    // A bare string, number or literal at top level is itself a complete document.
    m_done = m_levels.empty();
    return *this;
}

JsonWriter &JsonWriter::string(const QString &text)
{
    // A lone surrogate becomes U+FFFD here, before any conversion could turn it into something
    // else.
    return string(std::string_view(utf8FromUtf16(utf16Of(text))));
}

JsonWriter &JsonWriter::boolean(bool value)
{
    beforeValue();
    m_text += value ? "true" : "false";
    m_done = m_levels.empty();
    return *this;
}

JsonWriter &JsonWriter::integer(long long value)
{
    beforeValue();
    m_text += std::to_string(value);
    m_done = m_levels.empty();
    return *this;
}

JsonWriter &JsonWriter::null()
{
    beforeValue();
    m_text += "null";
    m_done = m_levels.empty();
    return *this;
}

JsonWriter &JsonWriter::number(std::string_view decimalText)
{
    // Checked before beforeValue, so a rejected number leaves the writer's state unchanged.
    if (!isJsonNumber(decimalText))
        throw std::invalid_argument("JSON: not a number: " + std::string(decimalText));
    beforeValue();
    m_text += decimalText;
    m_done = m_levels.empty();
    return *this;
}

std::string JsonWriter::finish() const
{
    if (!m_done)
        throw std::logic_error("JSON: the value is not complete");
    // Const and returning a copy, so the text is not cleared and finish can be called again.
    return m_text + '\n';
}

} // namespace monit12
