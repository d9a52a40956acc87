/*
 * Decides whether a command line needs the GUI executable and, if so, replaces this process with
 * it through execv, passing the same argv. The executable is looked for relative to the folder of
 * /proc/self/exe, first beside it, then in ../lib/monit12.
 */
#include "app/common/gui_part.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace monit12 {

namespace {

constexpr const char *kGuiPartPlaces[] = { "/monit12-gui", "/../lib/monit12/monit12-gui" };

// The folder of the running executable, whatever name or link it was started by.
std::string executableFolder()
{
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    // With no readable link the folder is empty, so the places are tried as paths from the root.
    if (length <= 0)
        return {};
    const std::string executable(path, std::size_t(length));
    return executable.substr(0, executable.rfind('/'));
}

} // namespace

bool needsGuiPart(const CommandLine &line)
{
    switch (line.mode) {
    case RunMode::Desktop:
        return true;
    case RunMode::Pdf:
    case RunMode::Png:
    case RunMode::BatchWorker:
        // Pdf, Png and batch workers need it only when their output format says so.
        return outputFormat(outputKindOf(line)).needsGui;
    default:
        return false;
    }
}

int runGuiPart(char *argv[], const QString &title)
{
    const std::string folder = executableFolder();
    // ENOENT is reported only when no place could be run; any other execv failure, such as EACCES,
    // replaces it, the last one winning.
    int error = ENOENT;
    for (const char *place : kGuiPartPlaces) {
        const std::string path = folder + place;
        execv(path.c_str(), argv);
        if (errno != ENOENT)
            error = errno;
    }
    std::fprintf(stderr, "%s: impossibile avviare la parte grafica: %s\n",
        title.toLocal8Bit().constData(), std::strerror(error));
    return 1;
}

} // namespace monit12
