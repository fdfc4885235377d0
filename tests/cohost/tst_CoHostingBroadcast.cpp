// Label: obs
// A co-host's pictures in the broadcast: a viewer of the local classroom
// service (a WebRTC stack we did not write) co-hosts with the presenter's
// signalling handler, the media bridges push its decoded pictures into the
// co-host source of the libobs engine, the engine publishes to the service's
// RTMP ingest, and ffmpeg reads the recording back.
#include "CMultiChatHandler.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CoHostTestTools.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "TestDeadline.h"
#include "TestPictures.h"
#include "WebTestCase.h"

#include <VelaEngine2Control.h>

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {
const QString kRoom = QStringLiteral("test-room");
const QString kPresenter = QStringLiteral("teacher02");
const QString kViewer = QStringLiteral("student21");
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The co-host box: 512 x 288 from (640, 360), the viewer's 16:9 picture fills it.
const Vela::SourceTransform kBox{0.5, 0.5, 0.4, 0.4, 0, 0};
const QColor kBackground(0, 160, 0);

// The first picture at that time of a recording, or a null image.
QImage frameAt(const QString &file, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(seconds), "-i", file, "-frames:v",
                                            "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    const QByteArray rgb = ffmpeg.readAllStandardOutput();
    if (rgb.size() != kWidth * kHeight * 3)
        return {};
    return QImage(reinterpret_cast<const uchar *>(rgb.constData()), kWidth, kHeight, kWidth * 3,
                  QImage::Format_RGB888)
        .copy();
}
} // namespace

class tst_CoHostingBroadcast : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    std::unique_ptr<CMultiChatHandler> m_handler;

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }
    QJsonObject viewer() const { return m_service.viewer(kRoom, kViewer); }
    QString newestRecording() const
    {
        const QJsonArray files = m_service.get("/_test/ingest/recordings").array();
        return files.isEmpty() ? QString() : files.last().toString();
    }
    void setUpEngine();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void coHostInTheRecording();
};

void tst_CoHostingBroadcast::setUpEngine()
{
    IBroadcastEngine *e = engine();
    QVERIFY(e);
    QCOMPARE(QString::fromStdString(VelaEngine2Control::backendName(e, TestDeadline::msLeft())), QStringLiteral("obs"));
    QCOMPARE(e->initialize(), 0);
    e->setBaseResolution(kWidth, kHeight);
    e->setOutputResolution(kWidth, kHeight);
    e->setFrameRate(30);
    e->setAudioSampleRate(48000);
    e->setAudioChannels(2);
    e->applyVideoSettings();
    // A green picture under everything, so the box shows where it stands.
    const QString scene = writeColourScene(m_data, kBackground);
    QVERIFY(!scene.isEmpty());
    e->loadScene(scene.toUtf8().constData(), 1);
    QVERIFY(e->hasSource("colour"));
    QCOMPARE(e->addSource(CBroadcastEngine::kCoHostSource, Vela::SourceCoHost), 0);
    e->setSourceTransform(CBroadcastEngine::kCoHostSource, kBox);
}

void tst_CoHostingBroadcast::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY2(m_service.get("/_test/ingest").array().first()["rtmp"].toBool(), "nginx with the RTMP module");
    QVERIFY(signInAtService(m_service, kRoom, kPresenter, QStringLiteral("secret")).contains(QStringLiteral("user")));
    QVERIFY(CBroadcastEngine::instance());
    m_handler = std::make_unique<CMultiChatHandler>();
    TandroControl::setTestTone(m_handler->chatInstance().get(), true);
    // The test answers every offer, as the speaker list does.
    connect(m_handler.get(), &CMultiChatHandler::signalReceiveOffer, this,
            [this](const QString &id, const QString &, const QString &, const QString &sdp, const QString &) {
                m_handler->answerPeer(id, sdp, 1);
            });
    // Once the room authorises the channel, "speak_enter" brings the room's speakers.
    QSignalSpy listed(m_handler.get(), &CMultiChatHandler::signalLoginFinish);
    QVERIFY(waitUntil([&] { return !listed.isEmpty(); }));

    setUpEngine();
    if (QTest::currentTestFailed())
        return;
    QSignalSpy logins(CBroadcastEngine::instance(), &CBroadcastEngine::signalLogin);
    engine()->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    QVERIFY(waitUntil([&] { return !logins.isEmpty(); }));
    QCOMPARE(logins.first().first().toInt(), 0);
}

void tst_CoHostingBroadcast::cleanupTestCase()
{
    m_handler.reset();
    CBroadcastEngine::releaseEngine();
}

void tst_CoHostingBroadcast::coHostInTheRecording()
{
    const QJsonObject offered = m_service.viewerCommand(
        kRoom, kViewer, QStringLiteral("offer"),
        {{"to", kPresenter}, {"type", "audiovideo"}, {"candidates", "before"}, {"width", 640}, {"height", 360}});
    QVERIFY(offered.value(QStringLiteral("ok")).toBool());
    QVERIFY(waitUntil([this] { return viewer().value(QStringLiteral("connected")).toBool(); }));
    // Its pictures reach the bridge before the broadcast starts.
    const auto received = [this] {
        return TandroRecorder::received(m_handler->chatInstance().get(), kViewer.toStdString());
    };
    QVERIFY(waitUntil([&] { return received().videoFrames > 10; }));
    QCOMPARE(received().lastWidth, 640);

    QSignalSpy started(CBroadcastEngine::instance(), &CBroadcastEngine::signalStartPublish);
    engine()->startPublish();
    QVERIFY(waitUntil([&] { return !started.isEmpty(); }));
    QCOMPARE(started.first().first().toInt(), 0);
    QVERIFY(waitUntil([this] { return QFileInfo(newestRecording()).size() > 2048; }));
    spin(3000);
    // The broadcast picture went the other way too.
    QVERIFY(viewer().value(QStringLiteral("framesReceived")).toInt() > 10);
    QCOMPARE(viewer().value(QStringLiteral("lastSize")).toObject(), (QJsonObject{{"width", kWidth}, {"height", kHeight}}));
    QSignalSpy stopped(CBroadcastEngine::instance(), &CBroadcastEngine::signalStopPublish);
    engine()->stopPublish();
    QVERIFY(waitUntil([&] { return !stopped.isEmpty(); }));
    m_service.viewerCommand(kRoom, kViewer, QStringLiteral("close"));

    const QString recording = newestRecording();
    const QImage frame = frameAt(recording, 1.5);
    QVERIFY2(!frame.isNull(), qPrintable(recording));
    // Outside the box, the scene's colour.
    const QColor outside = frame.pixelColor(320, 600);
    QVERIFY2(std::abs(outside.green() - kBackground.green()) < 48 && outside.red() < 48 && outside.blue() < 48,
             qPrintable(outside.name()));
    // In the box's lower part, the viewer's eight colour bars; each colour
    // channel is either full or off.
    const char *const bars[8] = {"white", "yellow", "cyan", "green", "magenta", "red", "blue", "black"};
    const int on[8][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    for (int bar = 0; bar < 8; ++bar) {
        const QColor got = frame.pixelColor(640 + (2 * bar + 1) * 512 / 16, 360 + 288 * 4 / 5);
        const int channels[3] = {got.red(), got.green(), got.blue()};
        for (int c = 0; c < 3; ++c)
            QVERIFY2(on[bar][c] ? channels[c] > 160 : channels[c] < 90,
                     qPrintable(QStringLiteral("%1: %2").arg(bars[bar], got.name())));
    }
}

QTEST_MAIN(tst_CoHostingBroadcast)
#include "tst_CoHostingBroadcast.moc"
