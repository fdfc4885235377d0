// Label: obs
// The engine on libobs through outages of the local service's real RTMP
// server: its nginx stopped (it reads nothing), killed (the service starts
// it again) and gone for good; and through a link in front of it (a relay)
// that pauses, goes silent, or goes dark so that no connect is answered.
// Runs under a bare X server (xvfb-run).

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include "EngineChild.h"
#include "LinkRelay.h"
#include "LocalService.h"
#include "TestDeadline.h"
#include "ToolOutput.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kWaitMs = 20000;
// The link's receive buffer: the bytes a real link holds in flight.
constexpr int kLinkBuffer = 32 * 1024;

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
    void pauseOfTheLink_data();
    void pauseOfTheLink();
    void darkLinkAtGoLive_data();
    void darkLinkAtGoLive();
    void darkLinkWhileLive();
    void closeOnDarkLink_data();
    void closeOnDarkLink();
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
    // The ingest node the engine publishes to becomes 127.0.0.1:port (0: the
    // service's own nodes again), and the engine signs in anew to learn it.
    bool publishThrough(quint16 port);
    // The engine publishes through a new link in front of nginx.
    bool throughLink()
    {
        return m_link.start(quint16(m_service.get("/_test/ingest/rtmp").object()["port"].toInt()), kLinkBuffer)
               && publishThrough(m_link.port());
    }
    // Times nginx refused a second publisher of a stream it already has.
    int alreadyPublishing();

    LocalService m_service;
    LinkRelay m_link;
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
        // A killed master's workers are killed by the service as it sees the
        // master end, which on a busy machine can come before the next kill.
        const bool sent = ::kill(pid.toInt(), signal) == 0 || (signal == SIGKILL && errno == ESRCH);
        QVERIFY2(sent, qPrintable(QStringLiteral("signal %1 to nginx process %2: %3")
                                      .arg(signal)
                                      .arg(pid.toInt())
                                      .arg(QString::fromLocal8Bit(std::strerror(errno)))));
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

bool tst_EngineObsOutage::publishThrough(quint16 port)
{
    m_service.setIngestNode("demo-room", port);
    m_observer.clear();
    m_engine->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    return waitFor("OnLogin 0");
}

int tst_EngineObsOutage::alreadyPublishing()
{
    const QJsonArray processes = m_service.get("/_test/ingest/rtmp").object()["processes"].toArray();
    if (processes.isEmpty())
        return -1;
    // The master's command line names its prefix, where its log is.
    QFile command(QStringLiteral("/proc/%1/cmdline").arg(processes.first().toInt()));
    if (!command.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> args = command.readAll().split('\0');
    const int at = int(args.indexOf("-p"));
    QFile log(QString::fromLocal8Bit(at >= 0 && at + 1 < args.size() ? args[at + 1] : QByteArray()) + "/logs/error.log");
    return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("already publishing")) : 0;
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
    QCOMPARE(QString::fromStdString(VelaEngine2Control::backendName(m_engine.get(), TestDeadline::msLeft())),
             QString("obs"));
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
    if (m_link.port() != 0) {
        m_link.stop();
        QVERIFY(publishThrough(0));
    }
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

void tst_EngineObsOutage::pauseOfTheLink_data()
{
    QTest::addColumn<int>("liveMs");  // how long the stream runs before the pause
    QTest::addColumn<int>("pauseMs"); // 0: until the engine cuts the stream
    QTest::addColumn<bool>("lossless");
    // The buffers hold the stream through a pause of a few seconds, also on
    // a connection just made (a server just started is often slow at
    // first); a longer one may cost pictures but the stream goes on; a link
    // that stays silent is cut and the presenter told.
    QTest::newRow("2.5 s at the start: ridden out whole") << 0 << 2500 << true;
    QTest::newRow("2.5 s: ridden out whole") << 2000 << 2500 << true;
    QTest::newRow("3.5 s: not cut") << 2000 << 3500 << false;
    QTest::newRow("silent: cut, then back") << 2000 << 0 << false;
}

void tst_EngineObsOutage::pauseOfTheLink()
{
    QFETCH(int, liveMs);
    QFETCH(int, pauseMs);
    QFETCH(bool, lossless);
    QVERIFY(throughLink());
    const int recordingsBefore = recordings();
    m_engine->startPublish();
    QVERIFY(waitFor("OnStartPublish 0"));
    QTest::qWait(liveMs);
    m_link.pause();
    if (pauseMs > 0)
        QTest::qWait(pauseMs);
    else
        QVERIFY(waitFor("OnReconnectStream"));
    m_link.resume();
    if (pauseMs == 0) {
        QVERIFY(waitFor("OnReconnectStreamSuccess", 1, 2 * kWaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] { return recordings() > recordingsBefore + 1 && newestRecordingSize() > 4096; }, kWaitMs));
        QVERIFY(stop(0));
        return;
    }
    // The stream runs on after the pause, its backlog sent.
    QVERIFY(QTest::qWaitFor([&] { return recordings() > recordingsBefore && newestRecordingSize() > 4096; },
                            kWaitMs));
    QTest::qWait(3000);
    const QString recording = m_service.get("/_test/ingest/recordings").array().last().toString();
    QVERIFY(stop(0));
    const QStringList reports = m_observer.reports();
    QVERIFY2(!reports.contains("OnReconnectStream"), qPrintable(reports.join(", ")));
    QCOMPARE(recordings(), recordingsBefore + 1);
    if (lossless) {
        // Every picture reached the server: no gap wider than a few frames.
        const double gap = longestPictureGap(recording);
        QVERIFY2(gap > 0 && gap < 0.5, qPrintable(QStringLiteral("gap of %1 s").arg(gap)));
    }
}

void tst_EngineObsOutage::darkLinkAtGoLive_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("given up") << false;
    QTest::newRow("stopped by the presenter") << true;
}

void tst_EngineObsOutage::darkLinkAtGoLive()
{
    QFETCH(bool, stopped);
    QVERIFY(throughLink());
    const int refusedBefore = alreadyPublishing();
    QVERIFY(m_link.darken());
    m_engine->startPublish();
    QVERIFY(QTest::qWaitFor([&] { return m_link.connectsWaiting() == 1; }, kWaitMs));
    if (stopped) {
        m_engine->stopPublish();
        QVERIFY(waitFor("OnStopPublish 0"));
    } else {
        // A connect nobody answers has a bound, then the presenter is told.
        QVERIFY(waitFor("OnStartPublish 2", 1, 2 * kWaitMs));
    }
    QCOMPARE(m_observer.count("OnStartPublish 0"), 0);
    // The attempt ended with the stop or the bound; it never connects later.
    QVERIFY(QTest::qWaitFor([&] { return m_link.connectsWaiting() == 0; }, kWaitMs));
    m_link.resume();
    QVERIFY(publish());
    QTest::qWait(2000);
    QCOMPARE(alreadyPublishing(), refusedBefore);
    QVERIFY(stop(0));
}

void tst_EngineObsOutage::darkLinkWhileLive()
{
    QVERIFY(throughLink());
    QVERIFY(publish());
    const int refusedBefore = alreadyPublishing();
    const int recordingsBefore = recordings();
    QVERIFY(m_link.darken());
    QVERIFY(waitFor("OnReconnectStream"));
    // Attempts follow one another into the dark link; each ends when the
    // next begins, so that no more than one connect ever waits.
    int most = 0;
    QElapsedTimer dark;
    dark.start();
    while (dark.elapsed() < 20000) {
        most = std::max(most, m_link.connectsWaiting());
        QTest::qWait(50);
    }
    QVERIFY(most >= 1);
    QCOMPARE(most, 1);
    m_link.resume();
    QVERIFY(waitFor("OnReconnectStreamSuccess", 1, 2 * kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return recordings() > recordingsBefore && newestRecordingSize() > 4096; },
                            kWaitMs));
    // No attempt that was given up publishes the stream a second time.
    QTest::qWait(3000);
    QCOMPARE(alreadyPublishing(), refusedBefore);
    QCOMPARE(recordings(), recordingsBefore + 1);
    QCOMPARE(m_observer.count("OnReconnectStreamSuccess"), 1);
    QVERIFY(stop(0));
}

void tst_EngineObsOutage::closeOnDarkLink_data()
{
    QTest::addColumn<bool>("reconnecting");
    QTest::newRow("live, the link just gone dark") << false;
    QTest::newRow("reconnecting into the dark link") << true;
}

void tst_EngineObsOutage::closeOnDarkLink()
{
    QFETCH(bool, reconnecting);
    QVERIFY(throughLink());
    // The program's close, in a process of its own: the process must end.
    EngineChild child;
    QVERIFY(child.start(QCoreApplication::applicationFilePath()));
    QVERIFY2(child.waitForLine("login 0", 6 * kWaitMs), child.errorOutput().constData());
    child.send("publish");
    QVERIFY2(child.waitForLine("started 0", 3 * kWaitMs), child.errorOutput().constData());
    QTest::qWait(2000);
    QVERIFY(m_link.darken());
    if (reconnecting) {
        QVERIFY(child.waitForLine("reconnecting", 2 * kWaitMs));
        // An attempt now waits on a connect nobody answers.
        QVERIFY(QTest::qWaitFor([&] { return m_link.connectsWaiting() == 1; }, kWaitMs));
    }
    // A limit for the wait only; bench_outage gives the time it takes.
    const double seconds = child.close(3 * kWaitMs);
    QVERIFY2(seconds >= 0, "the process did not end");
    QVERIFY2(child.exitCode() == 0, child.errorOutput().constData());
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

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], kEngineChildArgument) == 0)
        return runEngineChild(argc, argv);
    QApplication app(argc, argv);
    tst_EngineObsOutage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EngineObsOutage.moc"
