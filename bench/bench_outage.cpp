// Outage figures on libobs, under an X display (xvfb-run). The engine
// publishes to the local service's nginx, directly or through a link in
// front of it (tests/support/link_relay: a 32 KB receive buffer for the
// bytes a real link holds in flight).
// - nginx stopped for a while (it reads nothing) or killed (the service
//   starts it again): seconds to the reconnect report (the presenter's
//   prompt), from the server's return to the reconnected report, whether
//   that first connection to the new nginx is cut again, and of a stop asked
//   during the outage;
// - the link paused for 2 to 6 s: whether the stream was cut, and the
//   longest gap between pictures at the server (nothing lost: a few frames);
// - the link silent for good: seconds to the prompt;
// - the program closed while the link is dark, the engine in a process of
//   its own: seconds from the close to the process's end.
// Each figure twice: the first run of the process (cold), then again (warm).
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_outage [stall seconds]

#include "BenchSetup.h"
#include "EngineChild.h"
#include "LinkRelay.h"
#include "LocalService.h"
#include "QuietEngineObserver.h"
#include "ToolOutput.h"

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int kWaitMs = 90000;
constexpr int kLinkBuffer = 32 * 1024;

class Observer : public QuietEngineObserver {
public:
    std::atomic<int> login{-1};
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
    std::atomic<int> reconnecting{0};
    std::atomic<int> reconnected{0};
    void OnLogin(int result, const char*) override { login = result; }
    void OnStartPublish(int result, const char*) override { started += result == 0; }
    void OnStopPublish(int) override { ++stopped; }
    void OnReconnectStream() override { ++reconnecting; }
    void OnReconnectStreamSuccess() override { ++reconnected; }
};

// Seconds until done, or -1 when it did not happen within kWaitMs.
double secondsUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kWaitMs)
            return -1;
        QThread::msleep(5);
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

QList<int> nginx(const LocalService& service)
{
    QList<int> pids;
    for (const QJsonValue& pid : service.get(QStringLiteral("/_test/ingest/rtmp")).object()["processes"].toArray())
        pids << pid.toInt();
    return pids;
}

void signalAll(const QList<int>& pids, int signal)
{
    for (int pid : pids)
        ::kill(pid, signal);
}

bool goLive(IBroadcastEngine* engine, Observer& observer)
{
    const int started = observer.started;
    engine->startPublish();
    if (secondsUntil([&] { return observer.started > started; }) < 0)
        return false;
    // The stream runs a while before the outage.
    QThread::sleep(3);
    return true;
}

double stop(IBroadcastEngine* engine, Observer& observer)
{
    const int stopped = observer.stopped;
    engine->stopPublish();
    return secondsUntil([&] { return observer.stopped > stopped; });
}

// The engine signs in again to learn the room's node (0: the service's own).
bool publishThrough(const LocalService& service, IBroadcastEngine* engine, Observer& observer, quint16 port)
{
    service.setIngestNode(QStringLiteral("demo-room"), port);
    observer.login = -1;
    engine->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    return secondsUntil([&] { return observer.login >= 0; }) >= 0 && observer.login == 0;
}

QString newestRecording(const LocalService& service)
{
    const QJsonArray files = service.get(QStringLiteral("/_test/ingest/recordings")).array();
    return files.isEmpty() ? QString() : files.last().toString();
}

quint16 nginxPort(const LocalService& service)
{
    return quint16(service.get(QStringLiteral("/_test/ingest/rtmp")).object()["port"].toInt());
}

void nginxRows(const LocalService& service, IBroadcastEngine* engine, Observer& observer, int stallSeconds,
               const char* run)
{
    // Stalled: nginx stopped for the given seconds.
    if (goLive(engine, observer)) {
        const int before = observer.reconnecting;
        const int back = observer.reconnected;
        const QList<int> pids = nginx(service);
        signalAll(pids, SIGSTOP);
        const double prompt = secondsUntil([&] { return observer.reconnecting > before; });
        QThread::sleep(unsigned(stallSeconds));
        signalAll(pids, SIGCONT);
        const double reconnect = secondsUntil([&] { return observer.reconnected > back; });
        std::printf("%s nginx stalled %2d s: prompt after %5.2f s, reconnected %5.2f s after it read again, "
                    "stop %5.2f s\n",
                    run, stallSeconds, prompt, reconnect, stop(engine, observer));
    }
    // Killed: the service starts nginx again after 300 ms.
    if (goLive(engine, observer)) {
        const int before = observer.reconnecting;
        const int back = observer.reconnected;
        const QList<int> pids = nginx(service);
        QElapsedTimer outage;
        outage.start();
        signalAll(pids, SIGKILL);
        const double prompt = secondsUntil([&] { return observer.reconnecting > before; });
        secondsUntil([&] {
            const QList<int> now = nginx(service);
            return !now.isEmpty() && now != pids;
        });
        const double serverBack = double(outage.nsecsElapsed()) / 1e9;
        const double reconnect = secondsUntil([&] { return observer.reconnected > back; });
        // The first connection to the nginx just started holds.
        const int cutBefore = observer.reconnecting;
        QThread::sleep(8);
        std::printf("%s nginx killed: prompt after %5.2f s, reconnected %5.2f s after it was back (%.2f s), "
                    "%s in the 8 s after, stop %5.2f s\n",
                    run, prompt, reconnect, serverBack, observer.reconnecting > cutBefore ? "cut again" : "not cut",
                    stop(engine, observer));
    }
    // A stop while a reconnect waits on a server that answers nothing.
    if (goLive(engine, observer)) {
        const int before = observer.reconnecting;
        const QList<int> pids = nginx(service);
        signalAll(pids, SIGSTOP);
        secondsUntil([&] { return observer.reconnecting > before; });
        QThread::sleep(3);
        const double stopped = stop(engine, observer);
        signalAll(pids, SIGCONT);
        std::printf("%s stop during a reconnect to a stalled nginx: %5.2f s\n", run, stopped);
    }
}

void linkRows(const LocalService& service, IBroadcastEngine* engine, Observer& observer, LinkRelay& link,
              const char* run)
{
    for (int pause : {2, 3, 4, 5, 6}) {
        if (!goLive(engine, observer))
            continue;
        const int before = observer.reconnecting;
        const QString recording = newestRecording(service);
        link.pause();
        QThread::sleep(unsigned(pause));
        link.resume();
        // The backlog goes out before the stop.
        QThread::sleep(3);
        stop(engine, observer);
        if (observer.reconnecting > before)
            std::printf("%s link paused %d s: cut\n", run, pause);
        else
            std::printf("%s link paused %d s: not cut, longest gap between pictures %5.2f s\n", run, pause,
                        longestPictureGap(recording));
    }
    if (goLive(engine, observer)) {
        const int before = observer.reconnecting;
        link.pause();
        const double prompt = secondsUntil([&] { return observer.reconnecting > before; });
        link.resume();
        std::printf("%s link silent: prompt after %5.2f s, stop %5.2f s\n", run, prompt, stop(engine, observer));
    }
}

// The engine in a child goes live through the link, which then goes dark;
// the child is closed as the program closes.
void closeRows(const QString& program, LinkRelay& link, const char* run)
{
    for (bool reconnecting : {false, true}) {
        EngineChild child;
        if (!child.start(program) || !child.waitForLine("login 0", kWaitMs))
            continue;
        child.send("publish");
        if (!child.waitForLine("started 0", kWaitMs))
            continue;
        QThread::sleep(3);
        link.darken();
        if (reconnecting) {
            child.waitForLine("reconnecting", kWaitMs);
            // An attempt now waits on a connect nobody answers.
            QThread::sleep(3);
        }
        const double seconds = child.close(kWaitMs);
        link.resume();
        std::printf("%s closed on a dark link, %s: process gone after %5.2f s\n", run,
                    reconnecting ? "reconnecting" : "live", seconds);
    }
}

int benchmark(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int stallSeconds = qMax(1, BenchSetup::intArgument(1, 10));
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    service.exportAddresses();
    std::printf("load average before: %s (%d cores)\n", qPrintable(BenchSetup::loadAverage()),
                QThread::idealThreadCount());
    LinkRelay link;
    if (!link.start(nginxPort(service), kLinkBuffer)) {
        std::fprintf(stderr, "the link did not start\n");
        return 1;
    }

    Observer observer;
    IBroadcastEngine* engine = IBroadcastEngine::create(&observer);
    if (VelaEngine2Control::backendName(engine, 20000) != "obs") {
        std::fprintf(stderr, "libobs did not start (an X display is needed)\n");
        IBroadcastEngine::release(engine);
        return 1;
    }
    engine->initialize();
    engine->setBaseResolution(1280, 720);
    engine->setOutputResolution(1280, 720);
    engine->setFrameRate(30);
    engine->applyVideoSettings();
    engine->addSource("caption", Vela::SourceText);

    std::printf("publishing 1280x720 30 fps (x264 450 kb/s, AAC 64 kb/s)\n");
    for (const char* run : {"cold", "warm"}) {
        if (publishThrough(service, engine, observer, 0))
            nginxRows(service, engine, observer, stallSeconds, run);
        if (publishThrough(service, engine, observer, link.port()))
            linkRows(service, engine, observer, link, run);
    }
    IBroadcastEngine::release(engine);
    std::printf("the engine in a process of its own, 640x360 15 fps\n");
    service.setIngestNode(QStringLiteral("demo-room"), link.port());
    for (const char* run : {"cold", "warm"})
        closeRows(QCoreApplication::applicationFilePath(), link, run);
    std::printf("load average after: %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kEngineChildArgument) == 0)
        return runEngineChild(argc, argv);
    return BenchSetup::runEndingItsProcesses(benchmark, argc, argv);
}
