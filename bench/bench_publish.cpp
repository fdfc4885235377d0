// Publishing figures on libobs, under an X display (xvfb-run): the time
// from "go live" to the first media at the RTMP server, then CPU (cores)
// and resident memory of the whole process tree while the demo scene
// (colour, picture, text) goes out at 1280x720 and 30 fps. OBS Studio
// ("obs", Debian's obs-studio) publishes the same scene with the same
// encoder settings to the same server first, with a profile and scene
// collection written here, for the ratios; without it those stay empty.
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_publish [seconds]

#include "BenchSetup.h"
#include "LocalService.h"
#include "QuietEngineObserver.h"
#include "ProcessTree.h"

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// A media packet at least: the flv header and the stream's metadata come first.
constexpr qint64 kFirstMediaBytes = 2048;
constexpr int kFirstMediaLimitMs = 10000;
// OBS Studio starts its whole front end before it goes live.
constexpr int kComparisonStartLimitMs = 60000;
const char kRoom[] = "demo-room";
const char kComparisonKey[] = "comparison";

// The encoder settings the engine uses unless told otherwise; the
// comparison gets the same.
constexpr int kVideoBitrate = 450;
constexpr int kAudioBitrate = 64;
constexpr int kKeyframeSeconds = 2;
const char kPreset[] = "veryfast";

// Where the sources stand on the 1280x720 canvas: x, y, width, height.
struct Placement {
    const char* name;
    double x, y, width, height;
};
const Placement kColour{"colour", 0.0, 0.0, 1.0, 1.0};
const Placement kPicture{"picture", 0.05, 0.1, 0.4, 0.4};
const Placement kCaption{"caption", 0.5, 0.6, 0.45, 0.3};
const char kCaptionText[] = "Live lesson";

class Observer : public QuietEngineObserver {
public:
    std::atomic<int> login{-1};
    std::atomic<int> started{-1};
    std::atomic<int> stopped{0};
    void OnLogin(int result, const char*) override { login = result; }
    void OnStartPublish(int result, const char*) override { started = result; }
    void OnStopPublish(int) override { ++stopped; }
};

struct Figures {
    // From going live to the output's start report (connected to the
    // server), and to the first media the server has.
    double startedMs = -1;
    double firstMs = -1;
    // The first media in the low-delay mode.
    double lowDelayFirstMs = -1;
    double cores = 0;
    qint64 peakResident = 0;
    qint64 bytes = 0;
};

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

// The server's recordings of a stream key, one per publishing, oldest first.
QList<QFileInfo> recordings(const LocalService& service, const QString& key)
{
    QList<QFileInfo> found;
    for (const QJsonValue& path : service.get(QStringLiteral("/_test/ingest/recordings")).array()) {
        const QFileInfo file(path.toString());
        if (file.fileName().startsWith(key + QLatin1Char('-')))
            found.append(file);
    }
    return found;
}

// Media of a new publishing has reached the server: a recording after the
// ones known before.
bool newMedia(const LocalService& service, const QString& key, int known)
{
    const QList<QFileInfo> files = recordings(service, key);
    return files.size() > known && files.last().size() >= kFirstMediaBytes;
}

qint64 lastRecordingBytes(const LocalService& service, const QString& key)
{
    const QList<QFileInfo> files = recordings(service, key);
    return files.isEmpty() ? 0 : files.last().size();
}

// CPU and peak resident memory of a process tree while it publishes.
void sampleLoad(const std::function<QList<qint64>()>& tree, int seconds, Figures* figures)
{
    const double cpuStart = ProcessTree::cpuSeconds(tree());
    QElapsedTimer live;
    live.start();
    while (live.elapsed() < seconds * 1000) {
        QThread::msleep(250);
        figures->peakResident = qMax(figures->peakResident, ProcessTree::residentBytes(tree()));
    }
    figures->cores = (ProcessTree::cpuSeconds(tree()) - cpuStart) / (double(live.nsecsElapsed()) / 1e9);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

void writePictures(const QDir& dir)
{
    QImage green(1280, 720, QImage::Format_RGB32);
    green.fill(QColor(0, 140, 60));
    green.save(dir.filePath(QStringLiteral("colour.png")));
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    picture.save(dir.filePath(QStringLiteral("picture.png")));
}

// The engine's scene file of the demo scene.
void writeEngineScene(const QDir& dir)
{
    auto source = [](const Placement& at, int kind) {
        return QJsonObject{{"name", at.name},  {"kind", kind},  {"visible", true},
                           {"active", true},   {"state", true},
                           {"transform", QJsonArray{at.x, at.y, at.width, at.height, 0, 0}}};
    };
    QJsonObject colour = source(kColour, Vela::SourcePicture);
    colour["imageFile"] = dir.filePath(QStringLiteral("colour.png"));
    QJsonObject pic = source(kPicture, Vela::SourcePicture);
    pic["imageFile"] = dir.filePath(QStringLiteral("picture.png"));
    QJsonObject text = source(kCaption, Vela::SourceText);
    text["text"] = kCaptionText;
    writeFile(dir.filePath(QStringLiteral("scene1.json")),
              QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{colour, pic, text}}}).toJson());
}

// OBS Studio's settings under home: a profile with the same video, audio
// and encoder settings publishing to server, and the same scene.
void writeComparisonSettings(const QString& home, const QDir& pictures, const QString& server)
{
    const QString config = home + QStringLiteral("/.config/obs-studio");
    writeFile(config + QStringLiteral("/global.ini"),
              "[General]\nFirstRun=true\n[Basic]\nProfile=VelaBench\nProfileDir=VelaBench\n"
              "SceneCollection=VelaBench\nSceneCollectionFile=VelaBench\n");
    const QString profile = config + QStringLiteral("/basic/profiles/VelaBench");
    writeFile(profile + QStringLiteral("/basic.ini"),
              QStringLiteral("[General]\nName=VelaBench\n[Output]\nMode=Advanced\n"
                             "[AdvOut]\nEncoder=obs_x264\nTrackIndex=1\nTrack1Bitrate=%1\n"
                             "[Video]\nBaseCX=1280\nBaseCY=720\nOutputCX=1280\nOutputCY=720\nFPSType=0\n"
                             "FPSCommon=30\n[Audio]\nSampleRate=48000\nChannelSetup=Stereo\n")
                  .arg(kAudioBitrate)
                  .toUtf8());
    writeFile(profile + QStringLiteral("/streamEncoder.json"),
              QJsonDocument(QJsonObject{{"rate_control", "CBR"},
                                        {"bitrate", kVideoBitrate},
                                        {"keyint_sec", kKeyframeSeconds},
                                        {"preset", kPreset},
                                        {"profile", "main"}})
                  .toJson());
    writeFile(profile + QStringLiteral("/service.json"),
              QJsonDocument(QJsonObject{{"type", "rtmp_custom"},
                                        {"settings", QJsonObject{{"server", server}, {"key", kComparisonKey}}}})
                  .toJson());

    // Each source fills its box keeping its proportions, from the box's top left.
    auto item = [](const Placement& at, int id) {
        return QJsonObject{{"name", at.name},
                           {"id", id},
                           {"visible", true},
                           {"align", 5},
                           {"pos", QJsonObject{{"x", at.x * 1280}, {"y", at.y * 720}}},
                           {"scale", QJsonObject{{"x", 1.0}, {"y", 1.0}}},
                           {"bounds_type", 2},
                           {"bounds_align", 5},
                           {"bounds", QJsonObject{{"x", at.width * 1280}, {"y", at.height * 720}}}};
    };
    auto image = [&pictures](const Placement& at) {
        return QJsonObject{{"id", "image_source"},
                           {"versioned_id", "image_source"},
                           {"name", at.name},
                           {"settings", QJsonObject{{"file", pictures.filePath(at.name + QStringLiteral(".png"))}}}};
    };
    const QJsonObject scene{
        {"id", "scene"},
        {"versioned_id", "scene"},
        {"name", "Scene"},
        {"settings", QJsonObject{{"id_counter", 3},
                                 {"items", QJsonArray{item(kColour, 1), item(kPicture, 2), item(kCaption, 3)}}}}};
    const QJsonObject text{
        {"id", "text_ft2_source"},
        {"versioned_id", "text_ft2_source_v2"},
        {"name", kCaption.name},
        {"settings", QJsonObject{{"text", kCaptionText},
                                 {"font", QJsonObject{{"face", "Sans"}, {"style", "Regular"}, {"size", 96}}}}}};
    writeFile(config + QStringLiteral("/basic/scenes/VelaBench.json"),
              QJsonDocument(QJsonObject{{"name", "VelaBench"},
                                        {"current_scene", "Scene"},
                                        {"current_program_scene", "Scene"},
                                        {"scene_order", QJsonArray{QJsonObject{{"name", "Scene"}}}},
                                        {"sources", QJsonArray{scene, image(kColour), image(kPicture), text}}})
                  .toJson());
}

// When OBS Studio went live, by the time of day its log gives.
std::optional<QTime> comparisonWentLive(const QString& home)
{
    const QDir logs(home + QStringLiteral("/.config/obs-studio/logs"));
    static const QRegularExpression line(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d): Starting stream"),
                                         QRegularExpression::MultilineOption);
    for (const QString& name : logs.entryList(QDir::Files, QDir::Time)) {
        QFile log(logs.filePath(name));
        log.open(QIODevice::ReadOnly);
        const QRegularExpressionMatch found = line.match(QString::fromUtf8(log.readAll()));
        if (found.hasMatch())
            return QTime::fromString(found.captured(1), QStringLiteral("HH:mm:ss.zzz"));
    }
    return std::nullopt;
}

std::optional<Figures> measureComparison(const QString& program, const LocalService& service, const QDir& pictures,
                                         const QString& server, int seconds)
{
    QTemporaryDir home;
    writeComparisonSettings(home.path(), pictures, server);
    QProcess comparison;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    comparison.setProcessEnvironment(environment);
    comparison.setProcessChannelMode(QProcess::MergedChannels);
    comparison.setStandardOutputFile(QProcess::nullDevice());
    comparison.start(program, {QStringLiteral("--startstreaming"), QStringLiteral("--profile"),
                               QStringLiteral("VelaBench"), QStringLiteral("--collection"),
                               QStringLiteral("VelaBench"), QStringLiteral("--multi"),
                               QStringLiteral("--disable-missing-files-check")});
    if (!comparison.waitForStarted(10000))
        return std::nullopt;
    const qint64 pid = comparison.processId();
    auto tree = [pid] { return QList<qint64>{pid} + ProcessTree::descendants(pid); };
    Figures figures;
    const bool first = waitUntil([&] { return newMedia(service, kComparisonKey, 0); }, kComparisonStartLimitMs);
    const QTime firstAt = QTime::currentTime();
    if (first) {
        sampleLoad(tree, seconds, &figures);
        figures.bytes = lastRecordingBytes(service, kComparisonKey);
        if (const std::optional<QTime> live = comparisonWentLive(home.path()))
            figures.firstMs = (live->msecsTo(firstAt) + 86400000) % 86400000;
    }
    ProcessTree::endProcesses(tree(), 0);
    comparison.waitForFinished(5000);
    if (!first)
        return std::nullopt;
    return figures;
}

// Goes live and waits for the first media at the server.
bool goLive(IBroadcastEngine* engine, Observer& observer, const LocalService& service, Figures* figures)
{
    const int known = recordings(service, kRoom).size();
    observer.started = -1;
    QElapsedTimer clock;
    clock.start();
    engine->startPublish();
    const bool first = waitUntil(
        [&] {
            if (figures->startedMs < 0 && observer.started >= 0)
                figures->startedMs = double(clock.nsecsElapsed()) / 1e6;
            return newMedia(service, kRoom, known);
        },
        kFirstMediaLimitMs);
    figures->firstMs = double(clock.nsecsElapsed()) / 1e6;
    if (!first || observer.started != 0) {
        std::fprintf(stderr, "nothing reached the RTMP server (start result %d)\n", observer.started.load());
        return false;
    }
    return true;
}

void stopPublishing(IBroadcastEngine* engine, Observer& observer)
{
    const int stopped = observer.stopped;
    engine->stopPublish();
    waitUntil([&] { return observer.stopped > stopped; }, 10000);
}

std::optional<Figures> measureEngine(const LocalService& service, const QDir& dir, int seconds)
{
    Observer observer;
    IBroadcastEngine* engine = IBroadcastEngine::create(&observer);
    if (VelaEngine2Control::backendName(engine, 20000) != "obs") {
        std::fprintf(stderr, "libobs did not start (an X display is needed)\n");
        IBroadcastEngine::release(engine);
        return std::nullopt;
    }
    engine->initialize();
    engine->setBaseResolution(1280, 720);
    engine->setOutputResolution(1280, 720);
    engine->setFrameRate(30);
    engine->setAudioSampleRate(48000);
    engine->applyVideoSettings();
    engine->loadScene(dir.path().toUtf8().constData(), 1);

    engine->login(kRoom, "teacher01", "Demo%20Teacher", "demo");
    if (!waitUntil([&] { return observer.login >= 0; }, 20000) || observer.login != 0) {
        std::fprintf(stderr, "sign-in failed\n");
        IBroadcastEngine::release(engine);
        return std::nullopt;
    }
    // The scene is in libobs before going live.
    QThread::msleep(500);

    Figures figures;
    if (!goLive(engine, observer, service, &figures)) {
        IBroadcastEngine::release(engine);
        return std::nullopt;
    }
    // The engine runs inside this process and starts none of its own.
    sampleLoad([] { return QList<qint64>{qint64(::getpid())}; }, seconds, &figures);
    stopPublishing(engine, observer);
    figures.bytes = lastRecordingBytes(service, kRoom);

    // The same start in the low-delay mode, without the encoder's look-ahead.
    VideoEncodeParam::create()->setEncodeMode(1);
    Figures lowDelay;
    if (goLive(engine, observer, service, &lowDelay)) {
        figures.lowDelayFirstMs = lowDelay.firstMs;
        stopPublishing(engine, observer);
    }
    IBroadcastEngine::release(engine);
    return figures;
}

void print(const char* who, const Figures& figures, int seconds)
{
    std::printf("%-11s first media %5.0f ms  %.2f cores  peak resident %6.1f MiB  %.0f kb/s at the server\n", who,
                figures.firstMs, figures.cores, double(figures.peakResident) / 1048576.0,
                double(figures.bytes) * 8 / 1000.0 / seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = qMax(1, BenchSetup::intArgument(1, 20));
    QTemporaryDir dir;
    writePictures(QDir(dir.path()));
    writeEngineScene(QDir(dir.path()));
    LocalService service;
    if (!service.start()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    service.exportAddresses();
    std::printf("load average before: %s (%d cores)\n", qPrintable(BenchSetup::loadAverage()), QThread::idealThreadCount());

    // The comparison goes first, while the engine has not yet started libobs here.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("obs"));
    std::optional<Figures> comparison;
    if (!program.isEmpty()) {
        const QString server = QStringLiteral("rtmp://127.0.0.1:%1/live").arg(service.ingestPorts().value(0));
        comparison = measureComparison(program, service, QDir(dir.path()), server, seconds);
        if (!comparison)
            std::fprintf(stderr, "OBS Studio published nothing\n");
    }
    const std::optional<Figures> engine = measureEngine(service, QDir(dir.path()), seconds);
    if (!engine)
        return 1;

    std::printf("publishing %d s at 1280x720 30 fps (x264 %s %d kb/s, AAC %d kb/s):\n", seconds, kPreset,
                kVideoBitrate, kAudioBitrate);
    print("VelaLive", *engine, seconds);
    std::printf("%-11s output started %.0f ms after go live; low-delay mode: first media %.0f ms\n", "",
                engine->startedMs, engine->lowDelayFirstMs);
    if (comparison) {
        print("OBS Studio", *comparison, seconds);
        std::printf("ratios to OBS Studio: first media %.2f, CPU %.2f, memory %.2f\n",
                    engine->firstMs / comparison->firstMs, engine->cores / comparison->cores,
                    double(engine->peakResident) / double(comparison->peakResident));
    } else {
        std::printf("ratios to OBS Studio: not measured (no \"obs\" program)\n");
    }
    std::printf("load average after: %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}
