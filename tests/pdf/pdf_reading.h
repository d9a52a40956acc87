// A PDF as a real parser sees it, for tests: qpdf's JSON of every object (streams decoded),
// and on top of it what the statement's files are checked for: the text each marked-content
// sequence shows (through the font's ToUnicode map), the fonts, the structure tree.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace monit12::pdftest {

// Runs a program and returns its standard output; `exitCode` gets its exit status (-1: it
// did not run).
QByteArray runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr,
    QByteArray *errors = nullptr);

// One text show operator of a page's content.
struct ShownText
{
    int mcid = -1; // of the marked-content sequence around it
    QString font; // resource name, "F1"
    double size = 0;
    double x = 0, y = 0; // start, in points
    std::vector<int> codes;
    QString text; // the codes through the font's ToUnicode map
};

class PdfFile
{
public:
    // Reads the file with qpdf; a test fails when qpdf cannot.
    explicit PdfFile(const QString &path);

    const QByteArray &bytes() const { return m_bytes; }
    QJsonObject trailer() const;
    QJsonObject catalog() const;
    QJsonObject info() const;
    // A value with references followed: "12 0 R" becomes the object (a stream: its dictionary).
    QJsonValue resolve(const QJsonValue &value) const;
    QJsonObject dictionary(const QJsonValue &value) const { return resolve(value).toObject(); }
    // A stream's decoded bytes; empty when the value is no stream.
    QByteArray streamData(const QJsonValue &reference) const;
    bool isStream(const QJsonValue &reference) const;
    // Every object as qpdf reports it, keyed "N 0 R".
    const QJsonObject &objects() const { return m_objects; }
    QStringList pages() const;

    // Per font resource name of the page, the code -> text map of its ToUnicode CMap.
    QMap<int, QString> toUnicode(const QJsonObject &type0Font) const;
    // The text show operators of a page in content order.
    std::vector<ShownText> shownTexts(int page) const;

private:
    QByteArray m_bytes;
    QJsonObject m_objects;
    QJsonArray m_pages;
};

// "u:text" -> text; "b:hex" -> the bytes as UTF-16BE (with BOM) or Latin-1.
QString pdfText(const QJsonValue &value);

} // namespace monit12::pdftest
