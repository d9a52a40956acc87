/*
 * Reads a byte source in 64 KiB chunks and hands out lines by passing the unread rest of the
 * current chunk to scanLine; one long line may span several chunks. fill refills only once the
 * chunk is used up and latches the end on the first zero-byte read. close takes the source out
 * first, so the object counts as closed even when closing throws.
 */
#include "data/kestravo_file.h"

#include "data/data_error.h"
#include "data/line_scan.h"

#include <cerrno>

namespace monit12 {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

} // namespace

KestravoFile::KestravoFile(std::unique_ptr<ByteSource> source)
    : m_source(std::move(source))
{
}

bool KestravoFile::fill()
{
    if (!m_source)
        throw InOutError::fromErrno(EBADF);
    if (m_next < m_chunk.size())
        return true;
    if (m_atEnd)
        return false;
    m_chunk.resize(kChunkBytes);
    std::size_t got = 0;
    try {
        got = m_source->read(m_chunk.data(), kChunkBytes);
    } catch (...) {
        // Emptied so that after a failed read no stale bytes of the resized chunk look unread.
        m_chunk.clear();
        m_next = 0;
        throw;
    }
    m_chunk.resize(got);
    m_next = 0;
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    return true;
}

std::string KestravoFile::readLine(std::size_t keep)
{
    std::string line;
    while (fill()) {
        const LineScan scan = scanLine(std::string_view(m_chunk).substr(m_next), line, keep);
        m_next += scan.used;
        if (scan.ended)
            break;
    }
    return line;
}

bool KestravoFile::atEnd()
{
    return !fill();
}

void KestravoFile::close()
{
    if (!m_source)
        return;
    const std::unique_ptr<ByteSource> source = std::move(m_source);
    source->close();
}

} // namespace monit12
