/*
 * Measures the free descriptors as the soft RLIMIT_NOFILE limit less those open now. The open ones
 * are counted from /proc/self/fd or, without it, by probing each descriptor below the limit with
 * fcntl.
 */
#include "app/batch/descriptor_budget.h"

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>

namespace monit12 {

namespace {

int openDescriptors()
{
    if (DIR *dir = ::opendir("/proc/self/fd")) {
        int count = 0;
        while (const dirent *entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
        return count - 1; // the listing's own
    }
    // Without /proc every descriptor below the limit is asked about.
    int count = 0;
    for (int fd = 0; fd < std::min(descriptorLimit(), 1 << 16); ++fd)
        count += ::fcntl(fd, F_GETFD) != -1;
    return count;
}

} // namespace

int descriptorLimit()
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > rlim_t(INT_MAX))
        return INT_MAX;
    return int(limit.rlim_cur);
}

int freeDescriptors()
{
    const int limit = descriptorLimit();
    // An unlimited limit yields INT_MAX without counting. Otherwise, for example, a limit of 1024
    // with 10 open gives 1014, and the result is never below 0.
    return limit == INT_MAX ? INT_MAX : std::max(0, limit - openDescriptors());
}

} // namespace monit12
