// gtest shows QStrings as quoted text, not as arrays of code units. QString lives in the global
// namespace, so gtest finds this overload there by argument-dependent lookup.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

#include <QStringList>

#include <string>
#include <vector>

// The report engine's texts are UTF-16 strings; the tests state what they expect as QStrings.
inline QString qText(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

inline QStringList qLines(const std::vector<std::u16string> &lines)
{
    QStringList list;
    for (const std::u16string &line : lines)
        list << QString::fromStdU16String(line);
    return list;
}

inline std::vector<std::u16string> u16Lines(const QStringList &lines)
{
    std::vector<std::u16string> list;
    for (const QString &line : lines)
        list.push_back(line.toStdU16String());
    return list;
}
