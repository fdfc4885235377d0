// Publishing figures on libobs, under an X display (xvfb-run): the time
// from "go live" to the first media at the RTMP server, then CPU (cores)
// and resident memory of this process while the demo scene (colour,
// picture, text) goes out at 1280x720 and 30 fps.
//   bench_publish [seconds]

#include "BenchSetup.h"
#include "LocalService.h"
#include "ProcessTree.h"

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <QFile>

#include <atomic>
#include <functional>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// A media packet at least: the flv header and the stream's metadata come first.
constexpr qint64 kFirstMediaBytes = 2048;

class Observer : public IBroadcastEngineObserver {
public:
    std::atomic<int> login{-1};
    std::atomic<int> started{-1};
    std::atomic<int> stopped{0};
    void OnLoadSources() override {}
    void OnLogin(int result, const char*) override { login = result; }
    void OnStartPublish(int result, const char*) override { started = result; }
    void OnStopPublish(int) override { ++stopped; }
    void OnCreateLiveIdNotify(const char*, const char*) override {}
    void OnGetPitIdResult(const char*, const char*) override {}
    void OnRtmpAllNodeTestFinish(const char*, int, float, int, int, int, int, bool) override {}
    void OnActivateAudioSource(const char*) override {}
    void OnDeactivateAudioSource(const char*) override {}
    void OnReconnectStream() override {}
    void OnReconnectStreamSuccess() override {}
    void OnAudioVolume(const char*, float, float, float) override {}
    void OnCameraFrame(const char*, const Vela::VideoFrame*) override {}
    void OnVideoMixerFrame(const Vela::VideoFrame*) override {}
    void OnStreamTimeout() override {}
};

// CPU time of this process, all threads (the engine runs inside it).
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = qMax(1, BenchSetup::intArgument(1, 20));
    QTemporaryDir dir;
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    service.exportAddresses();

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
    engine->setAudioSampleRate(48000);
    engine->applyVideoSettings();

    QImage green(1280, 720, QImage::Format_RGB32);
    green.fill(QColor(0, 140, 60));
    green.save(dir.filePath("colour.png"));
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    picture.save(dir.filePath("picture.png"));
    auto source = [](const QString& name, int kind, QJsonArray transform) {
        return QJsonObject{{"name", name},   {"kind", kind},   {"visible", true},
                           {"active", true}, {"state", true},  {"transform", transform}};
    };
    QJsonObject colour = source("colour", Vela::SourcePicture, {0.0, 0.0, 1.0, 1.0, 0, 0});
    colour["imageFile"] = dir.filePath("colour.png");
    QJsonObject pic = source("picture", Vela::SourcePicture, {0.05, 0.1, 0.4, 0.4, 0, 0});
    pic["imageFile"] = dir.filePath("picture.png");
    QJsonObject text = source("caption", Vela::SourceText, {0.5, 0.6, 0.45, 0.3, 0, 0});
    text["text"] = "Live lesson";
    QFile scene(dir.filePath("scene1.json"));
    scene.open(QIODevice::WriteOnly);
    scene.write(QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{colour, pic, text}}}).toJson());
    scene.close();
    engine->loadScene(dir.path().toUtf8().constData(), 1);

    engine->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    if (!waitUntil([&] { return observer.login >= 0; }, 20000) || observer.login != 0) {
        std::fprintf(stderr, "sign-in failed\n");
        IBroadcastEngine::release(engine);
        return 1;
    }
    // The scene is in libobs before going live.
    QThread::msleep(500);

    auto recordedBytes = [&] {
        const QJsonArray files = service.get("/_test/ingest/recordings").array();
        return files.isEmpty() ? qint64(0) : QFileInfo(files.last().toString()).size();
    };
    QElapsedTimer goLive;
    goLive.start();
    engine->startPublish();
    const bool first = waitUntil([&] { return recordedBytes() >= kFirstMediaBytes; }, 10000);
    const double firstMs = double(goLive.nsecsElapsed()) / 1e6;
    if (!first || observer.started != 0) {
        std::fprintf(stderr, "nothing reached the RTMP server (start result %d)\n", observer.started.load());
        IBroadcastEngine::release(engine);
        return 1;
    }

    const double cpuStart = cpuSeconds();
    QElapsedTimer live;
    live.start();
    qint64 peakResident = 0;
    while (live.elapsed() < seconds * 1000) {
        QThread::msleep(250);
        peakResident = qMax(peakResident, ProcessTree::residentBytes({qint64(::getpid())}));
    }
    const double cores = (cpuSeconds() - cpuStart) / (double(live.nsecsElapsed()) / 1e9);
    Vela::StatusBarValue status{};
    engine->getStatusBarValue(&status);
    engine->stopPublish();
    waitUntil([&] { return observer.stopped > 0; }, 10000);
    const qint64 bytes = recordedBytes();
    IBroadcastEngine::release(engine);

    std::printf("first media at the server: %.0f ms after go live\n", firstMs);
    std::printf("publishing %d s at 1280x720 30 fps: %.2f cores, peak resident %.1f MiB\n", seconds, cores,
                double(peakResident) / 1048576.0);
    std::printf("recorded at the server: %.2f MB (%.0f kb/s), dropped %s\n", double(bytes) / 1e6,
                double(bytes) * 8 / 1000.0 / seconds, status.droppedText);
    return 0;
}
