// Start-up figures of the real program against the local service, on an X
// display (run it under xvfb-run): from the process start to the main window
// mapped on the screen and to "login" sent on the room's channel, and the
// memory of the whole process tree, web engine helpers included. Each run
// also starts OBS Studio ("obs", Debian's obs-studio) the same way on the
// same display, with its own temporary configuration, for the ratio of the
// two main windows' times; without it that column stays empty.
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./bench_startup [runs]

#include "LocalService.h"
#include "BenchSetup.h"
#include "ProcessTree.h"
#include "TestDataDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <optional>

#include <unistd.h>

namespace {

// The room whose sent messages are searched for the program's "login".
const char kRoom[] = "demo-room";
// Passed as the program's only argument. It carries the room and the user teacher01 that loginSent
// looks for.
const char kLaunchUrl[] = "velalive://teacher01/demo-room/Demo%2520Teacher/demo";
// Limit on each run's wait, both for the program and for the comparison. A run that reaches it is
// discarded.
const int kRunLimitMs = 60000;
// Once "login" is sent, the memory is read after the page and the preview
// have settled.
const int kSettleMs = 2000;

// -1 means the mark was not reached. measureOnce returns a Run only when both times are set.
struct Run {
    double mappedMs = -1;
    double loginMs = -1;
    qint64 resident = 0;
    qint64 proportional = 0;
    int processes = 0;
};

// Reads _NET_WM_PID from a window. It returns -1 unless the property is exactly one 32-bit
// CARDINAL. Xlib hands format-32 data back as an array of unsigned long, hence the cast. The atom
// is interned once, on the first display passed.
qint64 windowPid(Display *display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    qint64 pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = qint64(*reinterpret_cast<unsigned long *>(data));
    // Freed whenever Xlib returned data, even when the checks above rejected it.
    if (data)
        XFree(data);
    return pid;
}

// Installed as the X error handler so that a BadWindow from a vanished window does not make Xlib's
// default handler exit the benchmark.
int ignoreErrors(Display *, XErrorEvent *)
{
    // A window may be gone before its properties are read.
    return 0;
}

// True once the program's main window (the only window of at least
// 1000 pixels width) has been mapped.
bool mainWindowMapped(Display *display, qint64 pid)
{
    // Drains every pending event on each call, so map events are consumed. Windows narrower than
    // 1000 pixels, and windows of other processes, are ignored.
    bool mapped = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, event.xmap.window, &attributes) && attributes.width >= 1000
            && windowPid(display, event.xmap.window) == pid)
            mapped = true;
    }
    return mapped;
}

bool loginSent(const LocalService &service)
{
    for (const QJsonValue &entry : service.sent(QLatin1String(kRoom))) {
        const QJsonObject sent = entry.toObject();
        if (sent.value(QStringLiteral("action")).toString() == QLatin1String("login")
            && sent.value(QStringLiteral("userId")).toString() == QLatin1String("teacher01"))
            return true;
    }
    return false;
}

// The program and every process it started end before the next run.
void endWithItsProcesses(QProcess &program)
{
    // The list is taken before termination, because once the parent exits its children are
    // reparented and can no longer be found under its pid.
    const QList<qint64> started = ProcessTree::descendants(program.processId());
    program.terminate();
    // Ten seconds after terminate, then kill and up to five more seconds.
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(5000);
    }
    ProcessTree::endProcesses(started, 5000);
}

std::optional<Run> measureOnce(Display *display, const LocalService &service)
{
    service.resetRoom(QLatin1String(kRoom));
    // Discards queued events so that map events from an earlier run or from the comparison program
    // are not counted.
    XSync(display, True);

    Run run;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    // Started just before start(), so process creation is inside both times.
    clock.start();
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/VelaLive"), {QLatin1String(kLaunchUrl)});
    if (!program.waitForStarted(10000))
        return std::nullopt;
    const qint64 pid = program.processId();

    QElapsedTimer sincePoll;
    sincePoll.start();
    // Ends at the time limit, on program exit, or when both marks are set. The map check runs
    // about every millisecond, while the service is asked about "login" at most every 10 ms.
    while (clock.elapsed() < kRunLimitMs && program.state() == QProcess::Running
           && (run.mappedMs < 0 || run.loginMs < 0)) {
        if (run.mappedMs < 0 && mainWindowMapped(display, pid))
            run.mappedMs = clock.nsecsElapsed() / 1e6;
        if (run.loginMs < 0 && sincePoll.elapsed() >= 10) {
            sincePoll.restart();
            if (loginSent(service))
                run.loginMs = clock.nsecsElapsed() / 1e6;
        }
        QThread::msleep(1);
    }
    // Memory is read only for a complete run, after kSettleMs, over the program itself plus all
    // its descendants.
    if (run.mappedMs >= 0 && run.loginMs >= 0) {
        QThread::msleep(kSettleMs);
        const QList<qint64> tree = QList<qint64>{pid} + ProcessTree::descendants(pid);
        run.processes = tree.size();
        run.resident = ProcessTree::residentBytes(tree);
        run.proportional = ProcessTree::proportionalBytes(tree);
        // Optional per-process lines. The NUL separators of cmdline become spaces, and the line is
        // cut to 150 characters.
        if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
            for (qint64 p : tree) {
                QFile comm(QStringLiteral("/proc/%1/cmdline").arg(p));
                comm.open(QIODevice::ReadOnly);
                std::printf("   %lld %6.1f MiB rss %6.1f MiB pss %s\n", p, ProcessTree::residentBytes({p}) / 1048576.0,
                            ProcessTree::proportionalBytes({p}) / 1048576.0, comm.readAll().replace('\0', ' ').left(150).constData());
            }
        }
    }

    // Runs on every path, including failed runs, so no process carries over into the next run.
    endWithItsProcesses(program);
    if (run.mappedMs < 0 || run.loginMs < 0)
        return std::nullopt;
    return run;
}

// Milliseconds from the comparison program's start to its main window
// mapped, with its settings kept in home.
std::optional<double> comparisonMapped(Display *display, const QString &program, const QString &home)
{
    // Discards stale events as measureOnce does. HOME and XDG_CONFIG_HOME point at the temporary
    // directory, so the user's own settings are neither read nor changed.
    XSync(display, True);
    QProcess comparison;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    comparison.setProcessEnvironment(environment);
    comparison.setProcessChannelMode(QProcess::MergedChannels);
    comparison.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    comparison.start(program, QStringList());
    if (!comparison.waitForStarted(10000))
        return std::nullopt;
    const qint64 pid = comparison.processId();
    std::optional<double> mapped;
    while (!mapped && clock.elapsed() < kRunLimitMs && comparison.state() == QProcess::Running) {
        if (mainWindowMapped(display, pid))
            mapped = clock.nsecsElapsed() / 1e6;
        QThread::msleep(1);
    }
    endWithItsProcesses(comparison);
    return mapped;
}

// For an even count, the two middle values are averaged: {3, 1, 4, 2} sorts to 1, 2, 3, 4 and
// gives (2 + 3) / 2 = 2.5. Callers pass only non-empty lists.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument reads as 0, so no run is made and the exit code at the end is 0.
    const int runs = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 5;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    // SubstructureNotifyMask on the root window delivers MapNotify for every top-level window on
    // the display, whatever process made it.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    // The program's web engine helpers end with it; none is left behind.
    ProcessTree::becomeSubreaper();

    TestDataDir data;
    LocalService service;
    if (!service.start({QStringLiteral("--updates"), LocalService::serviceDir() + QStringLiteral("/fixtures/updates")})) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    service.exportAddresses();
    // The web engine's sandbox does not run as root, so it is switched off for the program only
    // when the benchmark runs as root.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Lets the program use the X display instead of any platform set in the environment.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("QT_LOGGING_RULES", "*.debug=false");

    // Empty when no "obs" is on PATH, and then no comparison is made.
    const QString comparison = QStandardPaths::findExecutable(QStringLiteral("obs"));
    // One home is shared by every comparison run and removed when the directory object goes out of
    // scope.
    QTemporaryDir comparisonHome;

    std::printf("load average before: %s (%d cores)\n", qPrintable(BenchSetup::loadAverage()), QThread::idealThreadCount());
    std::printf("run  main window mapped  login sent  resident (sum)  proportional  processes  OBS Studio mapped\n");
    QList<double> mapped, login, resident, proportional, compared;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = measureOnce(display, service);
        // A failed run is skipped here but still counts against the exit code.
        if (!run) {
            std::fprintf(stderr, "run %d: the program did not reach its main window and the room\n", i + 1);
            continue;
        }
        mapped << run->mappedMs;
        login << run->loginMs;
        // Bytes to MiB: 1048576 = 2^20.
        resident << run->resident / 1048576.0;
        proportional << run->proportional / 1048576.0;
        std::optional<double> other;
        if (!comparison.isEmpty())
            other = comparisonMapped(display, comparison, comparisonHome.path());
        if (other)
            compared << *other;
        std::printf("%3d  %14.0f ms  %7.0f ms  %10.0f MiB  %8.0f MiB  %9d  %14s\n", i + 1, run->mappedMs, run->loginMs,
                    resident.last(), proportional.last(), run->processes,
                    other ? qPrintable(QStringLiteral("%1 ms").arg(*other, 0, 'f', 0)) : "-");
    }
    if (!mapped.isEmpty()) {
        std::printf("median %11.0f ms  %7.0f ms  %10.0f MiB  %8.0f MiB\n", median(mapped), median(login),
                    median(resident), median(proportional));
        std::printf("best   %11.0f ms  %7.0f ms\n", *std::min_element(mapped.cbegin(), mapped.cend()),
                    *std::min_element(login.cbegin(), login.cend()));
    }
    if (!mapped.isEmpty() && !compared.isEmpty())
        std::printf("main window mapped as a ratio to OBS Studio's (medians %.0f / %.0f ms): %.2f\n", median(mapped),
                    median(compared), median(mapped) / median(compared));
    else
        std::printf("main window mapped as a ratio to OBS Studio's: not measured (no \"obs\" program)\n");
    std::printf("load average after: %s\n", qPrintable(BenchSetup::loadAverage()));
    service.stop();
    XCloseDisplay(display);
    // Ends whatever descendants are still left, which the subreaper made children of this process.
    ProcessTree::endDescendants(5000);
    // Zero only when every requested run succeeded.
    return mapped.size() == runs ? 0 : 1;
}
