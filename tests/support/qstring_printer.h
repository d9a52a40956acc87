// gtest shows QStrings as quoted text, not as arrays of code units. QString lives in the global
// namespace, so gtest finds this overload there by argument-dependent lookup.
#pragma once

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
