/*
 * Loads a written PDF through the qpdf command-line tool, so tests see the file as an independent
 * parser does. The constructor runs `qpdf --json` once, keeps the raw bytes, and indexes every
 * object by its reference string. `resolve`, `dictionary` and `streamData` then walk references
 * through that index. On top of it, a small tokenizer reads content streams and ToUnicode CMaps,
 * and `shownTexts` pairs each text-show operator with its font, position, enclosing MCID and
 * decoded text.
 */
#include "tests/pdf/pdf_reading.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace monit12::pdftest {

QByteArray runTool(
    const QString &program, const QStringList &arguments, int *exitCode, QByteArray *errors)
{
    // Waits at most 60 seconds; a program that times out, fails to start or crashes reports -1,
    // never a made-up exit code.
    QProcess process;
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    if (exitCode)
        *exitCode
            = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Standard error is read only after the wait, so it holds everything the program wrote before
    // it ended or was given up on.
    if (errors)
        *errors = process.readAllStandardError();
    return process.readAllStandardOutput();
}

QString pdfText(const QJsonValue &value)
{
    // qpdf's JSON marks strings by prefix: "u:" for text it could read as Unicode, "b:" for raw
    // bytes in hex; anything else is returned unchanged.
    const QString s = value.toString();
    if (s.startsWith(QLatin1String("u:")))
        return s.mid(2);
    if (s.startsWith(QLatin1String("b:"))) {
        const QByteArray bytes = QByteArray::fromHex(s.mid(2).toLatin1());
        // A byte-order mark means UTF-16BE, e.g. "b:FEFF0041" gives bytes FE FF 00 41 and the text
        // "A"; a trailing odd byte is dropped by the `i + 1` bound.
        if (bytes.startsWith("\xFE\xFF")) {
            QString text;
            for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
                text += QChar(char16_t(quint8(bytes[i]) << 8 | quint8(bytes[i + 1])));
            return text;
        }
        return QString::fromLatin1(bytes);
    }
    return s;
}

PdfFile::PdfFile(const QString &path)
{
    QFile file(path);
    // EXPECT rather than ASSERT: the test goes on with empty data, so a missing file shows up as
    // this failure plus empty lookups, not a crash.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    m_bytes = file.readAll();
    int status = 0;
    // Inline stream data puts each stream's bytes in the JSON as base64, and the generalized
    // decode level removes the common filters such as Flate, so `streamData` returns plain
    // content.
    const QByteArray json = runTool(QStringLiteral("qpdf"),
        { QStringLiteral("--json"), QStringLiteral("--json-stream-data=inline"),
            QStringLiteral("--decode-level=generalized"), path },
        &status);
    EXPECT_EQ(status, 0) << "qpdf --json failed (is qpdf installed?)";
    const QJsonObject top = QJsonDocument::fromJson(json).object();
    m_pages = top.value(QStringLiteral("pages")).toArray();
    // Element 1 of the "qpdf" array is the map of objects, keyed "obj:12 0 R" and "trailer".
    const QJsonObject all = top.value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    for (auto it = all.begin(); it != all.end(); ++it) {
        QString key = it.key();
        // Dropping "obj:" makes the keys equal to the reference strings found in values ("12 0
        // R"), so `resolve` can look a reference up directly; "trailer" keeps its name.
        if (key.startsWith(QLatin1String("obj:")))
            key = key.mid(4);
        m_objects.insert(key, it.value());
    }
}

QJsonObject PdfFile::trailer() const
{
    return m_objects.value(QStringLiteral("trailer"))
        .toObject()
        .value(QStringLiteral("value"))
        .toObject();
}

QJsonObject PdfFile::catalog() const
{
    return dictionary(trailer().value(QStringLiteral("/Root")));
}

QJsonObject PdfFile::info() const
{
    return dictionary(trailer().value(QStringLiteral("/Info")));
}

QJsonValue PdfFile::resolve(const QJsonValue &value) const
{
    // Only strings ending in " R" count as references; names such as "/Font" and "u:" texts pass
    // through as they are. One level is followed per call, and an unknown reference gives an
    // undefined value.
    if (!value.isString() || !value.toString().endsWith(QLatin1String(" R")))
        return value;
    const QJsonObject object = m_objects.value(value.toString()).toObject();
    // For a stream the dictionary is returned, so callers read /FontFile2 or /Contents entries the
    // same way as for plain objects.
    if (object.contains(QStringLiteral("stream")))
        return object.value(QStringLiteral("stream")).toObject().value(QStringLiteral("dict"));
    return object.value(QStringLiteral("value"));
}

bool PdfFile::isStream(const QJsonValue &reference) const
{
    return m_objects.value(reference.toString()).toObject().contains(QStringLiteral("stream"));
}

QByteArray PdfFile::streamData(const QJsonValue &reference) const
{
    const QJsonObject stream = m_objects.value(reference.toString())
                                   .toObject()
                                   .value(QStringLiteral("stream"))
                                   .toObject();
    // A value that names no stream yields an empty string to decode, hence empty bytes.
    return QByteArray::fromBase64(stream.value(QStringLiteral("data")).toString().toLatin1());
}

QStringList PdfFile::pages() const
{
    QStringList pages;
    // qpdf's "pages" array is in page-tree order, so index 0 is the first page.
    for (const QJsonValue &page : m_pages)
        pages << page.toObject().value(QStringLiteral("object")).toString();
    return pages;
}

namespace {

// The tokens of a content stream or CMap: names, numbers, strings, brackets, operators.
struct Token
{
    // `text` holds the bytes as written, except for Hex and Literal, where it holds the decoded
    // string bytes.
    enum Kind { Name, Number, Hex, Literal, Open, Close, DictOpen, DictClose, Operator } kind;
    QByteArray text;
};

std::vector<Token> tokenize(const QByteArray &data)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const auto delimiter
        = [](char c) { return QByteArray("()<>[]{}/% \t\r\n\f").contains(c) || c == 0; };
    while (i < data.size()) {
        const char c = data[i];
        // Whitespace and NUL separate tokens and produce none.
        if (QByteArray(" \t\r\n\f").contains(c) || c == 0) {
            ++i;
        } else if (c == '%') {
            // A comment runs to the end of its line; the end-of-line character is then skipped as
            // whitespace.
            while (i < data.size() && data[i] != '\n' && data[i] != '\r')
                ++i;
        } else if (c == '<' && i + 1 < data.size() && data[i + 1] == '<') {
            tokens.push_back({ Token::DictOpen, "<<" });
            i += 2;
        } else if (c == '>' && i + 1 < data.size() && data[i + 1] == '>') {
            tokens.push_back({ Token::DictClose, ">>" });
            i += 2;
        } else if (c == '<') {
            const qsizetype end = data.indexOf('>', i);
            // The hex digits between the angle brackets become the string's bytes, e.g. <0041>
            // gives the two bytes 00 41.
            tokens.push_back({ Token::Hex, QByteArray::fromHex(data.mid(i + 1, end - i - 1)) });
            i = end + 1;
        } else if (c == '(') {
            QByteArray text;
            // Unescaped parentheses nest, so "(a(b)c)" yields "a(b)c"; the closing parenthesis
            // that brings the depth to zero is not kept.
            int depth = 1;
            for (++i; i < data.size() && depth > 0; ++i) {
                if (data[i] == '\\' && i + 1 < data.size()) {
                    const char e = data[++i];
                    if (e >= '0' && e <= '7') {
                        int value = 0;
                        // An octal escape takes up to three digits, e.g. "\101" gives 'A'; the
                        // loop stops one past the last digit, so the `--i` undoes the outer loop's
                        // step over it.
                        for (int k = 0;
                             k < 3 && i < data.size() && data[i] >= '0' && data[i] <= '7'; ++k, ++i)
                            value = value * 8 + (data[i] - '0');
                        --i;
                        text += char(value);
                    } else {
                        static const QByteArray from = "nrtbf", to = "\n\r\t\b\f";
                        const qsizetype k = from.indexOf(e);
                        if (e != '\n' && e != '\r')
                            text += k >= 0 ? to[k] : e;
                    }
                    continue;
                }
                depth += data[i] == '(' ? 1 : data[i] == ')' ? -1 : 0;
                if (depth > 0)
                    text += data[i];
            }
            tokens.push_back({ Token::Literal, text });
        } else if (c == '[' || c == ']') {
            tokens.push_back({ c == '[' ? Token::Open : Token::Close, QByteArray(1, c) });
            ++i;
        } else {
            // Names, numbers and operators run to the next delimiter; a token is a Name when it
            // starts with '/', else a Number when it parses as a double, else an Operator.
            const qsizetype start = i;
            ++i;
            while (i < data.size() && !delimiter(data[i]))
                ++i;
            const QByteArray text = data.mid(start, i - start);
            bool number = false;
            text.toDouble(&number);
            tokens.push_back({ c == '/' ? Token::Name
                    : number            ? Token::Number
                                        : Token::Operator,
                text });
        }
    }
    return tokens;
}

} // namespace

QMap<int, QString> PdfFile::toUnicode(const QJsonObject &type0Font) const
{
    QMap<int, QString> map;
    const std::vector<Token> tokens
        = tokenize(streamData(type0Font.value(QStringLiteral("/ToUnicode"))));
    bool inChars = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Every operator resets the flag, so only pairs after "beginbfchar" and before the next
        // operator (normally "endbfchar") are read; bfrange sections are not read.
        if (tokens[i].kind == Token::Operator) {
            inChars = tokens[i].text == "beginbfchar";
            continue;
        }
        if (inChars && tokens[i].kind == Token::Hex && i + 1 < tokens.size()
            && tokens[i + 1].kind == Token::Hex) {
            const QByteArray &code = tokens[i].text;
            const QByteArray &unicode = tokens[i + 1].text;
            QString text;
            // The destination is UTF-16BE and the source code is two bytes big-endian, e.g. <0003>
            // <0041> maps code 3 to "A".
            for (qsizetype k = 0; k + 1 < unicode.size(); k += 2)
                text += QChar(char16_t(quint8(unicode[k]) << 8 | quint8(unicode[k + 1])));
            map.insert(quint8(code[0]) << 8 | quint8(code[1]), text);
            ++i;
        }
    }
    return map;
}

std::vector<ShownText> PdfFile::shownTexts(int page) const
{
    const QJsonValue pageReference = pages().at(page);
    const QJsonObject pageObject = dictionary(pageReference);
    const QJsonObject fonts = dictionary(
        dictionary(pageObject.value(QStringLiteral("/Resources"))).value(QStringLiteral("/Font")));
    QMap<QString, QMap<int, QString>> maps;
    // Keys drop the leading slash ("/F1" becomes "F1") to match the font name that the Tf handler
    // takes from its operand.
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        maps.insert(it.key().mid(1), toUnicode(dictionary(it.value())));

    std::vector<ShownText> shown;
    const std::vector<Token> tokens
        = tokenize(streamData(pageObject.value(QStringLiteral("/Contents"))));
    std::vector<const Token *> operands;
    std::vector<int> mcids;
    ShownText current;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.kind == Token::Open) {
            // A TJ array: codes and adjustments up to the closing bracket.
            std::vector<int> codes;
            // Each string in the array is read as two-byte big-endian codes; numbers in between
            // are spacing adjustments and are skipped.
            for (++i; i < tokens.size() && tokens[i].kind != Token::Close; ++i)
                if (tokens[i].kind == Token::Hex || tokens[i].kind == Token::Literal)
                    for (qsizetype k = 0; k + 1 < tokens[i].text.size(); k += 2)
                        codes.push_back(
                            quint8(tokens[i].text[k]) << 8 | quint8(tokens[i].text[k + 1]));
            current.codes = codes;
            continue;
        }
        if (t.kind == Token::DictOpen) {
            // Only <</MCID n>> occurs in our streams; others are skipped.
            int mcid = -1;
            // The MCID is pushed as soon as its property dictionary is read, standing for the BDC
            // that follows; a null operand keeps the operand count of that BDC, and EMC pops the
            // entry.
            for (++i; i < tokens.size() && tokens[i].kind != Token::DictClose; ++i)
                if (tokens[i].text == "/MCID" && i + 1 < tokens.size())
                    mcid = tokens[i + 1].text.toInt();
            operands.push_back(nullptr);
            mcids.push_back(mcid);
            continue;
        }
        if (t.kind != Token::Operator) {
            operands.push_back(&t);
            continue;
        }
        const auto number = [&](std::size_t fromEnd) {
            return operands.size() >= fromEnd && operands[operands.size() - fromEnd]
                ? operands[operands.size() - fromEnd]->text.toDouble()
                : 0.0;
        };
        if (t.text == "Tf") {
            // The font name is the operand before the size, e.g. "/F1 8 Tf" gives font "F1" and
            // size 8.
            current.font = operands.size() >= 2 && operands[operands.size() - 2]
                ? QString::fromLatin1(operands[operands.size() - 2]->text.mid(1))
                : QString();
            current.size = number(1);
        } else if (t.text == "Td") {
            current.x = number(2);
            current.y = number(1);
        } else if (t.text == "TJ" || t.text == "Tj") {
            ShownText s = current;
            // The innermost open marked-content sequence gives the MCID; outside any, or inside a
            // BMC, it is -1.
            s.mcid = mcids.empty() ? -1 : mcids.back();
            for (const int code : s.codes)
                s.text += maps.value(s.font).value(code, QStringLiteral("\uFFFD"));
            shown.push_back(s);
        } else if (t.text == "BMC") {
            mcids.push_back(-1);
        } else if (t.text == "EMC") {
            if (!mcids.empty())
                mcids.pop_back();
        }
        // Operands belong only to the operator that follows them, so each operator starts the next
        // one afresh.
        operands.clear();
    }
    return shown;
}

} // namespace monit12::pdftest
