/*
 * Estimates a PNG process's memory as a 32-bit A4 bitmap at the chosen dpi plus a fixed 48 MiB,
 * and compares that times the job count with physical memory from sysconf. checkPngMemory refuses
 * with a UsageError suggesting fewer jobs or a lower dpi; pngJobsThatFit picks the default job
 * count.
 */
#include "app/common/png_memory.h"

#include "app/common/run_error.h"

#include <algorithm>
#include <cmath>
#include <unistd.h>

namespace monit12 {

namespace {

constexpr std::uint64_t kMiB = 1 << 20;
constexpr std::uint64_t kProgramAllowance = 48 * kMiB;

QString inMiB(std::uint64_t bytes)
{
    // Rounds up, so a partial MiB counts whole: 1 byte shows as 1 MiB.
    return QStringLiteral("%1 MiB").arg((bytes + kMiB - 1) / kMiB);
}

std::uint64_t pngProcessBytes(int dpi)
{
    // A4 is 210 by 297 mm; at 150 dpi that is 1241 by 1754 pixels, about 8.3 MiB at 4 bytes each,
    // before the allowance.
    const auto width = std::uint64_t(std::ceil(210 / 25.4 * dpi));
    const auto height = std::uint64_t(std::ceil(297 / 25.4 * dpi));
    return 4 * width * height + kProgramAllowance;
}

} // namespace

std::uint64_t machineMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
}

void checkPngMemory(int jobs, int dpi, std::uint64_t memory)
{
    // An unknown amount of memory refuses nothing.
    const std::uint64_t needed = std::uint64_t(jobs) * pngProcessBytes(dpi);
    if (memory == 0 || needed <= memory)
        return;
    const std::uint64_t perProcess = pngProcessBytes(dpi);
    QString text = QStringLiteral("--png at %1 dpi takes about %2 per process")
                       .arg(dpi)
                       .arg(inMiB(perProcess));
    if (jobs > 1)
        text += QStringLiteral("; %1 of them need %2").arg(jobs).arg(inMiB(needed));
    text += QStringLiteral(", more than the %1 of memory this machine has").arg(inMiB(memory));
    // Zero means even one process exceeds the memory, so only a lower dpi can help.
    const std::uint64_t fitting = memory / perProcess;
    text += fitting == 0
        ? QStringLiteral(": give a lower --dpi")
        : QStringLiteral(": give --jobs %1 or fewer, or a lower --dpi").arg(fitting);
    throw UsageError(text);
}

int pngJobsThatFit(int cores, int dpi, std::uint64_t memory)
{
    if (memory == 0)
        return cores;
    const std::uint64_t fitting = memory / pngProcessBytes(dpi);
    // Clamped to between 1 and the cores, so a machine that fits none still gets one, whose
    // refusal checkPngMemory reports.
    return int(std::clamp<std::uint64_t>(fitting, 1, std::uint64_t(std::max(cores, 1))));
}

} // namespace monit12
