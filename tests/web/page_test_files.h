// The data files and fonts the page's tests give the statement: the sample, and the sample with
// one field changed, as a user's file would come to the page.
#pragma once

#include "fonts/font_file_reading.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace monit12::test {

inline std::string sampleFile()
{
    std::ifstream in(MONIT12_SOURCE_DIR "/examples/KESTRAVO.TXT", std::ios::binary);
    std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (bytes.empty())
        throw std::runtime_error("cannot read the sample data file");
    return bytes;
}

// The file with positions 10-23 of line `line` (counted from 1) replaced by `field`.
inline std::string withAmountField(std::string file, int line, const std::string &field)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = file.find('\n', start) + 1;
    return file.replace(start + 9, 14, field);
}

inline const TypefaceFiles &statementFonts()
{
    static const TypefaceFiles fonts = readTypefaceFiles();
    return fonts;
}

inline std::shared_ptr<const std::string> shared(std::string bytes)
{
    return std::make_shared<const std::string>(std::move(bytes));
}

} // namespace monit12::test
