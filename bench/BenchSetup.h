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

} // namespace BenchSetup
