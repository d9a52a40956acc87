// Errors raised while reading the data file. what() is the text the user sees,
// without the full stop that the error box adds.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace monit12 {

// Where in the file an error stands: the line (0: the file as a whole) and the first and last
// positions (characters, from 1) of the field or character concerned (0: none).
struct DataPlace
{
    int line = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    bool operator==(const DataPlace &) const = default;
};

class DataFileError : public std::runtime_error
{
public:
    explicit DataFileError(const std::string &text, DataPlace place = {})
        : std::runtime_error(text)
        , m_place(place)
    {
    }
    const DataPlace &place() const { return m_place; }
    // The reading that raises a kept error knows its line.
    void setPlace(DataPlace place) { m_place = place; }

private:
    DataPlace m_place;
};

// Opening, reading or closing the file failed; the text is chosen by the code.
class InOutError : public DataFileError
{
public:
    explicit InOutError(int code);
    // The error for a failed system call: known causes get their own text, any other
    // cause reads "I/O error <errno>".
    static InOutError fromErrno(int errnoValue);
    int code() const { return m_code; }

private:
    InOutError(int code, const std::string &text);
    int m_code;
};

// An amount field that is not a number: "'<the 14 characters>' is not a valid floating point
// value", every character shown, control characters in their visible form.
class ConversionError : public DataFileError
{
public:
    explicit ConversionError(std::u32string_view field, DataPlace place = {});
};

// The file is in no encoding the program reads (UTF-16, or bytes that fit neither UTF-8 nor
// code page 1252); the text, in Italian, names the problem and where it was found, the place
// the one character concerned.
class EncodingError : public DataFileError
{
public:
    EncodingError(const std::string &text, int line, std::size_t position);
};

// "File not found", "File access denied", ... "I/O error 32".
std::string inOutErrorText(int code);

} // namespace monit12
