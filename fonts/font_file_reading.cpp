/*
 * Locates the Liberation Sans files and maps them into memory as TrueTypeFont objects. The folder
 * is looked up on every call, so paths follow MONIT12_FONT_DIR as it is at that moment.
 * readTypefaceFiles caches the pair per folder under a mutex. Open, stat and mmap failures become
 * FontFileError with an Italian message pointing to the Debian package.
 */
#include "fonts/font_file_reading.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace monit12 {

namespace {

[[noreturn]] void failToRead(const std::string &path, int error)
{
    // A missing file or folder asks for the package to be installed; any other error asks for it
    // to be reinstalled.
    if (error == ENOENT || error == ENOTDIR)
        throw FontFileError("Manca il file di caratteri " + path
            + ": installare il pacchetto Debian fonts-liberation");
    throw FontFileError("Il file di caratteri " + path + " non è leggibile (" + std::strerror(error)
        + "): reinstallare il pacchetto Debian fonts-liberation");
}

// The file mapped, not read and copied: only the pages of the tables used are ever touched.
TrueTypeFont mapFontFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failToRead(path, errno);
    struct stat status = {};
    int error = 0;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        failToRead(path, error);
    }
    const std::size_t size = std::size_t(status.st_size);
    // mmap rejects a length of zero, so an empty file becomes a font over an empty byte vector
    // instead.
    void *mapped = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    // errno is saved here because close() may change it.
    const int mapError = errno;
    ::close(fd);
    if (mapped == MAP_FAILED)
        failToRead(path, mapError);
    if (!mapped)
        return TrueTypeFont(path, std::vector<std::uint8_t>());
    // The mapping stays until the last copy of this owner is released; then it is unmapped with
    // the length it was mapped with.
    std::shared_ptr<const void> keeper(
        mapped, [size](const void *p) { ::munmap(const_cast<void *>(p), size); });
    return TrueTypeFont(
        path, std::move(keeper), std::span(static_cast<const std::uint8_t *>(mapped), size));
}

} // namespace

std::string fontDirectory()
{
    const char *overridden = std::getenv("MONIT12_FONT_DIR");
    return overridden && *overridden ? overridden : "/usr/share/fonts/truetype/liberation";
}

namespace {

std::string fontFilePath(const char *fileName)
{
    std::string folder = fontDirectory();
    // A trailing slash is dropped so that the path gets exactly one separator; a folder of just
    // "/" keeps it.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder + '/' + fileName;
}

} // namespace

std::string regularFontPath()
{
    return fontFilePath("LiberationSans-Regular.ttf");
}

std::string boldFontPath()
{
    return fontFilePath("LiberationSans-Bold.ttf");
}

TrueTypeFont readFontFile(const std::string &path)
{
    return mapFontFile(path);
}

TypefaceFiles readTypefaceFiles()
{
    // Once per process and folder: the layout, the PDF writer and the separators' check share
    // the fonts instead of each reading them again.
    static std::mutex mutex;
    static std::map<std::string, TypefaceFiles> read;
    const std::lock_guard lock(mutex);
    TypefaceFiles &files = read[fontDirectory()];
    if (!files.regular || !files.bold) {
        TypefaceFiles fresh { std::make_shared<const TrueTypeFont>(mapFontFile(regularFontPath())),
            std::make_shared<const TrueTypeFont>(mapFontFile(boldFontPath())) };
        files = std::move(fresh);
    }
    return files;
}

} // namespace monit12
