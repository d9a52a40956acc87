#include "fonts/font_file_reading.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace monit12 {

namespace {

std::vector<std::uint8_t> readWholeFile(const std::string &path)
{
    const auto closer = [](std::FILE *f) { std::fclose(f); };
    std::unique_ptr<std::FILE, decltype(closer)> file(std::fopen(path.c_str(), "rb"), closer);
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw FontFileError("Manca il file di caratteri " + path
                + ": installare il pacchetto Debian fonts-liberation");
        throw FontFileError("Il file di caratteri " + path + " non è leggibile ("
            + std::strerror(errno) + "): reinstallare il pacchetto Debian fonts-liberation");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (std::ferror(file.get()))
        throw FontFileError("Il file di caratteri " + path + " non è leggibile ("
            + std::strerror(errno) + "): reinstallare il pacchetto Debian fonts-liberation");
    return bytes;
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
    return TrueTypeFont(path, readWholeFile(path));
}

TypefaceFiles readTypefaceFiles()
{
    const auto read = [](const std::string &path) {
        return std::make_shared<const TrueTypeFont>(path, readWholeFile(path));
    };
    return { read(regularFontPath()), read(boldFontPath()) };
}

} // namespace monit12
