/*
 * Opens a regular file through POSIX calls and wraps it as an unbuffered stdio stream behind the
 * reader's ByteSource interface. The constructor checks the name, opens without blocking, refuses
 * anything but a regular file, and closes the descriptor on each failure before throwing; once
 * fdopen succeeds, the stream owns the descriptor. The path-based functions only build openers, so
 * the file is opened when the reader calls one.
 */
#include "data/posix_data_file.h"

#include "data/data_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monit12 {

namespace {

[[noreturn]] void throwLastError()
{
    // errno is saved at once, before other calls can change it; a zero errno still reports an
    // error, as EIO.
    const int error = errno;
    throw InOutError::fromErrno(error != 0 ? error : EIO);
}

class PosixDataFile : public ByteSource
{
public:
    explicit PosixDataFile(const std::string &path);
    ~PosixDataFile() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    PosixDataFile(const PosixDataFile &) = delete;
    PosixDataFile &operator=(const PosixDataFile &) = delete;

    std::size_t read(char *buffer, std::size_t size) override;
    void close() override;

private:
    std::FILE *m_file = nullptr;
};

PosixDataFile::PosixDataFile(const std::string &path)
{
    // An embedded NUL would cut the name short at c_str().
    if (path.empty() || path.find('\0') != std::string::npos)
        throw InOutError(3);
    // Non-blocking so that a pipe of that name cannot hold the program waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throwLastError();
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw InOutError::fromErrno(error);
    }
    // A directory, pipe or device is not a data file, whatever its name.
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        throw InOutError(5);
    }
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        const int error = errno;
        ::close(fd);
        throw InOutError::fromErrno(error);
    }
    // The reader reads whole chunks of its own; a second buffer would only copy.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
}

std::size_t PosixDataFile::read(char *buffer, std::size_t size)
{
    if (!m_file)
        throw InOutError::fromErrno(EBADF);
    // Cleared first so that the error reported belongs to this read; zero bytes without the error
    // flag means end of file.
    errno = 0;
    const std::size_t got = std::fread(buffer, 1, size, m_file);
    if (got == 0 && std::ferror(m_file))
        throwLastError();
    return got;
}

void PosixDataFile::close()
{
    if (!m_file)
        return;
    std::FILE *file = m_file;
    // Cleared before fclose, which releases the stream whether or not it succeeds, so the
    // destructor cannot close it a second time.
    m_file = nullptr;
    if (std::fclose(file) != 0)
        throwLastError();
}

} // namespace

bool dataFileExists(const std::string &path)
{
    struct stat status
    {
    };
    // This checks only the present moment; the opener later repeats the regular-file test on the
    // opened file itself.
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::unique_ptr<ByteSource> openDataFile(const std::string &path)
{
    return std::make_unique<PosixDataFile>(path);
}

DataFileOpener dataFileOpener(const std::string &path)
{
    return [path] { return openDataFile(path); };
}

DataFileOpener existingDataFileOpener(const std::string &path)
{
    // The empty function object lets callers tell an absent file apart before calling it.
    if (!dataFileExists(path))
        return {};
    return dataFileOpener(path);
}

DataFileReading readDataFile(const std::string &path, char decimalSeparator)
{
    return readDataFile(dataFileOpener(path), decimalSeparator);
}

DataFileCheck checkDataFile(const std::string &path, char decimalSeparator)
{
    return checkDataFile(dataFileOpener(path), decimalSeparator);
}

} // namespace monit12
