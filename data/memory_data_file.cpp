/*
 * Serves a shared in-memory byte string as a ByteSource. Each opener call makes a fresh reader
 * with its own position, so every opening starts at byte 0 while the bytes themselves stay shared.
 */
#include "data/memory_data_file.h"

#include <algorithm>

namespace monit12 {

namespace {

class MemoryDataFile : public ByteSource
{
public:
    explicit MemoryDataFile(std::shared_ptr<const std::string> bytes)
        : m_bytes(std::move(bytes))
    {
    }

    std::size_t read(char *buffer, std::size_t size) override
    {
        // m_next never passes the size, so the subtraction cannot wrap; at the end 0 is returned,
        // which the reader takes as end of file.
        const std::size_t count = std::min(size, m_bytes->size() - m_next);
        std::copy_n(m_bytes->data() + m_next, count, buffer);
        m_next += count;
        return count;
    }

    void close() override { }

private:
    std::shared_ptr<const std::string> m_bytes;
    std::size_t m_next = 0;
};

} // namespace

DataFileOpener memoryDataFileOpener(std::shared_ptr<const std::string> bytes)
{
    return [bytes = std::move(bytes)]() -> std::unique_ptr<ByteSource> {
        return std::make_unique<MemoryDataFile>(bytes);
    };
}

} // namespace monit12
