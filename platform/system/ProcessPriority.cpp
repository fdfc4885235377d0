#include "ProcessPriority.h"

#include <cerrno>
#include <sys/resource.h>

namespace {
// A "high" rather than "real-time" class: a few nice steps above normal.
const int kRaisedNice = -5;
}

bool raiseProcessPriority()
{
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return false;
    if (current <= kRaisedNice)
        return false;
    return setpriority(PRIO_PROCESS, 0, kRaisedNice) == 0;
}
