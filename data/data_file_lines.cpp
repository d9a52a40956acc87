/*
 * Reads up to 38 lines of a file, keeping the leading part of each, decides the encoding over all
 * kept bytes and decodes them into characters. The constructor does all the reading; line and
 * exists answer from what it kept, while countLinesBeyond and close go on with the same open file
 * afterwards.
 */
#include "data/data_file_lines.h"

namespace monit12 {

namespace {

std::size_t charactersOf(int number)
{
    return number == 1 ? kHeaderCharacters : kAmountLineCharacters;
}

} // namespace

DataFileLines::DataFileLines(std::unique_ptr<ByteSource> file)
    : m_file(std::move(file))
{
    std::vector<std::string> raw;
    std::vector<std::size_t> characters;
    try {
        for (int number = 1; number <= kDataLines; ++number) {
            if (m_file.atEnd())
                break;
            // Only the bytes for that many characters are kept; the rest of the line is read past.
            raw.push_back(m_file.readLine(bytesToKeep(charactersOf(number))));
            characters.push_back(charactersOf(number));
            ++m_linesInFile;
        }
    } catch (const InOutError &error) {
        m_readError = error;
        // The failing line is the one after the last line read, counted from 1.
        m_readError->setPlace({ m_linesInFile + 1 });
    }
    m_encoding = detectEncoding(raw, characters);
    if (m_encoding == DataFileEncoding::Utf8WithBom)
        raw[0].erase(0, kUtf8Bom.size());
    for (std::size_t i = 0; i < raw.size(); ++i)
        m_lines.push_back(decodeLine(raw[i], m_encoding, characters[i]));
    // Past the end of the file every line reads as empty, up to line 38.
    if (!m_readError)
        m_lines.resize(kDataLines);
}

std::u32string_view DataFileLines::line(int number) const
{
    // After a read error m_lines holds only the lines read, so any later line rethrows the error;
    // otherwise it has 38 entries.
    if (std::size_t(number) > m_lines.size()) {
        if (m_readError)
            throw *m_readError;
        return {};
    }
    return m_lines[std::size_t(number - 1)];
}

bool DataFileLines::exists(int number) const
{
    return number <= m_linesInFile;
}

long long DataFileLines::countLinesBeyond()
{
    if (m_readError)
        throw *m_readError;
    long long count = 0;
    for (; !m_file.atEnd(); ++count)
        m_file.readLine(0);
    return count;
}

void DataFileLines::close()
{
    m_file.close();
}

} // namespace monit12
