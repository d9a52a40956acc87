/*
 * Writes a report to standard output and states a failed flush on standard error, so the caller
 * can turn it into a nonzero exit.
 */
#include "app/cli/report_output.h"

#include "export/export_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace monit12 {

bool printReport(std::string_view report)
{
    std::fwrite(report.data(), 1, report.size(), stdout);
    if (std::fflush(stdout) == 0)
        return true;
    std::fprintf(stderr, "%s\n",
        writeErrorText(
            QStringLiteral("standard output"), QString::fromLocal8Bit(std::strerror(errno)))
            .toUtf8()
            .constData());
    return false;
}

} // namespace monit12
