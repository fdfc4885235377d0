// The engine on its own: only its interface headers, the local classroom
// service over loopback, real TCP ingest nodes and real scene files.

#include <AudioInputSourceProperty.h>
#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include "LocalService.h"
#include "SpeedReadings.h"
#include "TestDataDir.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

namespace Ctl = VelaEngine2Control;

namespace {

// Drives the broadcast engine through its public interface and its test-control namespace, against
// the local classroom service, TCP ingest nodes and scene files written to temporary folders. Each
// test creates its own engine with an Observer that records callbacks under a mutex, together with
// whether each one ran on the test's own thread. The engine is released through EngineDeleter when
// the test returns. Sign-in tests first script the service's next login reply, then log in and
// wait for OnLogin before anything that needs a session. A replaced global operator new and delete
// and a SIGSEGV handler let two tests stop an engine thread inside a read of pages the test has
// made unreadable, then check that engine calls from another thread still return.
constexpr int kWaitMs = 20000;

// One recorded callback: its name, its arguments as strings in the order the callback receives
// them, and whether it ran on the thread that constructed the Observer.
struct Report {
    std::string callback;
    QStringList args;
    bool onCallerThread;
};

// Keeps every report with its arguments and whether it came on the thread
// that runs the test (it never should).
class Observer : public IBroadcastEngineObserver {
public:
    // Copies the matching reports out under the lock, in arrival order, so the test can read them
    // while callbacks keep arriving. The vector is empty when none came, so callers that take
    // front() wait for the report first.
    std::vector<Report> named(const std::string& callback)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Report> out;
        for (const Report& r : m_reports)
            if (r.callback == callback)
                out.push_back(r);
        return out;
    }
    std::vector<Report> all()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    // Counts every mixed frame since construction. Tests note this count and then wait for it to
    // grow by two, so that at least one whole mix began after their change.
    int mixerFrames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mixerFrames;
    }
    bool mixerOnCallerThread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mixerOnCallerThread;
    }
    // Returns the last mixed frame's header and fills *pixels with the copy taken in
    // OnVideoMixerFrame. The header's data pointers are the ones the engine passed at that time,
    // so pixel checks go through *pixels.
    Vela::VideoFrame lastFrame(QByteArray* pixels)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *pixels = m_pixels;
        return m_frame;
    }

    void OnLoadSources() override { add("OnLoadSources", {}); }
    void OnLogin(int result, const char* text) override { add("OnLogin", {QString::number(result), text}); }
    void OnStartPublish(int result, const char* text) override
    {
        add("OnStartPublish", {QString::number(result), text});
    }
    void OnStopPublish(int code) override { add("OnStopPublish", {QString::number(code)}); }
    void OnCreateLiveIdNotify(const char* liveId, const char* text) override
    {
        add("OnCreateLiveIdNotify", {liveId, text});
    }
    void OnGetPitIdResult(const char* liveId, const char* text) override { add("OnGetPitIdResult", {liveId, text}); }
    void OnRtmpAllNodeTestFinish(const char* nodeIP, int connectTime, float bandwidth, int lost, int mark,
                                 int cacheCount, int notRecommend, bool isMaster) override
    {
        add("OnRtmpAllNodeTestFinish",
            {nodeIP, QString::number(connectTime), QString::number(double(bandwidth)), QString::number(lost),
             QString::number(mark), QString::number(cacheCount), QString::number(notRecommend),
             isMaster ? "true" : "false"});
    }
    void OnActivateAudioSource(const char* name) override { add("OnActivateAudioSource", {name}); }
    void OnDeactivateAudioSource(const char* name) override { add("OnDeactivateAudioSource", {name}); }
    void OnReconnectStream() override { add("OnReconnectStream", {}); }
    void OnReconnectStreamSuccess() override { add("OnReconnectStreamSuccess", {}); }
    // Levels bypass add(), so they never show in all() or named(). Only the latest magnitude per
    // source name is kept and the other two values are dropped. The thread flag stays true once
    // any level arrives on the caller's thread.
    void OnAudioVolume(const char* name, float magnitude, float, float) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_levels[name] = magnitude;
        m_levelOnCallerThread = m_levelOnCallerThread || std::this_thread::get_id() == m_caller;
    }
    // The last level reported for that source; false when none came.
    bool lastLevel(const std::string& name, float* level)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_levels.find(name);
        if (it == m_levels.end())
            return false;
        *level = it->second;
        return true;
    }
    bool levelOnCallerThread()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_levelOnCallerThread;
    }
    void OnCameraFrame(const char* deviceName, const Vela::VideoFrame*) override { add("OnCameraFrame", {deviceName}); }
    // Mixer frames also skip the report list: this keeps a count, a sticky thread flag and the
    // latest frame.
    void OnVideoMixerFrame(const Vela::VideoFrame* frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_mixerFrames;
        m_mixerOnCallerThread = m_mixerOnCallerThread || std::this_thread::get_id() == m_caller;
        m_frame = *frame;
        // Gives 1 when the second plane starts right after a width-by-height first plane, e.g.
        // 320x240 with data[1] == data[0] + 76800. Then byteSize bytes are copied from data[0],
        // which is 115200 for NV12 at that size. Any other layout leaves m_pixels empty.
        const int planes = frame->data[1] == frame->data[0] + size_t(frame->width) * size_t(frame->height) ? 1 : 0;
        // One buffer holds both planes when the layout is tightly packed.
        m_pixels = planes ? QByteArray(reinterpret_cast<const char*>(frame->data[0]), frame->byteSize) : QByteArray();
    }
    void OnStreamTimeout() override { add("OnStreamTimeout", {}); }

private:
    // Every callback except levels and mixer frames lands here. The thread check compares against
    // m_caller, so an Observer built on the test thread flags any callback that ran synchronously
    // inside an engine call.
    void add(const std::string& callback, QStringList args)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back({callback, args, std::this_thread::get_id() == m_caller});
    }

    std::mutex m_mutex;
    // Captured when the Observer is constructed, which each test does on its own thread.
    std::thread::id m_caller = std::this_thread::get_id();
    std::vector<Report> m_reports;
    std::map<std::string, float> m_levels;
    bool m_levelOnCallerThread = false;
    int m_mixerFrames = 0;
    bool m_mixerOnCallerThread = false;
    Vela::VideoFrame m_frame{};
    QByteArray m_pixels;
};

// Hands the engine back through IBroadcastEngine::release instead of delete. Any EnginePtr leaving
// scope releases it, including on an early QVERIFY return.
struct EngineDeleter {
    void operator()(IBroadcastEngine* engine) const { IBroadcastEngine::release(engine); }
};
using EnginePtr = std::unique_ptr<IBroadcastEngine, EngineDeleter>;

// Walks indexes from 0 until getSourceNameAt returns null. The result runs through the audio
// sources, the main scene and then the template scene, bottom layer first, as the expected lists
// in sceneRoundTrip and moveSourceOrders show.
QStringList namesInOrder(IBroadcastEngine* engine)
{
    QStringList names;
    for (int i = 0; const char* name = engine->getSourceNameAt(i); ++i)
        names << QString::fromUtf8(name);
    return names;
}

// Same walk by type, stopping at the first index whose type is SourceNone. The type is fetched
// twice per index: once to test it and once to store it.
QList<int> kindsInOrder(IBroadcastEngine* engine)
{
    QList<int> kinds;
    for (int i = 0; engine->getSourceTypeAt(i) != Vela::SourceNone; ++i)
        kinds << int(engine->getSourceTypeAt(i));
    return kinds;
}

// Binds a loopback listener to obtain a free port and returns its number. The listener closes when
// probe is destroyed on return, so connections to that port are expected to be refused. The tests
// use this as a node or service that is down.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// Each private slot is one QtTest case. A slot with a _data partner runs once per row that partner
// adds, reading the row through QFETCH.
class tst_VelaEngine2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sceneRoundTrip();
    void unreadableSceneLoadsEmpty_data();
    void unreadableSceneLoadsEmpty();
    void outOfRangeNumbersReadAsDefaults_data();
    void outOfRangeNumbersReadAsDefaults();
    void previewMouseMapsThroughPlacement_data();
    void previewMouseMapsThroughPlacement();
    void renderedPictureKeepsProportions();
    void firstRunAudioScene_data();
    void firstRunAudioScene();
    void moveSourceOrders_data();
    void moveSourceOrders();
    void signIn_data();
    void signIn();
    void nodeTest_data();
    void nodeTest();
    void publishAndStop_data();
    void publishAndStop();
    void droppedStreamReconnects();
    void lostNodeIsRetried_data();
    void lostNodeIsRetried();
    void pushedFramesAreValidatedAndMixed_data();
    void pushedFramesAreValidatedAndMixed();
    void pushedFrameIsCopiedOutsideTheEngineLock();
    void pushedPictureIsMixedOutsideTheEngineLock();
    void currentAudioDevices_data();
    void currentAudioDevices();
    void mediaAudioRouting_data();
    void mediaAudioRouting();
    void heldMediaClock();
    void playlistAndKeyColourKeptAsGiven();
    void raisedAudioReports_data();
    void raisedAudioReports();
    void endToEnd();

private:
    EnginePtr signedIn(Observer& observer, const QByteArray& rawReply = QByteArray());
    QJsonObject loginReplyWithNodes(const QStringList& master, const QStringList& spare);

    // Started once in initTestCase and shared by every test. Scripted replies and ingest counters
    // persist from one test to the next, so tests read counters before acting and compare the
    // change.
    LocalService m_service;
};

void tst_VelaEngine2::initTestCase()
{
    // A QVERIFY failure in initTestCase ends the whole run, since the sign-in, node and publish
    // tests all need the service.
    QVERIFY(m_service.start());
    m_service.exportAddresses();
}

// Logs in with fixed room and user values. Returns the engine only when OnLogin came within
// kWaitMs with result 0; otherwise returns null, and the local engine is released on the way out.
EnginePtr tst_VelaEngine2::signedIn(Observer& observer, const QByteArray& rawReply)
{
    // A non-empty raw reply is posted to the service's test endpoint first, so the login below
    // receives exactly those bytes in place of the service's own reply.
    if (!rawReply.isEmpty())
        m_service.post(QStringLiteral("/_test/login-result"), QJsonDocument(QJsonObject{{"raw", QString::fromUtf8(rawReply)}}).toJson());
    EnginePtr engine(IBroadcastEngine::create(&observer));
    engine->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    // front() is reached only after waitForReport saw one OnLogin, because || stops at a failed
    // wait.
    if (!Ctl::waitForReport(engine.get(), "OnLogin", 1, kWaitMs) || observer.named("OnLogin").front().args[0] != "0")
        return nullptr;
    return engine;
}

QJsonObject tst_VelaEngine2::loginReplyWithNodes(const QStringList& master, const QStringList& spare)
{
    // Numbers nodes by position from firstId: masters get 1, 2, … and spares get 10, 11, …. With
    // masters {closed, open} the open node is id 2, which nodeTest checks. In publishAndStop,
    // setPublishNode(1) selects the first master.
    auto nodes = [](const QStringList& hosts, int firstId) {
        QJsonArray list;
        for (const QString& host : hosts)
            list.append(QJsonObject{{"host", host}, {"nodeId", firstId++}, {"desc", host}});
        return list;
    };
    // isMainSpeaker and pitId are sent as plain numbers in this reply.
    return QJsonObject{{"user", QJsonObject{{"id", "teacher01"}, {"name", "T"}, {"sessionId", "s"}}},
                       {"live", QJsonObject{{"id", "live-x"}, {"status", 0}, {"isMainSpeaker", 1}, {"pitId", 7},
                                            {"publishUrls", nodes(master, 1)}, {"sparePublishUrls", nodes(spare, 10)}}}};
}

void tst_VelaEngine2::sceneRoundTrip()
{
    // Builds one engine with sources in all three scenes and saves them. It then loads them into a
    // fresh engine and compares every stored property.
    TestDataDir dir;
    const QByteArray folder = (dir.path() + "/").toUtf8();
    QStringList savedNames;
    QList<int> savedKinds;
    {
        // The inner block destroys the first engine before the second is created, so only the
        // saved files carry state between them.
        Observer observer;
        EnginePtr engine(IBroadcastEngine::create(&observer));
        IBroadcastEngine* e = engine.get();
        e->setAudioInputDevice("standard_audio_input_device", "Built-in Microphone", "alsa_input.builtin-mic");
        e->setAudioOutputDevice("standard_audio_output_device", "Built-in Speakers", "alsa_output.builtin-speakers");
        QCOMPARE(e->addSource("camera", Vela::SourceCamera), 0);
        e->addSourceFilter("camera", "filter");
        e->setFilterEnabled("camera", "filter", false);
        e->setColorKeyColor("camera", "filter", "blue");
        e->setColorKeySimilarity("camera", "filter", 250);
        e->addSource("clips", Vela::SourceMedia);
        // The path with a space and the '?' between the two paths must come back byte for byte
        // after the reload.
        e->setMediaPlaylist("clips", "/v/a b.mp4?/v/c.mp4");
        e->setMediaPlayMode("clips", true);
        // Set as 40 here, it reads back after the reload as 0.4f.
        e->setSourceVolume("clips", 40);
        e->addSource("area", Vela::SourceArea);
        const int rect[4] = {10, 20, 640, 360};
        e->setAreaCaptureRect("area", rect);
        e->setSourceVisible("area", false);
        e->addSource("mevoz", Vela::SourceCoHost);
        QCOMPARE(e->addTemplateSource("picture", Vela::SourcePicture), 0);
        e->setImageFile("picture", "/pics/图片.png");
        e->addTemplateSource("desk", Vela::SourceMonitor);
        // One registry spans both scenes.
        QCOMPARE(e->addTemplateSource("camera", Vela::SourceCamera), -1);
        // 1500 must come back from the audio scene as int64_t 1500.
        e->setAudioSyncOffset("standard_audio_input_device", 1500);

        savedNames = namesInOrder(e);
        savedKinds = kindsInOrder(e);
        // Audio devices come first, then the main scene in insertion order, then the template
        // scene. The refused template 'camera' adds no second entry.
        QCOMPARE(savedNames, QStringList({"standard_audio_input_device", "standard_audio_output_device", "camera",
                                          "clips", "area", "mevoz", "picture", "desk"}));
        // Scene 0 holds the audio sources and scene 1 the main scene. The check below looks for
        // scene0.json among the written files.
        e->saveScene(folder, 0);
        e->saveScene(folder, 1);
        e->saveTemplateScene(folder);
    }
    QVERIFY(QFile::exists(dir.filePath("scene0.json")));

    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    e->loadScene(folder, 0);
    e->loadScene(folder, 1);
    e->loadTemplateScene(folder);
    // Each of the three loads reports OnLoadSources once, so the wait is for three.
    QVERIFY(Ctl::waitForReport(e, "OnLoadSources", 3, kWaitMs));

    // The co-host source lives only while co-hosting and is never stored.
    savedNames.removeAll("mevoz");
    // removeAll drops the co-host's single kind entry; no other source here has that kind.
    savedKinds.removeAll(int(Vela::SourceCoHost));
    QCOMPARE(namesInOrder(e), savedNames);
    QCOMPARE(kindsInOrder(e), savedKinds);
    QVERIFY(e->hasSource("picture"));
    QCOMPARE(e->getSourceType("desk"), Vela::SourceMonitor);
    QCOMPARE(QString::fromUtf8(e->getImageFile("picture", 0)), QStringLiteral("/pics/图片.png"));
    QCOMPARE(QByteArray(e->getMediaPlaylist("clips")), QByteArray("/v/a b.mp4?/v/c.mp4"));
    QCOMPARE(e->getSourceVolume("clips"), 0.4f);
    QVERIFY(e->hasSourceFilter("camera", "filter"));
    QVERIFY(!e->isFilterEnabled("camera", "filter"));
    QCOMPARE(QByteArray(e->getColorKeyColor("camera", "filter")), QByteArray("blue"));
    QCOMPARE(e->getColorKeySimilarity("camera", "filter"), 250);
    int area[4] = {};
    e->getAreaCaptureRect("area", area);
    QCOMPARE(QList<int>({area[0], area[1], area[2], area[3]}), QList<int>({10, 20, 640, 360}));
    QVERIFY(!e->isSourceVisible("area"));
    QCOMPARE(e->getAudioSyncOffset("standard_audio_input_device"), int64_t(1500));

    // The restored audio sources announce themselves before the load report.
    QVERIFY(Ctl::waitForReport(e, "OnActivateAudioSource", 2, kWaitMs));
    std::vector<Report> reports = observer.all();
    QStringList order;
    for (const Report& r : reports) {
        // Every report, including the ones replayed by the loads, must come from an engine thread.
        QVERIFY(!r.onCallerThread);
        order << QString::fromStdString(r.callback) + (r.args.isEmpty() ? QString() : ":" + r.args.first());
    }
    // Only the first three reports are fixed; later ones are not checked.
    QCOMPARE(order.mid(0, 3), QStringList({"OnActivateAudioSource:standard_audio_input_device",
                                           "OnActivateAudioSource:standard_audio_output_device", "OnLoadSources"}));
}

void tst_VelaEngine2::unreadableSceneLoadsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    // An empty content means no file is written at all.
    QTest::newRow("missing") << QByteArray();
    // Truncated JSON, followed by valid JSON whose top level is an array.
    QTest::newRow("damaged") << QByteArray("{\"version\":1,\"sources\":[{\"name\":");
    QTest::newRow("not a scene") << QByteArray("[1,2,3]");
}

void tst_VelaEngine2::unreadableSceneLoadsEmpty()
{
    QFETCH(QByteArray, content);
    TestDataDir dir;
    if (!content.isEmpty())
        QVERIFY(dir.writeFile("scene1.json", content));
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    // A source added beforehand must be gone after the failed load: the scene is replaced by an
    // empty one rather than kept.
    engine->addSource("old", Vela::SourcePicture);
    engine->loadScene((dir.path() + "/").toUtf8(), 1);
    // OnLoadSources still comes once even though the file could not be read.
    QVERIFY(Ctl::waitForReport(engine.get(), "OnLoadSources", 1, kWaitMs));
    QCOMPARE(engine->getSourceNameAt(0), nullptr);
    QCOMPARE(engine->getSourceTypeAt(0), Vela::SourceNone);
    // The engine's log must name the file it could not read.
    const std::vector<std::string> log = Ctl::logLines(engine.get());
    QVERIFY(std::any_of(log.begin(), log.end(),
                        [](const std::string& line) { return line.find("scene1.json") != std::string::npos; }));
}

void tst_VelaEngine2::outOfRangeNumbersReadAsDefaults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QJsonValue>("read");
    // Each row stores one value under a picture source's key and gives the value expected back
    // after a load and a save.
    QTest::newRow("placement") << "transform" << QJsonValue(QJsonArray{1e300, 0, 1, 1, 0, 0})
                               << QJsonValue(QJsonArray{0, 0, 1, 1, 0, 0});
    // Out-of-range values in the last two transform entries are reset on their own, and the first
    // four stay as stored.
    QTest::newRow("placement codes") << "transform" << QJsonValue(QJsonArray{0.25, 0.5, 0.5, 0.5, 1e300, -1e300})
                                     << QJsonValue(QJsonArray{0.25, 0.5, 0.5, 0.5, 0, 0});
    QTest::newRow("audio offset") << "syncOffset" << QJsonValue(1e300) << QJsonValue(0);
    // A volume of -1e300 reads back as 1. An out-of-range sync offset or area entry reads back as
    // 0.
    QTest::newRow("volume") << "volume" << QJsonValue(-1e300) << QJsonValue(1);
    QTest::newRow("area") << "area" << QJsonValue(QJsonArray{10, 1e300, 640, 360})
                          << QJsonValue(QJsonArray{10, 0, 640, 360});
    // A control row: a negative offset within range is kept as is.
    QTest::newRow("in range") << "syncOffset" << QJsonValue(-2500) << QJsonValue(-2500);
}

// A scene file's numbers that their types cannot hold read as the defaults.
void tst_VelaEngine2::outOfRangeNumbersReadAsDefaults()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, stored);
    QFETCH(QJsonValue, read);
    TestDataDir dir;
    // One picture source named p carries the tested key, inside a version 1 scene with a sources
    // array.
    QJsonObject source{{"name", "p"}, {"kind", int(Vela::SourcePicture)}};
    source[key] = stored;
    QVERIFY(dir.writeFile("scene1.json", QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{source}}})
                                             .toJson()));
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    engine->loadScene((dir.path() + "/").toUtf8(), 1);
    QVERIFY(Ctl::waitForReport(engine.get(), "OnLoadSources", 1, kWaitMs));
    QVERIFY(engine->hasSource("p"));
    // The loaded value is checked by saving into a second folder and reading that file's JSON.
    TestDataDir out;
    engine->saveScene((out.path() + "/").toUtf8(), 1);
    QFile saved(out.filePath("scene1.json"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QJsonValue value = QJsonDocument::fromJson(saved.readAll())["sources"][0][key];
    QCOMPARE(value, read);
}

void tst_VelaEngine2::previewMouseMapsThroughPlacement_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("source");
    // draggedX is the x the moved source must have in the saved scene.
    QTest::addColumn<double>("draggedX");
    // The 16:9 canvas fills 723x407 of a 723x592 window, from y 92.7; the box
    // is its top left quarter.
    QTest::newRow("bar above the canvas") << QPoint(100, 60) << QString() << 0.0;
    // At (100, 100) both sources cover the point. 'corner' was added last, lies above 'under' and
    // is picked.
    QTest::newRow("box") << QPoint(100, 100) << QString("corner") << 0.1;
    // The box ends near y 92.7 + 203.3 = 296, so y 320 lies on 'under' alone.
    QTest::newRow("canvas below the box") << QPoint(100, 320) << QString("under") << 0.1;
    // The canvas ends near y 92.7 + 406.7 = 499.4, so y 560 lies in the lower bar.
    QTest::newRow("bar below the canvas") << QPoint(100, 560) << QString() << 0.0;
}

// Presses and drags map the window through the placement the canvas is drawn with.
void tst_VelaEngine2::previewMouseMapsThroughPlacement()
{
    QFETCH(QPoint, at);
    QFETCH(QString, source);
    QFETCH(double, draggedX);
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    e->setBaseResolution(1280, 720);
    e->applyVideoSettings();
    QCOMPARE(e->addSource("under", Vela::SourcePicture), 0);
    QCOMPARE(e->addSource("corner", Vela::SourcePicture), 0);
    // Canvas fractions: position 0, 0 and half the width and height, which puts the box on the top
    // left quarter.
    e->setSourceTransform("corner", {0.0, 0.0, 0.5, 0.5, 0, 0});
    // The window is taller than 16:9, so the canvas takes the window's width and is centred
    // vertically.
    e->setRenderWindow(1, 723, 592);
    const Vela::PreviewMouseEvent press{0, 0, at.x(), at.y()};
    QCOMPARE(QString::fromUtf8(e->previewMousePress(&press)), source);
    // A drag of a tenth of the canvas's width: 72.3 window pixels.
    const Vela::PreviewMouseEvent move{1, 0, at.x() + 72, at.y()};
    e->previewMouseMove(&move);
    e->previewMouseRelease(&move);
    // When the press hit nothing, 'corner' is checked to show that it did not move.
    const QString moved = source.isEmpty() ? QString("corner") : source;
    TestDataDir out;
    e->saveScene((out.path() + "/").toUtf8(), 1);
    QFile file(out.filePath("scene1.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // x stays -1 if the source is missing from the saved scene, which fails the check.
    double x = -1;
    for (const QJsonValue& s : QJsonDocument::fromJson(file.readAll())["sources"].toArray())
        if (s["name"].toString() == moved)
            x = s["transform"][0].toDouble();
    QVERIFY2(std::abs(x - draggedX) < 0.002, qPrintable(QString::number(x)));
}

// The stand-in draws the canvas into the window as libobs does: whole, its
// proportions kept, bars around it.
void tst_VelaEngine2::renderedPictureKeepsProportions()
{
    TestDataDir dir;
    // The picture has the canvas's 16:9 proportions.
    QImage red(64, 36, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    QVERIFY(red.save(dir.filePath("red.png")));
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    e->setBaseResolution(1280, 720);
    e->setOutputResolution(1280, 720);
    e->applyVideoSettings();
    QCOMPARE(e->addSource("red", Vela::SourcePicture), 0);
    e->setImageFile("red", dir.filePath("red.png").toUtf8().constData());
    e->setRenderWindow(1, 723, 592);
    Ctl::RenderedPicture shown;
    // Polls until the rendered picture has the window's size and its pixel at (360, 300), inside
    // the canvas, is red. Pixels are indexed row by row, as y * 723 + x.
    QVERIFY(QTest::qWaitFor(
        [&] {
            shown = Ctl::renderedPicture(e);
            return shown.width == 723 && shown.height == 592 && QColor(shown.pixels[300 * 723 + 360]).red() > 200;
        },
        kWaitMs));
    const auto at = [&](int x, int y) { return QColor(shown.pixels[size_t(y) * 723 + size_t(x)]); };
    // y 40 and y 560 lie in the bars above and below the canvas, which spans about y 92.7 to
    // 499.4. Both must have the bar colour exactly.
    QCOMPARE(at(360, 40), QColor(30, 34, 42));
    QCOMPARE(at(360, 560), QColor(30, 34, 42));
    // (2, 100) and (720, 490) lie just inside the canvas's left and right edges near its top and
    // bottom rows, so the canvas is drawn whole and at full width.
    QVERIFY(at(2, 100).red() > 200);
    QVERIFY(at(720, 490).red() > 200);
}

void tst_VelaEngine2::firstRunAudioScene_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("inputMode");
    QTest::addColumn<int>("outputMode");
    QTest::addColumn<QStringList>("sources");
    // In the expected rows, FollowList takes the list's first entry after 'Default', and None
    // gives no current device.
    const int follow = int(Ctl::CurrentDevice::FollowList);
    const int none = int(Ctl::CurrentDevice::None);
    const QString mic = QStringLiteral("standard_audio_input_device:Desk Mic/mic-1");
    const QString speaker = QStringLiteral("standard_audio_output_device:Speakers/out-1");
    // Each row lists the audio sources expected in the saved scene, as name:device/id and in
    // order. A side with no current device gets no source, and a stored scene, even an empty one,
    // is loaded as it is.
    QTest::newRow("first run") << QByteArray() << follow << follow << QStringList{mic, speaker};
    QTest::newRow("no current microphone") << QByteArray() << none << follow << QStringList{speaker};
    QTest::newRow("no devices at all") << QByteArray() << none << none << QStringList();
    QTest::newRow("a stored scene without them") << QByteArray("{\"version\":1,\"sources\":[]}") << follow << follow
                                                 << QStringList();
}

// Without a stored audio scene the engine starts with the microphone and the
// desktop sound on the current devices and announces both, as it does for
// restored ones; a stored scene is taken as it is.
void tst_VelaEngine2::firstRunAudioScene()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, inputMode);
    QFETCH(int, outputMode);
    QFETCH(QStringList, sources);
    TestDataDir dir;
    // Rows with an empty stored value write no scene0.json, which is the first-run case.
    if (!stored.isEmpty())
        QVERIFY(dir.writeFile("scene0.json", stored));
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    Ctl::setAudioInputDevices(e, {{"Default", "default"}, {"Desk Mic", "mic-1"}});
    Ctl::setAudioOutputDevices(e, {{"Default", "default"}, {"Speakers", "out-1"}});
    Ctl::setCurrentAudioInputDevice(e, Ctl::CurrentDevice(inputMode), {});
    Ctl::setCurrentAudioOutputDevice(e, Ctl::CurrentDevice(outputMode), {});
    e->loadScene((dir.path() + "/").toUtf8(), 0);
    QVERIFY(Ctl::waitForReport(e, "OnLoadSources", 1, kWaitMs));

    // The devices they are bound to, read back from the saved scene.
    TestDataDir saved;
    e->saveScene((saved.path() + "/").toUtf8(), 0);
    QFile file(saved.filePath("scene0.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList found;
    // Each saved source becomes name:deviceName/deviceId, the form the rows expect.
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object()["sources"].toArray()) {
        const QJsonObject source = value.toObject();
        found << source["name"].toString() + ':' + source["deviceName"].toString() + '/' + source["deviceId"].toString();
    }
    QStringList announced;
    for (const Report& r : observer.named("OnActivateAudioSource"))
        announced << r.args.first();
    QCOMPARE(found, sources);
    QStringList names;
    // The announced names must match the saved sources in the same order, with one
    // OnActivateAudioSource each.
    for (const QString& source : sources)
        names << source.section(':', 0, 0);
    QCOMPARE(announced, names);
}

void tst_VelaEngine2::moveSourceOrders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("op");
    QTest::addColumn<QStringList>("order");
    // Index 0 is the bottom layer; the template scene follows the main one.
    QTest::newRow("up") << "b" << 0 << QStringList{"a", "c", "b", "d", "t1", "t2"};
    QTest::newRow("down") << "b" << 1 << QStringList{"b", "a", "c", "d", "t1", "t2"};
    QTest::newRow("top") << "a" << 2 << QStringList{"b", "c", "d", "a", "t1", "t2"};
    QTest::newRow("bottom") << "c" << 3 << QStringList{"c", "a", "b", "d", "t1", "t2"};
    // Moves past either end leave the order as it was.
    QTest::newRow("up at the top") << "d" << 0 << QStringList{"a", "b", "c", "d", "t1", "t2"};
    QTest::newRow("down at the bottom") << "a" << 1 << QStringList{"a", "b", "c", "d", "t1", "t2"};
    // Moving t1 to the top stops at the top of the template scene, after t2, and never among the
    // main sources.
    QTest::newRow("template stays in its scene") << "t1" << 2 << QStringList{"a", "b", "c", "d", "t2", "t1"};
    // Op 10 leaves the layer order unchanged, and an unknown name changes nothing.
    QTest::newRow("fit keeps the order") << "b" << 10 << QStringList{"a", "b", "c", "d", "t1", "t2"};
    QTest::newRow("unknown source") << "zz" << 2 << QStringList{"a", "b", "c", "d", "t1", "t2"};
}

void tst_VelaEngine2::moveSourceOrders()
{
    QFETCH(QString, name);
    QFETCH(int, op);
    QFETCH(QStringList, order);
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    // Four main-scene pictures a to d in that order, bottom first, then two template sources of
    // different types.
    for (const char* n : {"a", "b", "c", "d"})
        engine->addSource(n, Vela::SourcePicture);
    engine->addTemplateSource("t1", Vela::SourcePicture);
    engine->addTemplateSource("t2", Vela::SourceCamera);
    engine->moveSource(name.toUtf8(), op);
    QCOMPARE(namesInOrder(engine.get()), order);
}

void tst_VelaEngine2::signIn_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("scripted"); // test-control body for the next sign-in
    QTest::addColumn<bool>("serviceDown");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    // Result codes as the rows expect them: 0 success, 2 wrong password, 4 host exists, 5 a
    // refusal whose message is passed on, 3 any other refusal or unreadable reply, 1 no service.
    QTest::newRow("right password") << "demo" << QByteArray() << false << 0 << QString();
    QTest::newRow("wrong password") << "nope" << QByteArray() << false << 2 << QString();
    QTest::newRow("host exists") << "demo" << QByteArray(R"({"code":4,"msg":"host is existence"})") << false << 4
                                 << QString();
    // Only code 5 carries the service's own message in the report's text. Rows with an empty text
    // do not check it.
    QTest::newRow("service message") << "demo" << QByteArray(R"({"code":5,"msg":"教室已关闭"})") << false << 5
                                     << QStringLiteral("教室已关闭");
    QTest::newRow("unknown refusal") << "demo" << QByteArray(R"({"code":3,"msg":"unknown room"})") << false << 3
                                     << QString();
    // A 'raw' body makes the service answer with those exact bytes: first valid JSON without the
    // login fields, then not JSON at all. Both count as result 3.
    QTest::newRow("not a login reply") << "demo" << QByteArray(R"({"raw":"{\"ok\":true}"})") << false << 3
                                       << QString();
    QTest::newRow("not JSON") << "demo" << QByteArray(R"({"raw":"<html>busy</html>"})") << false << 3 << QString();
    QTest::newRow("service down") << "demo" << QByteArray() << true << 1 << QString();
}

void tst_VelaEngine2::signIn()
{
    QFETCH(QString, password);
    QFETCH(QByteArray, scripted);
    QFETCH(bool, serviceDown);
    QFETCH(int, result);
    QFETCH(QString, text);
    if (!scripted.isEmpty())
        m_service.post(QStringLiteral("/_test/login-result"), scripted);
    // Points VELAENGINE_SERVICE at a port with no listener before the engine is created.
    if (serviceDown)
        qputenv("VELAENGINE_SERVICE", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort()));
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    // login returns 0 at once in every row; the outcome arrives only later in OnLogin.
    QCOMPARE(engine->login("demo-room", "teacher01", "%E5%BC%A0", password.toUtf8()), 0);
    const bool reported = Ctl::waitForReport(engine.get(), "OnLogin", 1, kWaitMs);
    // The address is restored before the QVERIFY below. That QVERIFY would otherwise return early
    // and leave later tests pointed at the closed port.
    qputenv("VELAENGINE_SERVICE", m_service.url().toString().toUtf8());
    QVERIFY(reported);

    const Report login = observer.named("OnLogin").front();
    QVERIFY(!login.onCallerThread);
    QCOMPARE(login.args[0].toInt(), result);
    int nodeId = -1;
    // getBestNode is read before any node test, and after a failed sign-in it must be empty.
    const QString best = QString::fromUtf8(engine->getBestNode(&nodeId));
    if (result != 0) {
        if (!text.isEmpty())
            QCOMPARE(login.args[1], text);
        QVERIFY(best.isEmpty());
        return;
    }
    // The reply as the service sent it; the best node is known at once.
    const QJsonObject reply = QJsonDocument::fromJson(login.args[1].toUtf8()).object();
    // The percent-encoded display name sent at login comes back decoded in the reply's user name.
    QCOMPARE(reply["user"].toObject()["name"].toString(), QStringLiteral("张"));
    const QJsonObject first = reply["live"].toObject()["publishUrls"].toArray().first().toObject();
    QCOMPARE(best, first["host"].toString());
    QCOMPARE(nodeId, first["nodeId"].toInt());

    // Live id and pit id reports carry the session's live object.
    engine->notifyRoomAuthorized("teacher01");
    // createLiveId is followed by both OnCreateLiveIdNotify and OnGetPitIdResult. Each is awaited
    // separately, since their order is not checked.
    engine->createLiveId();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnCreateLiveIdNotify", 1, kWaitMs));
    QVERIFY(Ctl::waitForReport(engine.get(), "OnGetPitIdResult", 1, kWaitMs));
    for (const char* callback : {"OnGetPitIdResult", "OnCreateLiveIdNotify"}) {
        const Report r = observer.named(callback).front();
        QCOMPARE(r.args[0], QStringLiteral("live-demo-room"));
        const QJsonObject live = QJsonDocument::fromJson(r.args[1].toUtf8()).object()["live"].toObject();
        QCOMPARE(live["id"].toString(), QStringLiteral("live-demo-room"));
        // isMainSpeaker must be a JSON boolean and pitId a number.
        QVERIFY(live["isMainSpeaker"].isBool());
        QVERIFY(live["isMainSpeaker"].toBool());
        QVERIFY(live["pitId"].isDouble());
    }
}

void tst_VelaEngine2::nodeTest_data()
{
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("withClosedNode");
    QTest::newRow("master line") << true << false;
    QTest::newRow("backup line") << false << false;
    QTest::newRow("master line with a closed node") << true << true;
}

void tst_VelaEngine2::nodeTest()
{
    QFETCH(bool, master);
    QFETCH(bool, withClosedNode);
    // Ingest ports come from the shared service; index 1 serves as the open node in every row.
    const QList<quint16> ingest = m_service.ingestPorts();
    const QString open = QStringLiteral("127.0.0.1:%1").arg(ingest[1]);
    const QString closed = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    // With a closed node the master list is {closed, open}; otherwise it holds two live ingest
    // nodes. The spare line has only the open node.
    const QStringList masterHosts = withClosedNode ? QStringList{closed, open}
                                                   : QStringList{QStringLiteral("127.0.0.1:%1").arg(ingest[0]), open};
    const QStringList spareHosts{open};
    Observer observer;
    EnginePtr engine = signedIn(observer, QJsonDocument(loginReplyWithNodes(masterHosts, spareHosts)).toJson());
    QVERIFY(engine);
    // The line chosen decides which list is tested: masters when true, spares when false.
    engine->setUseMasterLine(master);
    QCOMPARE(engine->startNodeSpeedTest(), 0);
    const QStringList hosts = master ? masterHosts : spareHosts;
    // One report per host is awaited: two on the master line, one on the spare.
    QVERIFY(Ctl::waitForReport(engine.get(), "OnRtmpAllNodeTestFinish", hosts.size(), kWaitMs));

    const std::vector<Report> reports = observer.named("OnRtmpAllNodeTestFinish");
    QCOMPARE(int(reports.size()), hosts.size());
    for (int i = 0; i < hosts.size(); ++i) {
        const QStringList& a = reports[size_t(i)].args;
        QVERIFY(!reports[size_t(i)].onCallerThread);
        // Reports come in the order the hosts were listed.
        QCOMPARE(a[0], hosts[i]);
        // cacheCount counts the reports still to come: with two hosts it is 1, then 0.
        QCOMPARE(a[5].toInt(), hosts.size() - 1 - i); // the last report has cacheCount 0
        QCOMPARE(a[7], QString(master ? "true" : "false"));
        if (hosts[i] == closed) {
            // A refused node reports 10000 as its connect time and no bandwidth.
            QCOMPARE(a[1].toInt(), 10000);
            QCOMPARE(a[2].toDouble(), 0.0);
        } else {
            QVERIFY(a[1].toInt() < 10000);
            QVERIFY(a[2].toDouble() > 0.0);
        }
    }
    // Only the best node of the run is recommended, though every open one answered.
    QStringList recommended;
    for (const Report& report : reports) {
        if (report.args[6] == QLatin1String("0"))
            recommended << report.args[0];
        else
            QCOMPARE(report.args[6], QStringLiteral("1"));
    }
    // notRecommend is 0 for exactly one report and 1 for all the others.
    QCOMPARE(recommended.size(), 1);
    // On the master line the recommended host is what getBestNode returns; a null id pointer is
    // accepted here.
    if (master)
        QCOMPARE(recommended.first(), QString::fromUtf8(engine->getBestNode(nullptr)));
    // The closed first master never wins: the best node is the open one, id 2 from
    // loginReplyWithNodes.
    if (withClosedNode) {
        int nodeId = 0;
        QCOMPARE(QString::fromUtf8(engine->getBestNode(&nodeId)), open);
        QCOMPARE(nodeId, 2);
    }
}

void tst_VelaEngine2::publishAndStop_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("startResult");
    QTest::newRow("ingest node") << true << 0;
    // A refused ingest port makes startPublish report 2 and leaves the engine not publishing.
    QTest::newRow("closed port") << false << 2;
}

void tst_VelaEngine2::publishAndStop()
{
    QFETCH(bool, reachable);
    QFETCH(int, startResult);
    const quint16 port = reachable ? m_service.ingestPorts()[1] : closedPort();
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    Observer observer;
    // The only master node is host with id 1, which setPublishNode(1) selects below.
    EnginePtr engine = signedIn(observer, QJsonDocument(loginReplyWithNodes({host}, {})).toJson());
    QVERIFY(engine);
    // Connections are counted across the whole run, so the count is read before publishing and
    // compared as a difference.
    const int connectionsBefore = m_service.get("/_test/ingest").array()[1].toObject()["connections"].toInt();
    engine->setPublishNode(1);
    engine->startPublish();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnStartPublish", 1, kWaitMs));
    QCOMPARE(observer.named("OnStartPublish").front().args[0].toInt(), startResult);
    QCOMPARE(Ctl::isPublishing(engine.get()), reachable);
    if (reachable) {
        // The node must show one open connection, exactly one more connection in total, and some
        // received bytes.
        QTRY_COMPARE_WITH_TIMEOUT(m_service.get("/_test/ingest").array()[1].toObject()["open"].toInt(), 1, kWaitMs);
        QCOMPARE(m_service.get("/_test/ingest").array()[1].toObject()["connections"].toInt(), connectionsBefore + 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_service.get("/_test/ingest").array()[1].toObject()["bytes"].toInt() > 0, kWaitMs);
        // Recording starts while publishing, and stopPublish ends it too, as the checks after the
        // stop show.
        QCOMPARE(engine->startRecord(), 0);
        QVERIFY(Ctl::isRecording(engine.get()));
    }
    engine->stopPublish();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnStopPublish", 1, kWaitMs));
    // The stop reports 0 in both rows, even when the start failed.
    QCOMPARE(observer.named("OnStopPublish").front().args[0].toInt(), 0);
    QVERIFY(!Ctl::isPublishing(engine.get()));
    QVERIFY(!Ctl::isRecording(engine.get()));
    // The ingest node sees its connection closed.
    QTRY_COMPARE_WITH_TIMEOUT(m_service.get("/_test/ingest").array()[1].toObject()["open"].toInt(), 0, kWaitMs);
}

void tst_VelaEngine2::droppedStreamReconnects()
{
    Observer observer;
    // No scripted reply is set, so the service's own login reply is used; the stream is then
    // watched on ingest node 0.
    EnginePtr engine = signedIn(observer);
    QVERIFY(engine);
    // Bytes the ingest nodes received before this test, used by the final speed checks.
    const double receivedBefore = ingestBytes(m_service);
    SpeedReadings speed(engine.get());
    engine->startPublish();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnStartPublish", 1, kWaitMs));
    QCOMPARE(observer.named("OnStartPublish").front().args[0].toInt(), 0);
    const auto open = [this] { return m_service.get("/_test/ingest").array()[0].toObject()["open"].toInt(); };
    const auto sending = [&] { return speed.lastKbps() > 0; };
    // Each wait goes through speed.readUntil with its condition and kWaitMs, so speed readings
    // cover the cut and the reconnect.
    QVERIFY(speed.readUntil([&] { return open() == 1 && sending(); }, kWaitMs));
    // The drop endpoint must report exactly one stream dropped.
    QCOMPARE(m_service.post("/_test/ingest/drop", "").object()["dropped"].toInt(), 1);
    // A single drop yields one reconnect report, one success and no timeout.
    QVERIFY(speed.readUntil([&] { return Ctl::reportCount(engine.get(), "OnReconnectStreamSuccess") == 1; }, kWaitMs));
    QCOMPARE(Ctl::reportCount(engine.get(), "OnReconnectStream"), 1);
    QCOMPARE(Ctl::reportCount(engine.get(), "OnStreamTimeout"), 0);
    QVERIFY(speed.readUntil([&] { return open() == 1; }, kWaitMs));
    QVERIFY(speed.readUntil(sending, kWaitMs));
    std::vector<Report> all = observer.all();
    QStringList order;
    for (const Report& r : all)
        order << QString::fromStdString(r.callback);
    // The report list holds exactly these four callbacks in this order. OnStopPublish is not in it
    // yet, since the stop comes after.
    QCOMPARE(order, QStringList({"OnLogin", "OnStartPublish", "OnReconnectStream", "OnReconnectStreamSuccess"}));
    engine->stopPublish();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnStopPublish", 1, kWaitMs));
    // The speed never goes below nothing nor above what went out, through
    // the cut and after the stop.
    checkReadingsAfterStop(speed, m_service, receivedBefore);
}

void tst_VelaEngine2::lostNodeIsRetried_data()
{
    QTest::addColumn<int>("backAfterMs");
    QTest::addColumn<int>("stopCode");
    // Past a few quick attempts, within the minute of reconnects.
    QTest::newRow("node back after 12 s") << 12000 << 0;
    QTest::newRow("node gone for good") << -1 << -5;
}

void tst_VelaEngine2::lostNodeIsRetried()
{
    QFETCH(int, backAfterMs);
    QFETCH(int, stopCode);
    // The test's own listener acts as the ingest node, so it can refuse and then accept again on
    // the same port.
    QTcpServer node;
    QVERIFY(node.listen(QHostAddress::LocalHost));
    const quint16 port = node.serverPort();
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    Observer observer;
    EnginePtr engine = signedIn(observer, QJsonDocument(loginReplyWithNodes({host}, {})).toJson());
    QVERIFY(engine);
    engine->startPublish();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnStartPublish", 1, kWaitMs));
    QCOMPARE(observer.named("OnStartPublish").front().args[0].toInt(), 0);
    // Takes the engine's stream connection from the listener.
    QVERIFY(node.waitForNewConnection(kWaitMs));
    QTcpSocket* stream = node.nextPendingConnection();
    // Closing the listener first makes reconnect attempts refused; aborting the socket then cuts
    // the live stream.
    node.close();
    stream->abort();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnReconnectStream", 1, kWaitMs));
    if (backAfterMs >= 0) {
        QTest::qWait(backAfterMs);
        // Listening again on the same port lets a later attempt connect.
        QVERIFY(node.listen(QHostAddress::LocalHost, port));
        QVERIFY(Ctl::waitForReport(engine.get(), "OnReconnectStreamSuccess", 1, kWaitMs));
        QVERIFY(node.waitForNewConnection(kWaitMs));
        QCOMPARE(Ctl::reportCount(engine.get(), "OnStreamTimeout"), 0);
    } else {
        // The engine tries for a minute before the stream counts as lost.
        QVERIFY(Ctl::waitForReport(engine.get(), "OnStreamTimeout", 1, 6 * kWaitMs));
        QCOMPARE(Ctl::reportCount(engine.get(), "OnReconnectStreamSuccess"), 0);
    }
    // However many attempts were made, OnReconnectStream is reported once.
    QCOMPARE(Ctl::reportCount(engine.get(), "OnReconnectStream"), 1);
    // The stop that follows carries the lost connection's code.
    engine->stopPublish();
    QVERIFY(Ctl::waitForReport(engine.get(), "OnStopPublish", 1, kWaitMs));
    QCOMPARE(observer.named("OnStopPublish").front().args[0].toInt(), stopCode);
}

void tst_VelaEngine2::pushedFramesAreValidatedAndMixed_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("byteSizeCut");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("result");
    // Each row pushes a width x height frame filled with luma 200 from a foreign thread. Result 0
    // means the frame was taken, -1 that it was refused.
    QTest::newRow("co-host I420") << "mevoz" << 64 << 48 << 0 << 0 << 0;
    // Odd sizes are accepted with chroma planes rounded up: 65x47 needs 65*47 + 2*33*24 = 4639
    // bytes.
    QTest::newRow("odd width") << "mevoz" << 65 << 47 << 0 << 0 << 0;
    // A byteSize one below the frame's needed size is refused.
    QTest::newRow("byte size one short") << "mevoz" << 64 << 48 << 1 << 0 << -1;
    QTest::newRow("zero width") << "mevoz" << 0 << 48 << 0 << 0 << -1;
    // format 2 is refused; format 0 is accepted in these rows.
    QTest::newRow("not I420") << "mevoz" << 64 << 48 << 0 << 2 << -1;
    // A picture source takes no pushed frames.
    QTest::newRow("not a pushed source") << "picture" << 64 << 48 << 0 << 0 << -1;
    // 4096x3072 is accepted; 4098 in either dimension is refused.
    QTest::newRow("largest picture") << "mevoz" << 4096 << 3072 << 0 << 0 << 0;
    QTest::newRow("wider than 4096") << "mevoz" << 4098 << 3072 << 0 << 0 << -1;
    QTest::newRow("taller than 4096") << "mevoz" << 3072 << 4098 << 0 << 0 << -1;
}

namespace {

// A frame whose pixels cannot be read until the test lets them: the pushing
// thread stops inside its copy of them.
struct HeldPixels {
    // Shared with the signal handler, which can reach only statics. They hold the watched range
    // and two semaphores: one posted when a read is caught, one the test posts to let it go on.
    static inline uint8_t* pages = nullptr;
    static inline size_t size = 0;
    static inline sem_t copying;
    static inline sem_t release;
    // An address outside the range restores the default action and returns, so the faulting read
    // repeats and ends the process as an ordinary crash. Inside the range, it tells the test a
    // read is held and waits for release, retrying when sem_wait is interrupted. It then makes the
    // pages readable, so the read repeated on return succeeds.
    static void fault(int, siginfo_t* info, void*)
    {
        auto* at = static_cast<uint8_t*>(info->si_addr);
        if (at < pages || at >= pages + size) {
            signal(SIGSEGV, SIG_DFL);
            return;
        }
        sem_post(&copying);
        while (sem_wait(&release) != 0) {
        }
        mprotect(pages, size, PROT_READ | PROT_WRITE);
    }
    // Holds whoever reads the given pages from now on; returns the fault
    // handler it replaced.
    static struct sigaction watch(void* at, size_t bytes)
    {
        // Both semaphores restart at 0 on each call, and SA_SIGINFO makes the handler receive
        // si_addr. Callers put the returned action back with sigaction before leaving.
        pages = static_cast<uint8_t*>(at);
        size = bytes;
        sem_init(&copying, 0, 0);
        sem_init(&release, 0, 0);
        struct sigaction held{};
        struct sigaction saved{};
        held.sa_sigaction = &fault;
        held.sa_flags = SA_SIGINFO;
        sigaction(SIGSEGV, &held, &saved);
        return saved;
    }
};

// The engine's own copy of a pushed picture: the first block of the watched
// size that anything in the process asks for lies on pages of its own, which
// the test can then make unreadable.
struct WatchedBlock {
    // A nonzero value arms the watch for one allocation of exactly this many bytes; operator new
    // swaps it back to 0 as it takes it.
    static inline std::atomic<size_t> size{0};
    // The mapped block handed out, cleared again when operator delete unmaps it.
    static inline std::atomic<void*> block{nullptr};
    // Length of that mapping, rounded to whole pages, used for munmap and mprotect.
    static inline size_t mapped = 0;

    // Rounds up to whole pages: with 4096-byte pages, 1174278 bytes become 287 pages, or 1175552
    // bytes.
    static size_t pagesFor(size_t bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }
};

} // namespace

// Replaces the global allocator for the whole test program. compare_exchange lets only one
// allocation of the armed size, from any thread, take a fresh page-aligned mapping. A failed mmap
// falls back to malloc.
void* operator new(size_t size)
{
    size_t watched = size;
    if (size != 0 && WatchedBlock::size.compare_exchange_strong(watched, 0)) {
        void* pages = mmap(nullptr, WatchedBlock::pagesFor(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        if (pages != MAP_FAILED) {
            WatchedBlock::mapped = WatchedBlock::pagesFor(size);
            WatchedBlock::block = pages;
            return pages;
        }
    }
    // Zero-size requests never match the watch and get a 1-byte malloc, so each call returns a
    // distinct pointer.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// Only the pointer recorded in block is unmapped, with the recorded length. Every other pointer
// came from malloc and goes to free.
void operator delete(void* memory) noexcept
{
    void* watched = memory;
    if (memory && WatchedBlock::block.compare_exchange_strong(watched, nullptr)) {
        munmap(memory, WatchedBlock::mapped);
        return;
    }
    std::free(memory);
}

// Sized deletes take the same path and ignore the size, since a watched block's length is kept in
// mapped.
void operator delete(void* memory, size_t) noexcept
{
    operator delete(memory);
}

void tst_VelaEngine2::pushedFrameIsCopiedOutsideTheEngineLock()
{
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    QCOMPARE(engine->addSource("mevoz", Vela::SourceCoHost), 0);
    const int w = 640;
    const int h = 480;
    // 640x480 I420 needs 640*480*3/2 = 460800 bytes.
    const size_t bytes = size_t(w * h * 3 / 2);
    // The pixels are mapped unreadable, so the engine's first read of them faults into
    // HeldPixels::fault.
    void* pages = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    QVERIFY(pages != MAP_FAILED);
    const struct sigaction saved = HeldPixels::watch(pages, bytes);

    // Planes lie at offsets 0, w*h and w*h*5/4 within the held pages, with strides w, w/2 and w/2.
    const Vela::VideoFrame frame{{HeldPixels::pages, HeldPixels::pages + w * h, HeldPixels::pages + w * h * 5 / 4},
                                 {w, w / 2, w / 2}, int(HeldPixels::size), w, h, Vela::VideoFormatI420, 0};
    int pushed = 1;
    // The push runs on its own thread because it stops inside the copy until the test posts
    // release.
    std::thread pusher([&] { pushed = engine->pushVideoFrame("mevoz", &frame); });
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += kWaitMs / 1000;
    // copying is false when no read of the pages came within kWaitMs.
    const bool copying = sem_timedwait(&HeldPixels::copying, &until) == 0;
    // While the copy stands, the program's own calls go through.
    auto call = std::async(std::launch::async, [&] { return engine->hasSource("mevoz"); });
    // answered is false when hasSource did not return while the copy was held.
    const bool answered = call.wait_for(std::chrono::milliseconds(kWaitMs)) == std::future_status::ready;
    // Release is posted whatever happened, and the thread is joined and the handler restored
    // before any check. A failing QVERIFY therefore cannot return with the pusher still held or
    // the handler still installed.
    sem_post(&HeldPixels::release);
    pusher.join();
    call.wait();
    sigaction(SIGSEGV, &saved, nullptr);
    munmap(pages, HeldPixels::size);
    QVERIFY(copying);
    QVERIFY2(answered, "an engine call waited for a pushed frame's copy");
    QVERIFY(call.get());
    QCOMPARE(pushed, 0);
    // The held frame still counts as taken once released.
    QCOMPARE(Ctl::pushedSource(engine.get(), "mevoz").videoFrames, 1);
}

void tst_VelaEngine2::pushedPictureIsMixedOutsideTheEngineLock()
{
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    engine->setBaseResolution(320, 240);
    QCOMPARE(engine->addSource("mevoz", Vela::SourceCoHost), 0);
    // Hidden, the source is not mixed: its picture is first read once the
    // test holds whoever reads it.
    engine->setSourceVisible("mevoz", false);
    // A 1022x766 I420 frame is 1022*766 + 2*511*383 = 1174278 bytes. That is the size armed below,
    // so the engine's copy lands on watched pages.
    const int w = 1022;
    const int h = 766;
    const int cw = w / 2;
    const int ch = h / 2;
    QByteArray i420(w * h + 2 * cw * ch, char(128));
    std::memset(i420.data(), 200, size_t(w * h));
    const auto* y = reinterpret_cast<const uint8_t*>(i420.constData());
    const Vela::VideoFrame frame{{y, y + w * h, y + w * h + cw * ch}, {w, cw, cw}, int(i420.size()), w, h,
                                 Vela::VideoFormatI420, 0};
    // Armed only for the push and disarmed right after, so no later allocation of that size is
    // taken.
    WatchedBlock::size = size_t(i420.size());
    int pushed = 1;
    std::thread([&] { pushed = engine->pushVideoFrame("mevoz", &frame); }).join();
    WatchedBlock::size = 0;
    QCOMPARE(pushed, 0);
    // block is null when no allocation of that size happened during the push, or when it was
    // already freed.
    void* kept = WatchedBlock::block;
    QVERIFY2(kept, "the engine kept no copy of the picture");

    // The whole mapping, as rounded by pagesFor, is watched and made unreadable.
    const struct sigaction saved = HeldPixels::watch(kept, WatchedBlock::mapped);
    QVERIFY(mprotect(kept, WatchedBlock::mapped, PROT_NONE) == 0);
    // Showing the source lets the mixer read the picture, and that read faults and is held.
    engine->setSourceVisible("mevoz", true);
    timespec until{};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += kWaitMs / 1000;
    const bool mixing = sem_timedwait(&HeldPixels::copying, &until) == 0;

    // The mixer stands inside its read of the picture. Unless this thread's
    // call comes back first, the picture is let go after the wait limit.
    std::mutex gate;
    std::condition_variable answered;
    bool returned = false;
    bool releasedFirst = false;
    // The releaser lets the mixer go once this thread's call returns, or after kWaitMs if it does
    // not, so a call waiting on the mixer cannot hang the test. releasedFirst records the second
    // case.
    std::thread releaser([&] {
        std::unique_lock<std::mutex> lock(gate);
        if (!answered.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return returned; }))
            releasedFirst = true;
        sem_post(&HeldPixels::release);
    });
    // The call under test, made while the mixer is held.
    const bool visible = engine->isSourceVisible("mevoz");
    {
        std::lock_guard<std::mutex> lock(gate);
        returned = true;
    }
    answered.notify_all();
    releaser.join();
    if (!mixing)
        sem_post(&HeldPixels::release);
    const int seen = observer.mixerFrames();
    // Two more mixed frames show that mixing resumed after the release.
    const bool mixedOn = QTest::qWaitFor([&] { return observer.mixerFrames() > seen + 1; }, kWaitMs);
    sigaction(SIGSEGV, &saved, nullptr);
    QVERIFY2(mixing, "the mixer never read the pushed picture");
    QVERIFY2(!releasedFirst, "an engine call waited for the mixer's read of a pushed picture");
    QVERIFY(visible);
    QVERIFY(mixedOn);
    QByteArray pixels;
    observer.lastFrame(&pixels);
    // The centre luma, at (160, 120), must be the pushed 200.
    QCOMPARE(pixels.size(), 320 * 240 * 3 / 2);
    QCOMPARE(quint8(pixels[120 * 320 + 160]), quint8(200));
}

void tst_VelaEngine2::pushedFramesAreValidatedAndMixed()
{
    QFETCH(QString, source);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, byteSizeCut);
    QFETCH(int, format);
    QFETCH(int, result);
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    engine->setBaseResolution(320, 240);
    engine->addSource("picture", Vela::SourcePicture);
    engine->addSource("mevoz", Vela::SourceCoHost);
    // The co-host picture starts at the canvas centre and covers half the canvas's width and
    // height, on top of the picture source.
    engine->setSourceTransform("mevoz", {0.5, 0.5, 0.5, 0.5, 2, 0});

    // Chroma sizes round up: a width of 65 gives 33 columns.
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    // Luma 200 and chroma 128 throughout.
    QByteArray i420(width * height + 2 * cw * ch, char(128));
    std::memset(i420.data(), 200, size_t(width * height));
    Vela::VideoFrame frame{};
    frame.data[0] = reinterpret_cast<const uint8_t*>(i420.constData());
    frame.data[1] = frame.data[0] + width * height;
    frame.data[2] = frame.data[1] + cw * ch;
    frame.lineSize[0] = width;
    frame.lineSize[1] = cw;
    frame.lineSize[2] = cw;
    // byteSizeCut lowers the declared size without changing the buffer.
    frame.byteSize = i420.size() - byteSizeCut;
    frame.width = width;
    frame.height = height;
    frame.format = format;
    // Pushes come from a foreign thread.
    int pushed = 1;
    std::thread([&] { pushed = engine->pushVideoFrame(source.toUtf8(), &frame); }).join();
    QCOMPARE(pushed, result);
    // The source's read-back counts only what it took.
    const Ctl::PushedSource taken = Ctl::pushedSource(engine.get(), source.toStdString());
    // A refused push counts nothing and leaves the last size at 0x0.
    QCOMPARE(taken.videoFrames, result == 0 ? 1 : 0);
    QCOMPARE(QSize(taken.lastWidth, taken.lastHeight), result == 0 ? QSize(width, height) : QSize(0, 0));

    const int seen = observer.mixerFrames();
    // Waiting for two more mixes ensures that one started after the push.
    QTRY_VERIFY_WITH_TIMEOUT(observer.mixerFrames() > seen + 1, kWaitMs);
    QVERIFY(!observer.mixerOnCallerThread());
    QByteArray pixels;
    const Vela::VideoFrame mixed = observer.lastFrame(&pixels);
    // The mix comes out as NV12 at the base resolution: 320-byte rows for luma and for the
    // interleaved chroma, 320*240*3/2 = 115200 bytes, all copied by the Observer.
    QCOMPARE(mixed.format, int(Vela::VideoFormatNV12));
    QCOMPARE(mixed.width, 320);
    QCOMPARE(mixed.height, 240);
    QCOMPARE(mixed.lineSize[0], 320);
    QCOMPARE(mixed.lineSize[1], 320);
    QCOMPARE(mixed.byteSize, 320 * 240 * 3 / 2);
    QCOMPARE(pixels.size(), mixed.byteSize);
    // The pushed picture fills the lower right quarter; the rest is the scene's dark picture.
    QVERIFY(quint8(pixels[10 * 320 + 10]) < 100);
    // Pixel (250, 200) lies in the lower right quarter, while (10, 10) lies outside it, on the
    // dark picture.
    if (result == 0)
        QCOMPARE(quint8(pixels[200 * 320 + 250]), quint8(200));
    else
        QVERIFY(quint8(pixels[200 * 320 + 250]) < 100);
    // A removed source forgets what it took.
    engine->removeSource(source.toUtf8());
    // After a refused push the count was already 0.
    QCOMPARE(Ctl::pushedSource(engine.get(), source.toStdString()).videoFrames, 0);
}

void tst_VelaEngine2::currentAudioDevices_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("current");
    // With FollowList the current device is the first one listed after the default entry, here
    // 'Desk Mic'. Given returns the given device even though the list lacks it, and None returns
    // nothing.
    QTest::newRow("follows the list, past Default") << int(Ctl::CurrentDevice::FollowList) << "Desk Mic/mic-1";
    QTest::newRow("a device that is not listed") << int(Ctl::CurrentDevice::Given) << "USB Mic/usb-9";
    QTest::newRow("none") << int(Ctl::CurrentDevice::None) << "";
}

void tst_VelaEngine2::currentAudioDevices()
{
    QFETCH(int, mode);
    QFETCH(QString, current);
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    // The same three-entry list is used for input and output; here the default entry is in upper
    // case.
    const std::vector<Ctl::Device> list{{"DEFAULT", "default"}, {"Desk Mic", "mic-1"}, {"Studio Mic", "mic-2"}};
    Ctl::setAudioInputDevices(e, list);
    Ctl::setAudioOutputDevices(e, list);
    Ctl::setCurrentAudioInputDevice(e, Ctl::CurrentDevice(mode), {"USB Mic", "usb-9"});
    Ctl::setCurrentAudioOutputDevice(e, Ctl::CurrentDevice(mode), {"USB Mic", "usb-9"});

    // Runs the same check on both getters through member-function pointers.
    for (auto report : {&IBroadcastEngine::getCurrentAudioInputDevice, &IBroadcastEngine::getCurrentAudioOutputDevice}) {
        QStringList seen;
        const bool present = (e->*report)([&seen](const char* name, const char* id) {
            seen << QString::fromUtf8(name) + '/' + QString::fromUtf8(id);
        });
        // The getter returns whether a device exists. It calls the callback once when one does and
        // not at all when none does.
        QCOMPARE(present, !current.isEmpty());
        QCOMPARE(seen, current.isEmpty() ? QStringList() : QStringList{current});
    }
    // An unbound microphone source reports the system's current microphone.
    QString property;
    // A microphone property made by name, with no device bound, reports the same current
    // microphone. The callback records only a non-empty id, so None leaves property empty.
    AudioInputSourceProperty::create("standard_audio_input_device")->getCurrentDevice(
        [&property](const char* name, const char* id) {
            if (*id)
                property = QString::fromUtf8(name) + '/' + QString::fromUtf8(id);
        });
    QCOMPARE(property, current);
}

void tst_VelaEngine2::mediaAudioRouting_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("output");
    // Each row gives the name passed to setMediaAudioDevice and the device the clip is then routed
    // to, where an empty output means silenced. An unrouted clip is on 'Speakers'.
    QTest::newRow("never routed") << "" << "Speakers";
    QTest::newRow("listed device") << "Headphones" << "Headphones";
    // An unlisted name is accepted when it is the current output device.
    QTest::newRow("the current, unlisted speaker") << "USB Headset" << "USB Headset";
    // 'disable', a name that is not listed, and a listed name in different case all leave the clip
    // silent.
    QTest::newRow("disable") << "disable" << "";
    QTest::newRow("unknown name") << "disabled" << "";
    QTest::newRow("name differing in case") << "headphones" << "";
}

void tst_VelaEngine2::mediaAudioRouting()
{
    QFETCH(QString, device);
    QFETCH(QString, output);
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    Ctl::setAudioOutputDevices(e, {{"Default", "default"}, {"Speakers", "spk-1"}, {"Headphones", "spk-2"}});
    e->addSource("clip", Vela::SourceMedia);
    e->addSource("picture", Vela::SourcePicture);
    if (device == QLatin1String("USB Headset"))
        Ctl::setCurrentAudioOutputDevice(e, Ctl::CurrentDevice::Given, {"USB Headset", "usb-3"});
    if (!device.isEmpty())
        e->setMediaAudioDevice("clip", device.toUtf8().constData());

    const auto routed = Ctl::mediaAudioDevices(e);
    // Only the media source is routed; the picture has no entry.
    QCOMPARE(int(routed.size()), 1);
    QCOMPARE(QString::fromStdString(routed.at("clip")), output);
    // A later, known device brings the sound back.
    e->setMediaAudioDevice("clip", "Speakers");
    QCOMPARE(QString::fromStdString(Ctl::mediaAudioDevices(e).at("clip")), QStringLiteral("Speakers"));
}

void tst_VelaEngine2::heldMediaClock()
{
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    // Declares a duration of 200000 for that file. Positions are set in the same unit and read
    // back divided by 1000 and truncated, so 50500 reads as 50.
    Ctl::setMediaDuration(e, "/v/a.mp4", 200000);
    e->addSource("clips", Vela::SourceMedia);
    // The clock is held before the file is set, so no time passes on it.
    Ctl::holdMediaClock(e, true);
    e->setMediaFile("clips", "/v/a.mp4");

    // Held, the clock moves only when told.
    QTest::qWait(1200);
    QCOMPARE(e->getMediaPosition("clips"), 0);
    Ctl::setMediaPosition(e, "clips", 50500);
    QCOMPARE(e->getMediaPosition("clips"), 50);
    // Seeking to 66.5 reads back as 66.
    e->seekMedia("clips", 66.5);
    QCOMPARE(e->getMediaPosition("clips"), 66);
    // A position past the end reads back as the duration, 200000 / 1000 = 200.
    Ctl::setMediaPosition(e, "clips", 999999);
    QCOMPARE(e->getMediaPosition("clips"), 200);
    QCOMPARE(e->getMediaDuration("clips"), int64_t(200000));

    // The pause flag outlives a new file; the file starts from its beginning.
    e->setMediaPlayState("clips", true);
    e->setMediaFile("clips", "disable");
    e->setMediaFile("clips", "/v/a.mp4");
    QVERIFY(e->getMediaPlayState("clips"));
    QCOMPARE(e->getMediaPosition("clips"), 0);

    // Released, it follows real time again from where it stood.
    Ctl::setMediaPosition(e, "clips", 10000);
    e->setMediaPlayState("clips", false);
    Ctl::holdMediaClock(e, false);
    // Starting from 10, the position reaches 11 after about a second of real time.
    QTRY_COMPARE_WITH_TIMEOUT(e->getMediaPosition("clips"), 11, kWaitMs);
}

void tst_VelaEngine2::playlistAndKeyColourKeptAsGiven()
{
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    e->addSource("clips", Vela::SourceMedia);
    // Empty entries, a lone '?' and an empty list are all returned byte for byte.
    for (const char* list : {"a.mp4??b.mp4", "/v/a.mp4", "?", ""}) {
        e->setMediaPlaylist("clips", list);
        QCOMPARE(QByteArray(e->getMediaPlaylist("clips")), QByteArray(list));
    }
    e->addSource("camera", Vela::SourceCamera);
    e->addSourceFilter("camera", "filter");
    // A new filter's key colour is 'green'. Later values are returned exactly as set, whatever
    // their case and even when empty.
    QCOMPARE(QByteArray(e->getColorKeyColor("camera", "filter")), QByteArray("green"));
    for (const char* color : {"blue", "Green", ""}) {
        e->setColorKeyColor("camera", "filter", color);
        QCOMPARE(QByteArray(e->getColorKeyColor("camera", "filter")), QByteArray(color));
    }
}

void tst_VelaEngine2::raisedAudioReports_data()
{
    QTest::addColumn<float>("level");
    // Levels outside 0 to 1, and NaN, are passed to the observer unchanged.
    QTest::newRow("above 1") << 1.5f;
    QTest::newRow("negative") << -0.5f;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("within the groove") << 0.25f;
}

// Tests raise audio reports for any name and value, in order, on the report thread.
void tst_VelaEngine2::raisedAudioReports()
{
    QFETCH(float, level);
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    Ctl::raiseActivateAudioSource(e, "no such source");
    Ctl::raiseAudioVolume(e, "no such source", level, 0.1f, 0.2f);
    Ctl::raiseDeactivateAudioSource(e, "no such source");
    // Waits until every queued report has been delivered, so all three are in the observer before
    // the checks.
    QVERIFY(Ctl::waitForQueuedReports(e, kWaitMs));

    QStringList order;
    for (const Report& r : observer.all()) {
        QVERIFY(!r.onCallerThread);
        order << QString::fromStdString(r.callback) + ':' + r.args.join(',');
    }
    // The volume report goes to the level map, not the report list, so only activate and
    // deactivate appear.
    QCOMPARE(order, QStringList({"OnActivateAudioSource:no such source", "OnDeactivateAudioSource:no such source"}));
    float reported = 0;
    QVERIFY(observer.lastLevel("no such source", &reported));
    QVERIFY(!observer.levelOnCallerThread());
    // NaN never equals itself, so it is checked with isnan.
    if (std::isnan(level))
        QVERIFY(std::isnan(reported));
    else
        QCOMPARE(reported, level);
    // Raising reports creates no source by that name.
    QVERIFY(!e->hasSource("no such source"));
}

void tst_VelaEngine2::endToEnd()
{
    TestDataDir dir;
    Observer observer;
    EnginePtr engine(IBroadcastEngine::create(&observer));
    IBroadcastEngine* e = engine.get();
    // initialize must return 0; the login then uses the service's own reply.
    QCOMPARE(e->initialize(), 0);
    e->login("test-room", "teacher02", "Test%20Teacher", "secret");
    QVERIFY(Ctl::waitForReport(e, "OnLogin", 1, kWaitMs));
    QCOMPARE(observer.named("OnLogin").front().args[0], QStringLiteral("0"));

    e->setAudioInputDevice("standard_audio_input_device", "Built-in Microphone", "alsa_input.builtin-mic");
    e->addSource("camera", Vela::SourceCamera);
    e->moveSource("camera", Vela::MoveFitKeepAspect);
    e->saveScene((dir.path() + "/").toUtf8(), 0);
    e->saveScene((dir.path() + "/").toUtf8(), 1);
    QVERIFY(QFile::exists(dir.filePath("scene1.json")));

    e->setUseMasterLine(true);
    e->startNodeSpeedTest();
    // Waits for two node reports on the master line.
    QVERIFY(Ctl::waitForReport(e, "OnRtmpAllNodeTestFinish", 2, kWaitMs));
    int nodeId = 0;
    const QByteArray best = e->getBestNode(&nodeId);
    QVERIFY(!best.isEmpty());
    // The best node's id from the speed test is the one published to.
    e->setPublishNode(nodeId);
    e->startPublish();
    QVERIFY(Ctl::waitForReport(e, "OnStartPublish", 1, kWaitMs));
    QCOMPARE(observer.named("OnStartPublish").front().args[0], QStringLiteral("0"));
    e->stopPublish();
    QVERIFY(Ctl::waitForReport(e, "OnStopPublish", 1, kWaitMs));

    for (const Report& r : observer.all())
        QVERIFY2(!r.onCallerThread, r.callback.c_str());
    Vela::StatusBarValue status{};
    e->getStatusBarValue(&status);
    // The status text must end in 'kb/s' and the CPU share must not be negative.
    QVERIFY(QByteArray(status.speedText).endsWith("kb/s"));
    QVERIFY(status.cpuPercent >= 0.0);
    // The engine clock never reads less on a later call.
    const int64_t t0 = e->getClockNs();
    QVERIFY(e->getClockNs() >= t0);
}

// Creates a QCoreApplication rather than a GUI one and runs the slots in declaration order.
QTEST_GUILESS_MAIN(tst_VelaEngine2)
#include "tst_VelaEngine2.moc"
