// The 38 lines of a data file as the program reads them: each cut to the characters it uses
// (168 on line 1, 23 on the others), decoded from the file's encoding, the rest of each line
// read past and never held.
#pragma once

#include "data/data_error.h"
#include "data/file_encoding.h"
#include "data/kestravo_file.h"

#include <optional>
#include <string>
#include <vector>

namespace monit12 {

inline constexpr int kDataLines = 38;
inline constexpr std::size_t kHeaderCharacters = 168; // the period's end ends at 168
inline constexpr std::size_t kAmountLineCharacters = 23; // the amount ends at 23

class DataFileLines
{
public:
    // Reads the leading bytes of the opened file's 38 lines and decides the encoding over
    // them. Throws EncodingError when the bytes fit no encoding. An error while reading a later
    // line is kept for that line, so that the lines before it are still read as far as they go.
    explicit DataFileLines(std::unique_ptr<ByteSource> file);

    DataFileEncoding encoding() const { return m_encoding; }

    // Line `number` (1 to 38) as characters, at most as many as the program reads; empty for
    // a line past the end of the file. Throws the kept InOutError from the line that could
    // not be read onwards.
    std::u32string_view line(int number) const;

    // False for a line past the end of the file (the file has fewer lines).
    bool exists(int number) const;

    // How many lines follow line 38; they are never read, only counted, line by line.
    // Throws InOutError when reading fails.
    long long countLinesBeyond();

    // Throws InOutError when closing fails.
    void close();

private:
    KestravoFile m_file;
    std::vector<std::u32string> m_lines; // the lines read, from line 1
    int m_linesInFile = 0; // of lines 1 to 38, how many the file has
    std::optional<InOutError> m_readError; // raised from its line, m_lines.size() + 1, onwards
    DataFileEncoding m_encoding = DataFileEncoding::Cp1252;
};

} // namespace monit12
