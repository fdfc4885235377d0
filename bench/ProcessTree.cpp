/*
 * Reads Linux's /proc to find, measure and end processes. parents() snapshots every process's
 * parent, descendants walks that snapshot, the sums read per-process status files, and
 * endProcesses waits, then sends SIGTERM and then SIGKILL. Zombies count as ended and are reaped
 * here, which works for orphans once becomeSubreaper has made this process their new parent.
 */
#include "ProcessTree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The fields of /proc/<pid>/stat after "pid (name) ", the state first: the
// name may hold blanks and brackets. Empty when the process is gone.
QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    // Example: "42 (a b) S 1 ..." gives the fields "S", "1", ...; index 1 is the parent.
    return line.mid(line.lastIndexOf(')') + 2).split(' ');
}

// The parent of every process now running.
QHash<qint64, qint64> parents()
{
    QHash<qint64, qint64> parentOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Skips entries such as "self"; a process gone between listing and reading drops out.
        if (!number)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() > 1)
            parentOf.insert(pid, fields.at(1).toLongLong());
    }
    return parentOf;
}

qint64 sumField(const QList<qint64> &pids, const QString &file, const QByteArray &field)
{
    qint64 total = 0;
    for (qint64 pid : pids) {
        QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(file));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                total += line.mid(field.size()).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return total;
}

// Running, or stopped, but not a zombie waiting for its parent.
bool alive(qint64 pid)
{
    const QList<QByteArray> fields = statFields(pid);
    return !fields.isEmpty() && !fields.first().startsWith('Z') && !fields.first().startsWith('X');
}

void reapFinished()
{
    // Collects every finished child without blocking, so zombies stop counting as alive.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void signalAll(const QList<qint64> &pids, int signal)
{
    for (qint64 pid : pids)
        ::kill(pid_t(pid), signal);
}

} // namespace

bool ProcessTree::becomeSubreaper()
{
    // Linux-only; false when prctl fails.
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

QList<qint64> ProcessTree::descendants(qint64 pid)
{
    const QHash<qint64, qint64> parentOf = parents();
    QList<qint64> found;
    QList<qint64> parentsToVisit{pid};
    while (!parentsToVisit.isEmpty()) {
        // Breadth-first over the snapshot. pid itself is not included, so 10 with child 11 and
        // grandchild 12 gives [11, 12].
        const qint64 parent = parentsToVisit.takeFirst();
        for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
            if (it.value() == parent) {
                found.append(it.key());
                parentsToVisit.append(it.key());
            }
        }
    }
    return found;
}

qint64 ProcessTree::residentBytes(const QList<qint64> &pids)
{
    return sumField(pids, QStringLiteral("status"), "VmRSS:");
}

qint64 ProcessTree::proportionalBytes(const QList<qint64> &pids)
{
    return sumField(pids, QStringLiteral("smaps_rollup"), "Pss:");
}

double ProcessTree::cpuSeconds(const QList<qint64> &pids)
{
    // User and system time, in clock ticks, all threads.
    constexpr int kUserTime = 11;
    constexpr int kSystemTime = 12;
    qint64 ticks = 0;
    for (qint64 pid : pids) {
        const QList<QByteArray> fields = statFields(pid);
        // Indices 11 and 12 of the shifted list are the stat file's utime and stime; 250 ticks at
        // 100 ticks per second give 2.5 s.
        if (fields.size() > kSystemTime)
            ticks += fields.at(kUserTime).toLongLong() + fields.at(kSystemTime).toLongLong();
    }
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

int ProcessTree::endProcesses(const QList<qint64> &pids, int graceMs)
{
    const auto running = [&pids] {
        QList<qint64> left;
        for (qint64 pid : pids) {
            if (alive(pid))
                left.append(pid);
        }
        return left;
    };
    QElapsedTimer waited;
    waited.start();
    reapFinished();
    // First the grace period, in which processes may end on their own.
    while (!running().isEmpty() && waited.elapsed() < graceMs) {
        QThread::msleep(20);
        reapFinished();
    }
    int ended = 0;
    for (int signal : {SIGTERM, SIGKILL}) {
        const QList<qint64> left = running();
        if (left.isEmpty())
            break;
        // Counts those signalled in the last round sent. With 3 left after the grace and 1
        // surviving SIGTERM, it returns 1; if all 3 end on SIGTERM, it returns 3.
        ended = left.size();
        signalAll(left, signal);
        QElapsedTimer after;
        after.start();
        // Each signal gets up to 2000 ms to take effect.
        while (!running().isEmpty() && after.elapsed() < 2000) {
            QThread::msleep(20);
            reapFinished();
        }
    }
    reapFinished();
    return ended;
}

int ProcessTree::endDescendants(int graceMs)
{
    // Covers every descendant of this process, found fresh at the call.
    return endProcesses(descendants(::getpid()), graceMs);
}
