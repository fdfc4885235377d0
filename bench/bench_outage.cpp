// Outage figures on libobs, under an X display (xvfb-run): the engine
// publishes to the local service's nginx, which is then stopped (it reads
// nothing for a while) or killed (the service starts it again). For each:
// seconds from the outage to the reconnect report (the presenter's prompt),
// from the server's return to the reconnected report, and from a stop asked
// during an outage to the stop report.
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_outage [stall seconds]

#include "BenchSetup.h"
#include "LocalService.h"
#include "QuietEngineObserver.h"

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
#include <functional>

namespace {

constexpr int kWaitMs = 90000;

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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int stallSeconds = qMax(1, BenchSetup::intArgument(1, 10));
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    service.exportAddresses();
    std::printf("load average before: %s (%d cores)\n", qPrintable(BenchSetup::loadAverage()), QThread::idealThreadCount());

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
    engine->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    if (secondsUntil([&] { return observer.login >= 0; }) < 0 || observer.login != 0) {
        std::fprintf(stderr, "sign-in failed\n");
        IBroadcastEngine::release(engine);
        return 1;
    }

    std::printf("publishing 1280x720 30 fps (x264 450 kb/s, AAC 64 kb/s) through a node to nginx\n");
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
        std::printf("stalled %2d s: prompt after %5.2f s, reconnected %5.2f s after the server read again\n",
                    stallSeconds, prompt, reconnect);
        std::printf("%-14s stop after %5.2f s\n", "", stop(engine, observer));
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
        secondsUntil([&] { const QList<int> now = nginx(service); return !now.isEmpty() && now != pids; });
        const double serverBack = double(outage.nsecsElapsed()) / 1e9;
        const double reconnect = secondsUntil([&] { return observer.reconnected > back; });
        std::printf("killed:       prompt after %5.2f s, reconnected %5.2f s after the server was back (%.2f s)\n",
                    prompt, reconnect, serverBack);
        std::printf("%-14s stop after %5.2f s\n", "", stop(engine, observer));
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
        std::printf("stop during a reconnect to a stalled server: %5.2f s\n", stopped);
    }
    IBroadcastEngine::release(engine);
    std::printf("load average after: %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}
