#pragma once
// How long a test has before its runner ends it. The test reaper gives the
// moment in VELA_TEST_DEADLINE_MS (CLOCK_MONOTONIC, milliseconds) and prints
// every thread's stack when it comes, so a wait that may be long on a busy
// machine (libobs starting under a sanitizer) can take all the time the
// test's limit leaves, and a wait that never ends still shows where it was.
// Header only, as the sanitized twins of the engine's tests link nothing else
// of the support folder.

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace TestDeadline {

// Milliseconds until the reaper ends the test; five minutes where no runner
// set a deadline (the test started by hand). Never below 1 s, so that a wait
// still looks once.
inline int msLeft()
{
    const char *value = std::getenv("VELA_TEST_DEADLINE_MS");
    char *end = nullptr;
    const long long deadline = value ? std::strtoll(value, &end, 10) : 0;
    if (!value || *end != '\0' || deadline <= 0)
        return 5 * 60 * 1000;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = deadline - (static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
    return static_cast<int>(std::clamp(left, 1000LL, 24LL * 3600 * 1000));
}

} // namespace TestDeadline
