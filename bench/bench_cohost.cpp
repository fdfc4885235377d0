// Co-hosting's media bridges: microseconds per mixer-frame copy into the
// frame generator (on a thread of its own, as the mixer runs), and co-host
// frames per second through the video renderer into the engine stand-in.
// And the memory the media-chat library keeps of texts it refuses: the
// process's resident size before and after 2,000 refused 64 KB candidates.
//   bench_cohost [seconds per figure]

#include "CBroadcastEngine.h"
#include "VideoFrameGeneratorImpl.h"
#include "VideoRenderImpl.h"

#include <ITandro.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalBlocker>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double copyMicroseconds(int width, int height, double seconds)
{
    std::vector<uint8_t> nv12(size_t(width) * size_t(height) * 3 / 2, 90);
    Vela::VideoFrame frame{};
    frame.data[0] = nv12.data();
    frame.data[1] = nv12.data() + size_t(width) * size_t(height);
    frame.lineSize[0] = width;
    frame.lineSize[1] = width;
    frame.byteSize = int(nv12.size());
    frame.width = width;
    frame.height = height;
    frame.format = Vela::VideoFormatNV12;

    VideoFrameGeneratorImpl generator;
    qint64 copies = 0;
    qint64 elapsedNs = 0;
    std::thread mixer([&] {
        generator.slotVideoMixerCallback(&frame);
        QElapsedTimer timer;
        timer.start();
        while (timer.nsecsElapsed() < qint64(seconds * 1e9)) {
            generator.slotVideoMixerCallback(&frame);
            ++copies;
        }
        elapsedNs = timer.nsecsElapsed();
    });
    mixer.join();
    return double(elapsedNs) / 1000.0 / double(copies);
}

double renderedPerSecond(int width, int height, double seconds)
{
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    std::vector<uint8_t> i420(size_t(width) * size_t(height) + 2 * size_t(cw) * size_t(ch), 120);
    VideoRenderImpl renderer;
    qint64 frames = 0;
    qint64 elapsedNs = 0;
    std::thread library([&] {
        QElapsedTimer timer;
        timer.start();
        while (timer.nsecsElapsed() < qint64(seconds * 1e9)) {
            renderer.render(i420.data(), width, height, int(i420.size()), 0);
            ++frames;
        }
        elapsedNs = timer.nsecsElapsed();
    });
    library.join();
    return double(frames) * 1e9 / double(elapsedNs);
}

class QuietObserver : public Tandro::ITandroObserver
{
public:
    void onStreamAdded(std::shared_ptr<Tandro::IMediaStream>) override {}
    void onStreamRemoved(std::shared_ptr<Tandro::IMediaStream>) override {}
    void onPeerClosed(const char *) override {}
    void onLog(const char *) override {}
};

// Resident size of the process in megabytes, freed heap given back first.
double residentMegabytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double refusedCandidatesMegabytes(int count)
{
    QuietObserver observer;
    std::shared_ptr<Tandro::ITandro> tandro = Tandro::ITandro::create(&observer);
    if (!tandro)
        return -1;
    tandro->init(Tandro::ITandro::_InitParam());
    const std::string huge = "candidate:1 1 udp 2122260223 127.0.0.1 5000 typ host " + std::string(64 * 1024, 'x');
    const double before = residentMegabytes();
    for (int i = 0; i < count; ++i)
        tandro->addRemoteCandidate("stranger", huge.c_str());
    // The refusals' log lines leave on the library's report thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return residentMegabytes() - before;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QByteArray(argv[1]).toDouble() : 2.0;
    IBroadcastEngine *engine = CBroadcastEngine::instance()->engine();
    if (!engine || engine->addSource("mevoz", Vela::SourceCoHost) != 0) {
        std::fprintf(stderr, "no engine or no co-host source\n");
        return 1;
    }
    // Only the benchmark's own frames reach the generators.
    const QSignalBlocker noMixer(CBroadcastEngine::instance());
    std::printf("mixer-frame copy 1280x720:  %.1f us\n", copyMicroseconds(1280, 720, seconds));
    std::printf("mixer-frame copy 1920x1080: %.1f us\n", copyMicroseconds(1920, 1080, seconds));
    std::printf("co-host frames through render 640x480:  %.0f per second\n", renderedPerSecond(640, 480, seconds));
    std::printf("co-host frames through render 1280x720: %.0f per second\n", renderedPerSecond(1280, 720, seconds));
    std::printf("media-chat library after 2000 refused 64 KB candidates: %+.1f MB resident\n",
                refusedCandidatesMegabytes(2000));
    CBroadcastEngine::releaseEngine();
    return 0;
}
