// Label: obs
// The engine on libobs: composes, encodes and publishes to the local
// service's real RTMP server, records locally, draws the preview into a real
// X window and takes co-host frames; ffprobe and ffmpeg read back the result.
// Runs under a bare X server (xvfb-run, no window manager).

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include "LocalService.h"
#include "SpeedReadings.h"
#include "TestDeadline.h"
#include "ThreadHold.h"
#include "ToolOutput.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <VideoSourceProperty.h>

#include <obs.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

constexpr int kWaitMs = 20000;
constexpr int kPublishMs = 3000;

class Observer : public IBroadcastEngineObserver {
public:
    int count(const std::string& callback)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(std::count_if(m_reports.begin(), m_reports.end(),
                                 [&](const QStringList& r) { return r.first().toStdString() == callback; }));
    }
    // The arguments of the last report of that name; empty when none came.
    QStringList last(const std::string& callback)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_reports.rbegin(); it != m_reports.rend(); ++it)
            if (it->first().toStdString() == callback)
                return it->mid(1);
        return {};
    }
    QStringList order()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QStringList names;
        for (const QStringList& r : m_reports)
            names << r.first();
        return names;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.clear();
    }
    int mixerFrames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mixerFrames;
    }

    void OnLoadSources() override {}
    void OnLogin(int result, const char*) override { add({"OnLogin", QString::number(result)}); }
    void OnStartPublish(int result, const char* text) override
    {
        add({"OnStartPublish", QString::number(result), text});
    }
    void OnStopPublish(int code) override { add({"OnStopPublish", QString::number(code)}); }
    void OnCreateLiveIdNotify(const char*, const char*) override {}
    void OnGetPitIdResult(const char*, const char*) override {}
    void OnRtmpAllNodeTestFinish(const char*, int, float, int, int, int, int, bool) override {}
    void OnActivateAudioSource(const char*) override {}
    void OnDeactivateAudioSource(const char*) override {}
    void OnReconnectStream() override { add({"OnReconnectStream"}); }
    void OnReconnectStreamSuccess() override { add({"OnReconnectStreamSuccess"}); }
    void OnAudioVolume(const char*, float, float, float) override {}
    void OnCameraFrame(const char*, const Vela::VideoFrame*) override {}
    void OnVideoMixerFrame(const Vela::VideoFrame* frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (frame->format == Vela::VideoFormatNV12 && frame->width == 1280 && frame->height == 720)
            ++m_mixerFrames;
    }
    void OnStreamTimeout() override { add({"OnStreamTimeout"}); }

private:
    void add(QStringList report)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(std::move(report));
    }
    std::mutex m_mutex;
    std::vector<QStringList> m_reports;
    int m_mixerFrames = 0;
};

QString writePicture(const QString& path, int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(path);
    return path;
}

QJsonArray probeStreams(const QString& file)
{
    const QByteArray out = toolOutput("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                                                  "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,"
                                                  "channels,nb_read_frames",
                                                  "-of", "json", file});
    return QJsonDocument::fromJson(out).object().value("streams").toArray();
}

QJsonObject streamOf(const QJsonArray& streams, const QString& type)
{
    for (const QJsonValue& s : streams)
        if (s["codec_type"].toString() == type)
            return s.toObject();
    return {};
}

QImage decodeFrame(const QString& file, double atSeconds)
{
    const QByteArray rgb = toolOutput("ffmpeg", {"-v", "error", "-ss", QString::number(atSeconds), "-i", file, "-frames:v",
                                                 "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (rgb.size() != 1280 * 720 * 3)
        return {};
    return QImage(reinterpret_cast<const uchar*>(rgb.constData()), 1280, 720, 1280 * 3, QImage::Format_RGB888)
        .copy();
}

bool near(QRgb pixel, QColor expected, int tolerance)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// The program's log as the engine sees it: Qt's messages, kept with their
// type; the program writes debug and information lines to its log file only.
struct LoggedLine {
    QtMsgType type;
    QString text;
};
std::mutex s_logMutex;
std::vector<LoggedLine> s_log;
QtMessageHandler s_testOutput = nullptr;
// While standard output is captured, the test's own messages go to standard error.
std::atomic<bool> s_capturing{false};
ThreadHold s_hold;

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    s_hold.hit(text);
    if (text.startsWith(QLatin1String("libobs: "))) {
        std::lock_guard<std::mutex> lock(s_logMutex);
        s_log.push_back({type, text});
    } else if (s_capturing) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    } else {
        s_testOutput(type, context, text);
    }
}

std::vector<LoggedLine> loggedLines()
{
    std::lock_guard<std::mutex> lock(s_logMutex);
    return s_log;
}

// Standard output goes to a file while it lives.
class StdoutCapture {
public:
    explicit StdoutCapture(const QString& path)
    {
        std::fflush(stdout);
        s_capturing = true;
        m_saved = ::dup(1);
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~StdoutCapture()
    {
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
        s_capturing = false;
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

private:
    int m_saved = -1;
};

// libobs's "update" signal of a source: libobs took the source's settings.
void updateSignalled(void*, calldata_t*)
{
    s_hold.hit(QStringLiteral("update signal"));
}

struct EngineDeleter {
    void operator()(IBroadcastEngine* engine) const { IBroadcastEngine::release(engine); }
};

} // namespace

class tst_EngineObs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startupPrintsNothing();
    void libobsLinesReachTheLog_data();
    void libobsLinesReachTheLog();
    void recordingFormat();
    void recordingPixels_data();
    void recordingPixels();
    void localRecordingPlays();
    void previewShowsPicture();
    void devicesFromCaptureSources();
    void droppedPublisherReconnects();
    void mediaControls();
    void fileOpensAgainWhileLibobsTakesNoFile();
    void templateSceneSources();
    void windowCaptureNotAvailable();

private:
    bool waitFor(const std::string& callback, int count = 1)
    {
        return QTest::qWaitFor([&] { return m_observer.count(callback) >= count; }, kWaitMs);
    }
    bool publish();
    void stop(int expectedCode);
    QString newestRecording();

    LocalService m_service;
    QTemporaryDir m_dir;
    Observer m_observer;
    std::unique_ptr<IBroadcastEngine, EngineDeleter> m_engine;
    std::unique_ptr<QWidget> m_preview;
    QString m_recording;
    QImage m_frame;
    QByteArray m_startupStdout;
};

bool tst_EngineObs::publish()
{
    m_observer.clear();
    m_engine->startPublish();
    return waitFor("OnStartPublish") && m_observer.last("OnStartPublish").value(0) == "0";
}

void tst_EngineObs::stop(int expectedCode)
{
    m_engine->stopPublish();
    QVERIFY(waitFor("OnStopPublish"));
    QCOMPARE(m_observer.last("OnStopPublish").value(0).toInt(), expectedCode);
}

QString tst_EngineObs::newestRecording()
{
    const QJsonArray files = m_service.get("/_test/ingest/recordings").array();
    return files.isEmpty() ? QString() : files.last().toString();
}

void tst_EngineObs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY2(m_service.get("/_test/ingest").array().first()["rtmp"].toBool(), "nginx with the RTMP module");
    s_testOutput = qInstallMessageHandler(keepMessage);
    std::string backend;
    {
        // libobs starts beside the program: its modules, OpenGL, video and
        // sound. A sanitized build on a busy machine takes minutes.
        StdoutCapture capture(m_dir.filePath("stdout.txt"));
        m_engine.reset(IBroadcastEngine::create(&m_observer));
        backend = VelaEngine2Control::backendName(m_engine.get(), TestDeadline::msLeft());
    }
    QFile printed(m_dir.filePath("stdout.txt"));
    QVERIFY(printed.open(QIODevice::ReadOnly));
    m_startupStdout = printed.readAll();
    QCOMPARE(QString::fromStdString(backend), QString("obs"));
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->initialize(), 0);
    e->setBaseResolution(1280, 720);
    e->setOutputResolution(1280, 720);
    e->setFrameRate(30);
    e->setAudioSampleRate(48000);
    e->setAudioChannels(2);
    e->applyVideoSettings();
    e->setLocalRecordFolder(m_dir.filePath("local").toUtf8().constData());
    e->setLocalRecordEnabled(true);

    // The picture comes from a scene file as the program stores it.
    auto source = [](const QString& name, Vela::VelaSourceType kind, QJsonArray transform) {
        return QJsonObject{{"name", name},   {"kind", int(kind)}, {"visible", true},
                           {"active", true}, {"state", true},     {"transform", transform}};
    };
    QJsonObject colour = source("colour", Vela::SourcePicture, {0.0, 0.0, 1.0, 1.0, 0, 0});
    colour["imageFile"] = writePicture(m_dir.filePath("green.png"), 64, 36, QColor(0, 160, 0));
    // A 4:3 picture in a 16:9 box keeps its proportions (fit code 2).
    QJsonObject picture = source("picture", Vela::SourcePicture, {0.05, 0.1, 0.3, 0.3, 2, 0});
    picture["imageFile"] = writePicture(m_dir.filePath("red.png"), 400, 300, QColor(220, 0, 0));
    QJsonObject caption = source("caption", Vela::SourceText, {0.5, 0.5, 0.4, 0.3, 0, 0});
    caption["text"] = "VELA";
    QFile scene(m_dir.filePath("scene1.json"));
    QVERIFY(scene.open(QIODevice::WriteOnly));
    scene.write(QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{colour, picture, caption}}}).toJson());
    scene.close();
    e->loadScene(m_dir.path().toUtf8().constData(), 1);
    QVERIFY(e->hasSource("caption"));
    QCOMPARE(e->addSource("cohost", Vela::SourceCoHost), 0);
    e->setSourceTransform("cohost", {0.05, 0.6, 0.2, 0.3, 0, 0});

    m_preview = std::make_unique<QWidget>();
    m_preview->setAttribute(Qt::WA_NativeWindow);
    m_preview->resize(640, 360);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
    e->setRenderWindow(int(m_preview->winId()), 640, 360);

    e->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    QVERIFY(waitFor("OnLogin"));
    QCOMPARE(m_observer.last("OnLogin").value(0), QString("0"));

    // Blue co-host frames through the plug-in, from before the broadcast to its end.
    const int w = 160;
    const int h = 120;
    std::vector<uint8_t> planes(size_t(w * h * 3 / 2));
    std::fill(planes.begin(), planes.begin() + w * h, 41);
    std::fill(planes.begin() + w * h, planes.begin() + w * h * 5 / 4, 240);
    std::fill(planes.begin() + w * h * 5 / 4, planes.end(), 110);
    const Vela::VideoFrame frame{{planes.data(), planes.data() + w * h, planes.data() + w * h * 5 / 4},
                                 {w, w / 2, w / 2}, int(planes.size()), w, h, Vela::VideoFormatI420, 0};
    int pushed = 0;
    QTimer cohost;
    connect(&cohost, &QTimer::timeout, this, [&] { pushed += e->pushVideoFrame("cohost", &frame) == 0; });
    // Five a second: libobs drops every queued co-host frame once 30 wait
    // for its video thread, which a sanitized build on a busy machine starves
    // for seconds; at this rate that takes six.
    cohost.start(200);
    QTest::qWait(500);

    QVERIFY(publish());
    // The broadcast counts from its first media at the server.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(newestRecording()).size() > 2048; }, kWaitMs));
    QTest::qWait(kPublishMs);
    cohost.stop();
    QVERIFY(pushed > 0);
    stop(0);
    QVERIFY(QTest::qWaitFor([&] { return !newestRecording().isEmpty(); }, kWaitMs));
    m_recording = newestRecording();
    m_frame = decodeFrame(m_recording, 1.5);
    QVERIFY2(!m_frame.isNull(), qPrintable(m_recording));
}

void tst_EngineObs::cleanupTestCase()
{
    m_engine.reset();
    m_service.stop();
    qInstallMessageHandler(s_testOutput);
}

void tst_EngineObs::startupPrintsNothing()
{
    QVERIFY2(m_startupStdout.isEmpty(), m_startupStdout.left(400).constData());
}

void tst_EngineObs::libobsLinesReachTheLog_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("type");
    QTest::newRow("debug") << "libobs: Loading module: image-source.so" << int(QtDebugMsg);
    QTest::newRow("information") << "libobs: Initializing OpenGL..." << int(QtInfoMsg);
}

void tst_EngineObs::libobsLinesReachTheLog()
{
    QFETCH(QString, line);
    QFETCH(int, type);
    const std::vector<LoggedLine> lines = loggedLines();
    auto found = std::find_if(lines.begin(), lines.end(), [&](const LoggedLine& l) { return l.text == line; });
    QVERIFY2(found != lines.end(), qPrintable(QString::number(lines.size()) + " lines"));
    QCOMPARE(int(found->type), type);
}

void tst_EngineObs::recordingFormat()
{
    const QJsonArray streams = probeStreams(m_recording);
    const QJsonObject video = streamOf(streams, "video");
    const QJsonObject audio = streamOf(streams, "audio");
    QCOMPARE(video["codec_name"].toString(), QString("h264"));
    QCOMPARE(video["width"].toInt(), 1280);
    QCOMPARE(video["height"].toInt(), 720);
    QCOMPARE(video["r_frame_rate"].toString(), QString("30/1"));
    QVERIFY(video["nb_read_frames"].toString().toInt() > 0);
    QCOMPARE(audio["codec_name"].toString(), QString("aac"));
    QCOMPARE(audio["sample_rate"].toString(), QString("48000"));
    QCOMPARE(audio["channels"].toInt(), 2);
    QVERIFY(m_observer.mixerFrames() > 0);
}

void tst_EngineObs::recordingPixels_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("colour under everything") << QPoint(1200, 60) << QColor(0, 160, 0);
    QTest::newRow("picture") << QPoint(256, 180) << QColor(220, 0, 0);
    // The box is 384x216; the 4:3 picture takes 288 of it, centred.
    QTest::newRow("beside the kept proportions") << QPoint(80, 180) << QColor(0, 160, 0);
    QTest::newRow("co-host frame") << QPoint(192, 540) << QColor(0, 0, 255);
}

void tst_EngineObs::recordingPixels()
{
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    const QRgb pixel = m_frame.pixel(at);
    QVERIFY2(near(pixel, expected, 48), qPrintable(QColor(pixel).name()));
}

void tst_EngineObs::localRecordingPlays()
{
    const QStringList files = QDir(m_dir.filePath("local")).entryList({"*.flv"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    const QJsonObject video = streamOf(probeStreams(m_dir.filePath("local/" + files.first())), "video");
    QCOMPARE(video["codec_name"].toString(), QString("h264"));
    QVERIFY(video["nb_read_frames"].toString().toInt() > 0);
    // The text stands in its box: light pixels there in the broadcast.
    int light = 0;
    for (int y = 380; y < 560; y += 4)
        for (int x = 660; x < 1130; x += 4)
            light += qGray(m_frame.pixel(x, y)) > 200;
    QVERIFY2(light > 20, qPrintable(QString::number(light)));
}

void tst_EngineObs::previewShowsPicture()
{
    // The window is half the canvas: the picture's centre is at (128, 90).
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QImage shot = m_preview->screen()->grabWindow(m_preview->winId()).toImage();
            return !shot.isNull() && near(shot.pixel(128, 90), QColor(220, 0, 0), 48)
                   && near(shot.pixel(600, 30), QColor(0, 160, 0), 48);
        },
        kWaitMs));
}

void tst_EngineObs::droppedPublisherReconnects()
{
    const double receivedBefore = ingestBytes(m_service);
    SpeedReadings speed(m_engine.get());
    const auto sending = [&] { return speed.lastKbps() > 0; };
    QVERIFY(publish());
    QVERIFY(speed.readUntil(sending, kWaitMs));
    QVERIFY(m_service.post("/_test/ingest/drop", "").object()["dropped"].toInt() > 0);
    QVERIFY(speed.readUntil([&] { return m_observer.count("OnReconnectStream") > 0; }, kWaitMs));
    QVERIFY(speed.readUntil([&] { return m_observer.count("OnReconnectStreamSuccess") > 0; }, kWaitMs));
    QCOMPARE(m_observer.count("OnStreamTimeout"), 0);
    // The new output counts from nothing again.
    QVERIFY(speed.readUntil(sending, kWaitMs));
    stop(0);
    checkReadingsAfterStop(speed, m_service, receivedBefore);
}

void tst_EngineObs::devicesFromCaptureSources()
{
    // This machine has no camera device and no sound server: the lists are
    // empty, not made up, and sources on no device still go on the air.
    QVERIFY(QDir("/dev").entryList({"video*"}, QDir::System).isEmpty());
    IBroadcastEngine* e = m_engine.get();
    QStringList listed;
    auto keep = [&](const char* name, const char* id) {
        listed << QString::fromUtf8(name) + "=" + QString::fromUtf8(id);
        return true;
    };
    e->enumAudioInputDevices(keep);
    e->enumAudioOutputDevices(keep);
    e->enumCaptureWindows(keep);
    QCOMPARE(e->addSource("camera", Vela::SourceCamera), 0);
    VideoSourceProperty::create("camera", false)->enumDevices(keep);
    QCOMPARE(listed, QStringList());
    QVERIFY(!e->getCurrentAudioInputDevice([](const char*, const char*) {}));

    // A first run still gets the microphone and the desktop sound, on the
    // sound server's default devices.
    QTemporaryDir firstRun;
    e->loadScene(firstRun.path().toUtf8().constData(), 0);
    e->saveScene(firstRun.path().toUtf8().constData(), 0);
    QFile saved(firstRun.filePath("scene0.json"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QStringList sources;
    for (const QJsonValue& s : QJsonDocument::fromJson(saved.readAll())["sources"].toArray())
        sources << s["name"].toString() + "=" + s["deviceId"].toString();
    QCOMPARE(sources, QStringList({"standard_audio_input_device=default", "standard_audio_output_device=default"}));

    QVERIFY(publish());
    QTest::qWait(1000);
    stop(0);
    e->removeSource("camera");
    e->removeSource("standard_audio_input_device");
    e->removeSource("standard_audio_output_device");
}

void tst_EngineObs::mediaControls()
{
    const QString clip = m_dir.filePath("clip.mp4");
    const QString next = m_dir.filePath("next.mp4");
    QVERIFY(writeTestClip(clip, 6));
    QVERIFY(writeTestClip(next, 2));

    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("clip", Vela::SourceMedia), 0);
    e->setSourceTransform("clip", {0.4, 0.02, 0.15, 0.15, 0, 0});
    e->setMediaFile("clip", clip.toUtf8().constData());
    // While it opens the file has a length: none would read as no file.
    QElapsedTimer opening;
    opening.start();
    while (opening.elapsed() < 500) {
        QVERIFY(e->getMediaDuration("clip") > 0);
        QTest::qWait(5);
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(e->getMediaDuration("clip") - 6000) <= 100, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPosition("clip") >= 1, kWaitMs);

    e->seekMedia("clip", 3.5);
    QTRY_COMPARE_WITH_TIMEOUT(e->getMediaPosition("clip"), 3, 2000);
    e->setMediaPlayState("clip", true);
    QTest::qWait(300);
    const int held = e->getMediaPosition("clip");
    QTest::qWait(1500);
    QCOMPARE(e->getMediaPosition("clip"), held);
    QVERIFY(e->getMediaPlayState("clip"));

    e->setMediaPlayState("clip", false);
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPosition("clip") > held, 3000);
    e->seekMedia("clip", 1.0);
    QTRY_COMPARE_WITH_TIMEOUT(e->getMediaPosition("clip"), 1, 2000);

    // At its end the file stands at its length, reads as paused, and play
    // starts it again.
    e->seekMedia("clip", 5.5);
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPlayState("clip"), 5000);
    QCOMPARE(e->getMediaDuration("clip") / 1000, qint64(6));
    QCOMPARE(e->getMediaPosition("clip"), 6);
    e->setMediaPlayState("clip", false);
    QTRY_VERIFY_WITH_TIMEOUT(!e->getMediaPlayState("clip") && e->getMediaPosition("clip") < 6, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPosition("clip") >= 1, 5000);

    // The next file of a list, set once the last one ended: until libobs has
    // opened it, the old file's end must not read as this one's (paused, or
    // no length: unplayable).
    e->seekMedia("clip", 5.5);
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPlayState("clip"), 5000);
    e->setMediaFile("clip", next.toUtf8().constData());
    opening.restart();
    while (opening.elapsed() < 500) {
        QVERIFY(!e->getMediaPlayState("clip"));
        QVERIFY(e->getMediaDuration("clip") > 0);
        QVERIFY(e->getMediaPosition("clip") < 2);
        QTest::qWait(2);
    }

    // A file set while the source is paused waits at its start, though libobs
    // starts every file it opens.
    e->setMediaPlayState("clip", true);
    e->setMediaFile("clip", clip.toUtf8().constData());
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(e->getMediaDuration("clip") - 6000) <= 100, kWaitMs);
    QTest::qWait(1500);
    QCOMPARE(e->getMediaPosition("clip"), 0);
    QVERIFY(e->getMediaPlayState("clip"));
    e->setMediaPlayState("clip", false);
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPosition("clip") >= 1, 5000);
    e->removeSource("clip");
    QCOMPARE(e->getMediaDuration("clip"), 0);
}

void tst_EngineObs::fileOpensAgainWhileLibobsTakesNoFile()
{
    const QString clip = m_dir.filePath("again.mp4");
    QVERIFY(writeTestClip(clip, 1));
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("again", Vela::SourceMedia), 0);
    obs_source_t* media = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((media = obs_get_source_by_name("again")) != nullptr, kWaitMs);
    signal_handler_connect(obs_source_get_signal_handler(media), "update", updateSignalled, nullptr);
    // However the test ends, libobs goes on and the source goes.
    struct Release {
        IBroadcastEngine* engine;
        obs_source_t* media;
        ~Release()
        {
            s_hold.release();
            signal_handler_disconnect(obs_source_get_signal_handler(media), "update", updateSignalled, nullptr);
            obs_source_release(media);
            engine->removeSource("again");
        }
    } release{e, media};
    e->setMediaFile("again", clip.toUtf8().constData());
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPlayState("again") && e->getMediaPosition("again") == 1, kWaitMs);

    // A list of one file opens it again at its end: no file, then the file.
    // On a busy machine libobs may still be taking "no file" when the file
    // comes back (its video thread is held where it logs the settings it
    // took), and be slow to its next tick (held where it signals that it
    // took them): the file that ended must read as opening meanwhile, never
    // as one that cannot be played, and then play.
    s_hold.arm(QRegularExpression("\\[Media Source 'again'\\]: settings:\n\tinput: *\n"));
    e->setMediaFile("again", "disable");
    QTRY_VERIFY_WITH_TIMEOUT(s_hold.held(), kWaitMs);
    e->setMediaFile("again", clip.toUtf8().constData());
    // Beats of the engine's mixer hand the file over meanwhile.
    QTest::qWait(300);
    s_hold.arm(QRegularExpression("^update signal$"));
    QTRY_COMPARE_WITH_TIMEOUT(s_hold.begun(), 2, kWaitMs);
    QElapsedTimer reading;
    reading.start();
    while (reading.elapsed() < 500) {
        QVERIFY(e->getMediaDuration("again") > 0);
        QVERIFY(!e->getMediaPlayState("again"));
        QTest::qWait(5);
    }
    s_hold.release();
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPlayState("again") && e->getMediaPosition("again") == 1, kWaitMs);
}

void tst_EngineObs::templateSceneSources()
{
    // The template scene comes from its file, as the other back end wrote it.
    QTemporaryDir folder;
    QJsonObject side{{"name", "side picture"}, {"kind", int(Vela::SourcePicture)},
                     {"visible", true},         {"active", true},
                     {"state", true},           {"transform", QJsonArray{0.0, 0.0, 1.0, 1.0, 0, 0}}};
    side["imageFile"] = writePicture(m_dir.filePath("blue.png"), 320, 240, QColor(0, 0, 230));
    QFile file(folder.filePath("templatescene.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{side}}}).toJson());
    file.close();
    IBroadcastEngine* e = m_engine.get();
    e->loadTemplateScene(folder.path().toUtf8().constData());
    QVERIFY(e->hasSource("side picture"));

    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.resize(320, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    e->addSourcePreview("side picture", window.winId(), 320, 240);
    // The source preview shows it; the broadcast picture does not.
    QTRY_VERIFY_WITH_TIMEOUT(near(window.screen()->grabWindow(window.winId()).toImage().pixel(160, 120),
                                  QColor(0, 0, 230), 48),
                             kWaitMs);
    const QImage main = m_preview->screen()->grabWindow(m_preview->winId()).toImage();
    QVERIFY2(near(main.pixel(600, 30), QColor(0, 160, 0), 48), qPrintable(QColor(main.pixel(600, 30)).name()));
    e->removeSourcePreview("side picture");
    e->removeTemplateSource("side picture");
}

void tst_EngineObs::windowCaptureNotAvailable()
{
    // Without a window manager libobs leaves the X window capture out.
    const std::vector<LoggedLine> lines = loggedLines();
    const bool disabled = std::any_of(lines.begin(), lines.end(), [](const LoggedLine& l) {
        return l.text.contains("XComposite capture disabled");
    });
    if (!disabled)
        QSKIP("libobs offers the X window capture here");
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("window", Vela::SourceWindow), -1);
    QCOMPARE(e->addTemplateSource("window", Vela::SourceWindow), -1);
    QVERIFY(!e->hasSource("window"));
    const auto log = VelaEngine2Control::logLines(e);
    QVERIFY(std::any_of(log.begin(), log.end(),
                        [](const std::string& line) { return line.find("not available") != std::string::npos; }));
    // Everything else goes on as before.
    QCOMPARE(e->addSource("monitor", Vela::SourceMonitor), 0);
    e->removeSource("monitor");
}

QTEST_MAIN(tst_EngineObs)
#include "tst_EngineObs.moc"
