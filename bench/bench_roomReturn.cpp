// Seconds from the local service's return to the program signed in again:
// the service is killed, kept down, and restarted on its port; the clock
// runs from the moment it answers again to the room's "authorized" of the
// program's new session (the moment the program says "login" to the room).
//   bench_roomReturn [rounds] [seconds down]

#include "BenchSetup.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "RoomSignIn.h"
#include "TestDataDir.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// Upper bound in milliseconds for the channel to be authorized, both for the first sign-in and
// after each restart. A round that goes past it ends the whole run with exit code 1.
const int kReturnWaitMs = 60000;
}

int runBenchmark(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    const int rounds = BenchSetup::intArgument(1, 5);
    const int downSeconds = BenchSetup::intArgument(2, 13);

    TestDataDir data;
    qunsetenv("VELA_SERVICE_SESSIONS");
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    service.exportAddresses();
    // Called only to create the engine singleton before the first sign-in goes through it.
    CBroadcastEngine::instance();
    if (enterRoomThroughEngine("demo-room", "teacher01", "Wang", "demo").code != 0) {
        std::fprintf(stderr, "the first sign-in failed\n");
        return 1;
    }
    // The rounds below never sign in themselves, so the second sign-in they wait for has to come
    // from the program, working from what is stored here.
    RoomSignIn::instance()->setCredentials(QStringLiteral("demo-room"), QStringLiteral("teacher01"),
                                           QStringLiteral("Wang"), QStringLiteral("demo"));
    VelaRunoMessage *hub = VelaRunoMessage::instance();
    // The first round has to start from an authorized channel, or its loss could never be
    // observed.
    if (!WebTestCase::waitUntil([hub] { return hub->isChannelConnected(); }, kReturnWaitMs)) {
        std::fprintf(stderr, "the room never authorized the channel\n");
        return 1;
    }

    std::vector<double> seconds;
    for (int i = 0; i < rounds; ++i) {
        // Taken before the stop because a return counts only under a new session id. A channel
        // that came back under the old session fails the round.
        const QString session = CRoomInfo::instance()->sessionId();
        // Kept so the restarted service listens on the same port the program already knows.
        const quint16 port = service.port();
        service.stop();
        // Without waiting for the drop to be seen, the connected check below could pass on the old
        // connection.
        if (!WebTestCase::waitUntil([hub] { return !hub->isChannelConnected(); })) {
            std::fprintf(stderr, "round %d: the loss was never noticed\n", i + 1);
            return 1;
        }
        WebTestCase::spin(downSeconds * 1000);
        if (!service.start({QStringLiteral("--port"), QString::number(port), QStringLiteral("--ingest-port"),
                            QStringLiteral("0")})) {
            std::fprintf(stderr, "round %d: the service did not come back\n", i + 1);
            return 1;
        }
        // Started only after start() returns, so the down time and the service's own start-up stay
        // out of the figure.
        QElapsedTimer back;
        back.start();
        if (!WebTestCase::waitUntil([hub] { return hub->isChannelConnected(); }, kReturnWaitMs)
            || CRoomInfo::instance()->sessionId() == session) {
            std::fprintf(stderr, "round %d: never signed in again\n", i + 1);
            return 1;
        }
        // Nanoseconds to seconds, for example 2 350 000 000 ns gives 2.35 s.
        seconds.push_back(back.nsecsElapsed() / 1e9);
        std::printf("round %d: signed in again %.2f s after the service's return (down %d s)\n", i + 1,
                    seconds.back(), downSeconds);
    }
    // Sorted for the median and the worst. seconds[size/2] is the upper middle when the count is
    // even, so 4 rounds take index 2, the third smallest. This needs at least one round.
    std::sort(seconds.begin(), seconds.end());
    std::printf("service back to signed in again over %d rounds: median %.2f s, worst %.2f s (load %s)\n",
                rounds, seconds[seconds.size() / 2], seconds.back(), qPrintable(BenchSetup::loadAverage()));
    return 0;
}

int main(int argc, char **argv)
{
    return BenchSetup::runEndingItsProcesses(runBenchmark, argc, argv);
}
