// The data file KESTRAVO.TXT, read line by line from the source its caller opened, 64 KiB at a
// time. The source is closed on every path.
#pragma once

#include "data/byte_source.h"

#include <memory>
#include <string>

namespace monit12 {

class KestravoFile
{
public:
    explicit KestravoFile(std::unique_ptr<ByteSource> source);
    KestravoFile(const KestravoFile &) = delete;
    KestravoFile &operator=(const KestravoFile &) = delete;

    // The next line as raw bytes without its terminator (LF, or CR LF; a lone CR is dropped),
    // at most its first `keep` bytes: the rest of the line is read past, never held.
    // Past the end of the file it yields empty lines. Throws InOutError when reading fails.
    std::string readLine(std::size_t keep = std::string::npos);

    // True when no byte is left: the next line is past the end of the file.
    // Throws InOutError when reading fails.
    bool atEnd();

    // Throws InOutError when closing fails.
    void close();

private:
    // Refills the chunk when it is used up; false at the end of the file.
    bool fill();

    std::unique_ptr<ByteSource> m_source; // null once closed
    std::string m_chunk; // bytes read from the file and not yet handed out
    std::size_t m_next = 0;
    bool m_atEnd = false;
};

} // namespace monit12
