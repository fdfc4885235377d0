#pragma once

#include <QString>

// What the benchmarks' main() does around making its application.
namespace BenchSetup {

// Before the application is made: no screen unless a platform was named,
// and no debug output between the figures.
void quietOffscreen();

// The whole number in command-line argument n (1 is the first), or
// fallback where there is none. After the application is made.
int intArgument(int n, int fallback);

// The machine's load averages over 1, 5 and 15 minutes, printed beside the
// figures; "?" where they cannot be read.
QString loadAverage();

// The whole main() of a benchmark that starts processes (the service, the
// web engine's helpers): quiet and off screen, then benchmark(argc, argv);
// every process it left behind, also one whose own parent ended first, is
// ended with it. Returns what benchmark returned.
int runEndingItsProcesses(int (*benchmark)(int argc, char **argv), int argc, char **argv);

} // namespace BenchSetup
