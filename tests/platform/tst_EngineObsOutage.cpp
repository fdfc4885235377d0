// Label: obs
// The engine on libobs through outages of the local service's real RTMP
// server: its nginx stopped (it reads nothing), killed (the service starts
// it again) and gone for good. Runs under a bare X server (xvfb-run).

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include "LocalService.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kWaitMs = 20000;

class Observer : public IBroadcastEngineObserver {
public:
    std::atomic<int> mixedWidth{0}; // of the last mixed picture
    int count(const QString& callback)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(m_reports.count(callback));
    }
    QStringList reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.clear();
    }

    void OnLoadSources() override {}
    void OnLogin(int result, const char*) override { add("OnLogin " + QString::number(result)); }
    void OnStartPublish(int result, const char*) override { add("OnStartPublish " + QString::number(result)); }
    void OnStopPublish(int code) override { add("OnStopPublish " + QString::number(code)); }
    void OnCreateLiveIdNotify(const char*, const char*) override {}
    void OnGetPitIdResult(const char*, const char*) override {}
    void OnRtmpAllNodeTestFinish(const char*, int, float, int, int, int, int, bool) override {}
    void OnActivateAudioSource(const char*) override {}
    void OnDeactivateAudioSource(const char*) override {}
    void OnReconnectStream() override { add("OnReconnectStream"); }
    void OnReconnectStreamSuccess() override { add("OnReconnectStreamSuccess"); }
    void OnAudioVolume(const char*, float, float, float) override {}
    void OnCameraFrame(const char*, const Vela::VideoFrame*) override {}
    void OnVideoMixerFrame(const Vela::VideoFrame* frame) override { mixedWidth = frame->width; }
    void OnStreamTimeout() override { add("OnStreamTimeout"); }

private:
    void add(const QString& report)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports << report;
    }
    std::mutex m_mutex;
    QStringList m_reports;
};

struct EngineDeleter {
    void operator()(IBroadcastEngine* engine) const { IBroadcastEngine::release(engine); }
};

} // namespace

class tst_EngineObsOutage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void outageIsSurvived_data();
    void outageIsSurvived();
    void stopDuringOutage();
    void statusWhileStopping();
    void serverGoneForGood();
    void pictureSizeChanges();

private:
    bool waitFor(const QString& report, int count = 1, int ms = kWaitMs)
    {
        return QTest::qWaitFor([&] { return m_observer.count(report) >= count; }, ms);
    }
    bool publish();
    bool stop(int code);
    // Sends the signal to every process of the service's nginx.
    void signalNginx(int signal);
    int recordings() { return m_service.get("/_test/ingest/recordings").array().size(); }
    qint64 newestRecordingSize()
    {
        const QJsonArray files = m_service.get("/_test/ingest/recordings").array();
        return files.isEmpty() ? 0 : QFileInfo(files.last().toString()).size();
    }
    int droppedFrames();

    LocalService m_service;
    QTemporaryDir m_dir;
    Observer m_observer;
    std::unique_ptr<IBroadcastEngine, EngineDeleter> m_engine;
    QList<int> m_stopped;
};

bool tst_EngineObsOutage::publish()
{
    m_observer.clear();
    const int before = recordings();
    m_engine->startPublish();
    if (!waitFor("OnStartPublish 0"))
        return false;
    // The stream counts once its media reaches the server.
    return QTest::qWaitFor([&] { return recordings() > before && newestRecordingSize() > 4096; }, kWaitMs);
}

bool tst_EngineObsOutage::stop(int code)
{
    m_engine->stopPublish();
    return waitFor("OnStopPublish " + QString::number(code));
}

void tst_EngineObsOutage::signalNginx(int signal)
{
    const QJsonArray processes = m_service.get("/_test/ingest/rtmp").object()["processes"].toArray();
    QVERIFY(!processes.isEmpty());
    for (const QJsonValue& pid : processes) {
        QCOMPARE(::kill(pid.toInt(), signal), 0);
        if (signal == SIGSTOP)
            m_stopped << pid.toInt();
    }
    if (signal == SIGCONT)
        m_stopped.clear();
}

int tst_EngineObsOutage::droppedFrames()
{
    Vela::StatusBarValue value{};
    m_engine->getStatusBarValue(&value);
    return QString::fromUtf8(value.droppedText).section(' ', 0, 0).toInt();
}

void tst_EngineObsOutage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY2(m_service.get("/_test/ingest").array().first()["rtmp"].toBool(), "nginx with the RTMP module");
    m_engine.reset(IBroadcastEngine::create(&m_observer));
#ifdef VELA_ENGINE_FOLDER
    // A sanitized twin runs the engine built with it, not the program's.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(maps.readAll().contains("/" VELA_ENGINE_FOLDER "/libVelaEngine2.so"));
#endif
    // libobs starts slowly on a busy machine and under ThreadSanitizer.
    QCOMPARE(QString::fromStdString(VelaEngine2Control::backendName(m_engine.get(), 3 * kWaitMs)), QString("obs"));
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->initialize(), 0);
    e->setBaseResolution(640, 360);
    e->setOutputResolution(640, 360);
    e->setFrameRate(15);
    e->applyVideoSettings();
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(0, 120, 200));
    QVERIFY(picture.save(m_dir.filePath("blue.png")));
    QCOMPARE(e->addSource("picture", Vela::SourcePicture), 0);
    e->setImageFile("picture", m_dir.filePath("blue.png").toUtf8().constData());
    QCOMPARE(e->addSource("caption", Vela::SourceText), 0);
    e->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    QVERIFY(waitFor("OnLogin 0"));
}

void tst_EngineObsOutage::cleanup()
{
    // A failed test leaves no server stopped behind it.
    for (int pid : m_stopped)
        ::kill(pid, SIGCONT);
    m_stopped.clear();
    if (m_engine && VelaEngine2Control::isPublishing(m_engine.get())) {
        m_observer.clear();
        m_engine->stopPublish();
        waitFor("OnStopPublish", 1);
    }
    m_service.post("/_test/ingest/rtmp", R"({"restartDelayMs": 300})");
}

void tst_EngineObsOutage::cleanupTestCase()
{
    m_engine.reset();
    m_service.stop();
}

void tst_EngineObsOutage::outageIsSurvived_data()
{
    QTest::addColumn<bool>("killed");
    // Longer than libobs's own reconnects would last, shorter than the minute.
    QTest::newRow("server stops reading") << false;
    QTest::newRow("server killed, back after 12 s") << true;
}

void tst_EngineObsOutage::outageIsSurvived()
{
    QFETCH(bool, killed);
    QVERIFY(publish());
    const int before = recordings();
    if (killed) {
        m_service.post("/_test/ingest/rtmp", R"({"restartDelayMs": 12000})");
        signalNginx(SIGKILL);
    } else {
        signalNginx(SIGSTOP);
    }
    // The presenter is told, and what the viewer misses counts as dropped.
    QVERIFY(waitFor("OnReconnectStream"));
    QVERIFY(QTest::qWaitFor([&] { return droppedFrames() > 0; }, kWaitMs));
    const int droppedInOutage = droppedFrames();
    QTest::qWait(killed ? 0 : 10000);
    if (!killed)
        signalNginx(SIGCONT);
    QVERIFY(waitFor("OnReconnectStreamSuccess", 1, 2 * kWaitMs));
    // The stream goes on at the server.
    QVERIFY(QTest::qWaitFor([&] { return recordings() > before && newestRecordingSize() > 4096; }, kWaitMs));
    QVERIFY(droppedFrames() >= droppedInOutage);
    QCOMPARE(m_observer.count("OnStreamTimeout"), 0);
    QCOMPARE(m_observer.count("OnReconnectStream"), 1);
    QVERIFY(stop(0));
}

void tst_EngineObsOutage::stopDuringOutage()
{
    QVERIFY(publish());
    signalNginx(SIGSTOP);
    QVERIFY(waitFor("OnReconnectStream"));
    // A reconnect now waits on a server that does not answer its handshake.
    QTest::qWait(3000);
    m_engine->stopPublish();
    const bool stopped = waitFor("OnStopPublish 0");
    const QStringList reports = m_observer.reports();
    signalNginx(SIGCONT);
    QVERIFY2(stopped, qPrintable(reports.join(", ")));
    QVERIFY(!VelaEngine2Control::isPublishing(m_engine.get()));
    // A new live goes out at once.
    QVERIFY(publish());
    QVERIFY(stop(0));
}

void tst_EngineObsOutage::statusWhileStopping()
{
    // The status bar asks all the time, also while the stream's output is
    // made and released; under ThreadSanitizer any unguarded read shows.
    std::atomic<bool> done{false};
    std::thread poller([&] {
        while (!done) {
            Vela::StatusBarValue value{};
            m_engine->getStatusBarValue(&value);
        }
    });
    for (int i = 0; i < 3; ++i) {
        const bool published = publish();
        const bool stopped = stop(0);
        if (!published || !stopped) {
            done = true;
            poller.join();
            QFAIL("publishing did not start or stop");
        }
    }
    done = true;
    poller.join();
}

void tst_EngineObsOutage::serverGoneForGood()
{
    QVERIFY(publish());
    // The nodes stop taking streams: the engine tries for a minute, then gives up.
    m_service.post("/_test/ingest/close", "");
    QVERIFY(waitFor("OnReconnectStream"));
    QVERIFY(waitFor("OnStreamTimeout", 1, 120000));
    QCOMPARE(m_observer.count("OnReconnectStreamSuccess"), 0);
    QCOMPARE(m_observer.count("OnStreamTimeout"), 1);
    // The stop that follows carries the lost connection's code.
    QVERIFY(stop(-5));
}

void tst_EngineObsOutage::pictureSizeChanges()
{
    // Between lives each change resets libobs's video while its drawing
    // thread hands the mixed picture on; that thread may not take a lock the
    // reset has destroyed (ThreadSanitizer sees it).
    for (int width : {320, 640, 320, 640, 320, 640}) {
        m_engine->setOutputResolution(width, width * 9 / 16);
        m_engine->applyVideoSettings();
        QVERIFY(QTest::qWaitFor([&] { return m_observer.mixedWidth == width; }, kWaitMs));
    }
}

QTEST_MAIN(tst_EngineObsOutage)
#include "tst_EngineObsOutage.moc"
