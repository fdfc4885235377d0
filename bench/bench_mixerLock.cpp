// The engine stand-in's mixer and the program's own engine calls: while a
// co-host pushes pictures of a given size at 15 per second and the mixer
// draws them into a 1280x720 broadcast, a thread standing in for the GUI
// thread makes a short engine call every millisecond. Printed per size: the
// median and the longest call, and how many pictures were mixed. The first
// round of each size is cold (new buffers), the second warm.
//   bench_mixerLock [seconds per round]

#include "BenchSetup.h"
#include "QuietEngineObserver.h"

#include <IBroadcastEngine.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class CountingObserver : public QuietEngineObserver {
public:
    std::atomic<int> mixed{0};
    void OnVideoMixerFrame(const Vela::VideoFrame*) override { ++mixed; }
};

struct Round {
    double medianMs = 0;
    double longestMs = 0;
    int calls = 0;
    int pushed = 0;
};

Round measure(IBroadcastEngine* engine, int side, double seconds)
{
    const int chroma = (side + 1) / 2;
    std::vector<uint8_t> i420(size_t(side) * size_t(side) + 2 * size_t(chroma) * size_t(chroma), 128);
    Round round;
    std::atomic<bool> done{false};
    std::thread cohost([&] {
        auto next = Clock::now();
        for (int n = 0; !done; ++n) {
            // A new picture each time, so each is mixed anew.
            std::fill_n(i420.begin(), size_t(side), uint8_t(16 + n % 200));
            const uint8_t* y = i420.data();
            const Vela::VideoFrame frame{{y, y + size_t(side) * size_t(side), y + size_t(side) * size_t(side)
                                                                              + size_t(chroma) * size_t(chroma)},
                                         {side, chroma, chroma}, int(i420.size()), side, side,
                                         Vela::VideoFormatI420, 0};
            if (engine->pushVideoFrame("mevoz", &frame) == 0)
                ++round.pushed;
            next += std::chrono::milliseconds(66);
            std::this_thread::sleep_until(next);
        }
    });
    std::vector<double> callsMs;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const auto before = Clock::now();
        engine->isSourceVisible("mevoz");
        callsMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done = true;
    cohost.join();
    std::sort(callsMs.begin(), callsMs.end());
    round.calls = int(callsMs.size());
    round.medianMs = callsMs.empty() ? 0 : callsMs[callsMs.size() / 2];
    round.longestMs = callsMs.empty() ? 0 : callsMs.back();
    return round;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("VELALIVE_ENGINE_BACKEND", "standin");
    BenchSetup::quietOffscreen();
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    std::printf("load average before: %s (%d cores)\n", qPrintable(BenchSetup::loadAverage()),
                QThread::idealThreadCount());
    CountingObserver observer;
    IBroadcastEngine* engine = IBroadcastEngine::create(&observer);
    engine->setBaseResolution(1280, 720);
    if (engine->addSource("mevoz", Vela::SourceCoHost) != 0) {
        std::fprintf(stderr, "no co-host source\n");
        return 1;
    }
    for (int side : {1280, 4096}) {
        for (const char* round : {"cold", "warm"}) {
            const int mixedBefore = observer.mixed;
            const Round r = measure(engine, side, seconds);
            std::printf("%4dx%-4d %s: engine call median %.1f us, longest %.1f ms (%d calls); %d pictures pushed, "
                        "%d frames mixed\n",
                        side, side, round, r.medianMs * 1000.0, r.longestMs, r.calls, r.pushed, observer.mixed - mixedBefore);
        }
    }
    IBroadcastEngine::release(engine);
    std::printf("load average after: %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}
