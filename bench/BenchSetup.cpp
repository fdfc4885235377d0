/*
 * Helpers for benchmark mains: environment setup before the application exists, argument and load
 * readings, and a wrapper that ends every process a benchmark leaves behind.
 */
#include "BenchSetup.h"

#include "ProcessTree.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace BenchSetup {

void quietOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
}

int intArgument(int n, int fallback)
{
    const QStringList args = QCoreApplication::arguments();
    // A non-numeric argument gives 0, not fallback.
    return args.size() > n ? args.at(n).toInt() : fallback;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // Keeps the first three blank-separated fields.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

int runEndingItsProcesses(int (*benchmark)(int argc, char **argv), int argc, char **argv)
{
    quietOffscreen();
    // Set before the benchmark starts anything, so orphaned grandchildren are re-parented here and
    // counted as descendants.
    ProcessTree::becomeSubreaper();
    const int result = benchmark(argc, argv);
    const int stopped = ProcessTree::endDescendants(2000);
    if (stopped > 0)
        std::fprintf(stderr, "%d process(es) had to be stopped at the end\n", stopped);
    return result;
}

} // namespace BenchSetup
