// Co-hosting's media bridges: microseconds per mixer-frame copy into the
// frame generator (on a thread of its own, as the mixer runs), and co-host
// frames per second through the video renderer into the engine stand-in.
//   bench_cohost [seconds per figure]

#include "CBroadcastEngine.h"
#include "VideoFrameGeneratorImpl.h"
#include "VideoRenderImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalBlocker>

#include <cstdio>
#include <thread>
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
    CBroadcastEngine::releaseEngine();
    return 0;
}
