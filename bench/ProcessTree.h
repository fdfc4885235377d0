#pragma once

#include <QList>

// The processes a benchmark starts, directly or through others (the local
// service, the program, the web engine's helpers): their memory, and their
// end. A benchmark made their subreaper finds every one of them among its
// own children, also those whose parents ended first.
class ProcessTree
{
public:
    // Orphaned descendants are handed to this process instead of to init.
    static bool becomeSubreaper();
    // Every process below pid, children first.
    static QList<qint64> descendants(qint64 pid);
    // Resident and proportional set sizes of the processes, in bytes.
    static qint64 residentBytes(const QList<qint64> &pids);
    static qint64 proportionalBytes(const QList<qint64> &pids);
    // Processor time the processes have used so far, in seconds.
    static double cpuSeconds(const QList<qint64> &pids);
    // Waits up to graceMs for the processes to end, then terminates and
    // finally kills the rest, reaping whatever ends as a child of this
    // process. Returns how many had to be terminated or killed.
    static int endProcesses(const QList<qint64> &pids, int graceMs);
    // The same for every descendant of this process.
    static int endDescendants(int graceMs);
};
