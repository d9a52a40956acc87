// Where the data file's bytes come from. The reader opens no file: the program gives it a source
// (data/posix_data_file.h) and another caller may give bytes held in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace monit12 {

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`; how many were read, 0 only at the end. Throws InOutError
    // when reading fails.
    virtual std::size_t read(char *buffer, std::size_t size) = 0;
    // Throws InOutError when closing fails.
    virtual void close() = 0;
};

// Opens the data file afresh each time it is called; throws InOutError (2 missing, 3 bad name,
// 5 access denied, ...) as opening a file does.
using DataFileOpener = std::function<std::unique_ptr<ByteSource>()>;

} // namespace monit12
