// Label: web
// Co-hosting's media path end to end: the handler signals through the real
// socket.io page against the local classroom service, whose virtual viewer
// (a WebRTC stack we did not write) connects to the media-chat library and
// exchanges pictures and sound with the engine stand-in.
#include "CMultiChatHandler.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CoHostTestTools.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "WebTestCase.h"

#include <VelaEngine2Control.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {
const QString kRoom = QStringLiteral("test-room");
const QString kPresenter = QStringLiteral("teacher02");
const QString kViewer = QStringLiteral("student21");
// Luma of the viewer's eight colour bars, and what the codec may change.
const int kBarLuma[8] = {235, 210, 170, 145, 106, 81, 41, 16};
constexpr int kTolerance = 12;
} // namespace

class tst_CMultiChatHandlerWeb : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    std::unique_ptr<CMultiChatHandler> m_handler;

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }

    // What the presenter sent to the room under that action, payloads parsed.
    QList<QJsonObject> sentByPresenter(const QString &action) const { return sentPayloads(m_service, kRoom, action); }

    QJsonObject viewer() const { return m_service.viewer(kRoom, kViewer); }

    // What the presenter's library handed to the viewer's stream's renderers.
    TandroRecorder::Received seen() const
    {
        return TandroRecorder::received(m_handler->chatInstance().get(), kViewer.toStdString());
    }

    // The viewer offers; true once it is connected to the presenter.
    bool viewerConnects()
    {
        const QJsonObject offered = m_service.viewerCommand(
            kRoom, kViewer, QStringLiteral("offer"),
            {{"to", kPresenter}, {"type", "audiovideo"}, {"candidates", "before"}, {"width", 360}, {"height", 640}});
        return offered.value(QStringLiteral("ok")).toBool()
               && waitUntil([this] { return viewer().value(QStringLiteral("connected")).toBool(); });
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void viewerJoinsAndLeaves();
    void muteBothWays();
    void roomDisconnectsViewer();
    void viewerPausesThenHangsUp();
    void manyCandidatesBeforeTheOffer();
};

void tst_CMultiChatHandlerWeb::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    QVERIFY(m_service.changePerson(kRoom, QStringLiteral("student22"), {{"speaker", true}})
                .value(QStringLiteral("ok"))
                .toBool());
    QVERIFY(signInAtService(m_service, kRoom, kPresenter, QStringLiteral("secret")).contains(QStringLiteral("user")));
    CRoomInfo *room = CRoomInfo::instance();
    QCOMPARE(room->templateType(), 4);

    QVERIFY(CBroadcastEngine::instance());
    QCOMPARE(engine()->addSource("mevoz", Vela::SourceCoHost), 0);

    m_handler = std::make_unique<CMultiChatHandler>();
    // No sound server here: the presenter sends a tone for its microphone.
    TandroControl::setTestTone(m_handler->chatInstance().get(), true);
    QSignalSpy peers(m_handler.get(), &CMultiChatHandler::signalNewPeer);
    QSignalSpy listed(m_handler.get(), &CMultiChatHandler::signalLoginFinish);
    // Once the room authorises the channel, "speak_enter" brings the room's speakers.
    QVERIFY2(waitUntil([&] { return !listed.isEmpty(); }), QJsonDocument(m_service.sent(kRoom)).toJson());
    QCOMPARE(sentByPresenter(QStringLiteral("speak_enter")).size(), 1);
    QCOMPARE(peers.size(), 2);
    QCOMPARE(peers.at(0), (QVariantList{"student22", QStringLiteral("学生乙"), "student"}));
    QCOMPARE(peers.at(1).at(0).toString(), kPresenter);

    // The test answers every offer, as the speaker list does.
    connect(m_handler.get(), &CMultiChatHandler::signalReceiveOffer, this,
            [this](const QString &id, const QString &, const QString &, const QString &sdp, const QString &type) {
                QCOMPARE(type, QStringLiteral("audiovideo"));
                m_handler->answerPeer(id, sdp, 1);
            });
}

void tst_CMultiChatHandlerWeb::cleanupTestCase()
{
    m_handler.reset();
    // The engine's threads end before the application does.
    CBroadcastEngine::releaseEngine();
}

void tst_CMultiChatHandlerWeb::viewerJoinsAndLeaves()
{
    QSignalSpy offers(m_handler.get(), &CMultiChatHandler::signalReceiveOffer);
    Ctl::clearCalls(engine());
    QCOMPARE(CRoomInfo::instance()->coHostVideoSize(), QSize(640, 480));
    QVERIFY(viewerConnects());
    QCOMPARE(offers.size(), 1);
    QCOMPARE(offers.at(0).at(0).toString(), kViewer);
    // The service got the answer before its candidates, all as "audio" to the viewer.
    QVERIFY(waitUntil([this] { return sentByPresenter(QStringLiteral("speak_message")).size() >= 2; }));
    const QList<QJsonObject> signalling = sentByPresenter(QStringLiteral("speak_message"));
    QCOMPARE(signalling.at(0).value("event").toString(), QStringLiteral("answer"));
    QVERIFY(signalling.at(0).value("data").toString().startsWith(QStringLiteral("v=0")));
    for (const QJsonObject &m : signalling.mid(1)) {
        QCOMPARE(m.value("event").toString(), QString());
        QVERIFY(m.value("data").toString().startsWith(QStringLiteral("candidate:")));
    }
    for (const QJsonObject &m : signalling) {
        QCOMPARE(m.value("toid").toString(), kViewer);
        QCOMPARE(m.value("type").toString(), QStringLiteral("audio"));
    }
    // What the viewer heard, in order: its own candidates and offer, then the answer and its candidates.
    const auto order = [this] {
        QStringList kinds;
        for (const QJsonValue &m : viewer().value(QStringLiteral("messages")).toArray()) {
            const QString kind = m.toObject().value("direction").toString() + QLatin1Char(' ')
                                 + m.toObject().value("event").toString();
            if (kinds.isEmpty() || kinds.last() != kind)
                kinds << kind;
        }
        return kinds;
    };
    QVERIFY(waitUntil([&] { return order().size() == 4; }));
    QCOMPARE(order(), (QStringList{"sent ", "sent offer", "received answer", "received "}));

    // The viewer's portrait picture reaches "mevoz" and is placed for it.
    QVERIFY(waitUntil([] {
        const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), "mevoz");
        return pushed.videoFrames > 2 && pushed.audioBlocks > 2;
    }));
    const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), "mevoz");
    QCOMPARE(QSize(pushed.lastWidth, pushed.lastHeight), QSize(360, 640));
    QVERIFY(pushed.lastLevel > 0.1f);
    const auto placed = Ctl::callsNamed(engine(), "setSourceTransform");
    QCOMPARE(int(placed.size()), 1);
    QCOMPARE(placed.at(0).args, (std::vector<std::string>{"mevoz", "0.475", "0.6", "0.5", "0.375", "2", "2"}));
    QCOMPARE(CRoomInfo::instance()->coHostVideoSize(), QSize(360, 640));
    // It is the viewer's own pattern, through the codec: its bars, a counting
    // frame number, and its tone.
    const uint32_t first = seen().lastFrameNumber;
    QVERIFY(waitUntil([&] { return seen().lastFrameNumber > first + 3; }));
    const std::vector<int> bars = seen().lastBarLuma;
    QCOMPARE(int(bars.size()), 8);
    for (int bar = 0; bar < 8; ++bar)
        QVERIFY2(std::abs(bars[size_t(bar)] - kBarLuma[bar]) <= kTolerance, qPrintable(QString::number(bar)));
    QVERIFY(waitUntil([this] { return seen().lastAudioPeak > 3000; }));

    // The broadcast picture reaches the viewer at the base resolution, with sound.
    int w = 0;
    int h = 0;
    engine()->getBaseResolution(&w, &h);
    QVERIFY(waitUntil([&] {
        const QJsonObject v = viewer();
        return v.value("framesReceived").toInt() > 2 && v.value("audioBlocksReceived").toInt() > 2;
    }));
    QCOMPARE(viewer().value("lastSize").toObject(), (QJsonObject{{"width", w}, {"height", h}}));
    QVERIFY(waitUntil([this] { return viewer().value("audioPeak").toInt() > 3000; }));

    // The viewer hangs up: the room hears "hangup_interaction" for it.
    QSignalSpy left(m_handler.get(), &CMultiChatHandler::signalReceivePeerLeave);
    m_service.viewerCommand(kRoom, kViewer, QStringLiteral("close"));
    QVERIFY(waitUntil([this] { return !sentByPresenter(QStringLiteral("hangup_interaction")).isEmpty(); }));
    QCOMPARE(sentByPresenter(QStringLiteral("hangup_interaction")).at(0),
             (QJsonObject{{"viewerId", kViewer}, {"viewerName", QStringLiteral("学生甲")}, {"type", ""}}));
    QVERIFY(waitUntil([&] { return !left.isEmpty(); }));
    QVERIFY(!m_handler->isPeerConnected(kViewer));
    QCOMPARE(viewer().value("closedBy").toString(), QStringLiteral("viewer"));
}

void tst_CMultiChatHandlerWeb::roomDisconnectsViewer()
{
    QVERIFY(freshRoom(m_service, kRoom));
    QVERIFY(viewerConnects());
    // The room tells the presenter the viewer is gone: the presenter hangs up.
    m_service.emitToRoom(kRoom, QStringLiteral("speak_disconnect"), QJsonObject{{"disconnectid", kViewer}});
    QVERIFY(waitUntil([this] { return viewer().value(QStringLiteral("closedBy")).toString() == "remote"; }));
    QVERIFY(waitUntil([this] { return !sentByPresenter(QStringLiteral("hangup_interaction")).isEmpty(); }));
    QVERIFY(!m_handler->isPeerConnected(kViewer));
}

void tst_CMultiChatHandlerWeb::muteBothWays()
{
    QVERIFY(freshRoom(m_service, kRoom));
    QVERIFY(viewerConnects());
    QVERIFY(waitUntil([this] { return viewer().value("audioPeak").toInt() > 3000; }));

    // The presenter's microphone off: the viewer hears silence, and sound again once it is on.
    QVERIFY(m_handler->setLocalAudioMuted(true));
    QVERIFY(waitUntil([this] { return viewer().value("audioPeak").toInt() < 200; }));
    QVERIFY(m_handler->setLocalAudioMuted(false));
    QVERIFY(waitUntil([this] { return viewer().value("audioPeak").toInt() > 3000; }));

    // The viewer muted at the presenter: its sound no longer reaches "mevoz", its picture does.
    QVERIFY(m_handler->setPeerMuted(kViewer, true));
    QTest::qWait(300);
    const Ctl::PushedSource muted = Ctl::pushedSource(engine(), "mevoz");
    QVERIFY(waitUntil([&] { return Ctl::pushedSource(engine(), "mevoz").videoFrames > muted.videoFrames + 5; }));
    QCOMPARE(Ctl::pushedSource(engine(), "mevoz").audioBlocks, muted.audioBlocks);
    QVERIFY(m_handler->setPeerMuted(kViewer, false));
    QVERIFY(waitUntil([&] { return Ctl::pushedSource(engine(), "mevoz").audioBlocks > muted.audioBlocks + 5; }));

    // The viewer hangs up through the room.
    m_service.viewerCommand(kRoom, kViewer, QStringLiteral("hangup"));
    QVERIFY(waitUntil([this] { return !m_handler->isPeerConnected(kViewer); }));
}

void tst_CMultiChatHandlerWeb::viewerPausesThenHangsUp()
{
    QVERIFY(freshRoom(m_service, kRoom));
    QVERIFY(viewerConnects());
    QSignalSpy left(m_handler.get(), &CMultiChatHandler::signalReceivePeerLeave);
    // The viewer sends nothing for seconds, as on a busy machine or a network
    // hiccup: its connection is still there, and so is the co-host.
    m_service.viewerCommand(kRoom, kViewer, QStringLiteral("vanish"));
    QTest::qWait(8000);
    QVERIFY(left.isEmpty());
    QVERIFY(m_handler->isPeerConnected(kViewer));
    QVERIFY(sentByPresenter(QStringLiteral("hangup_interaction")).isEmpty());
    // Its hang-up through the room ends the media.
    m_service.viewerCommand(kRoom, kViewer, QStringLiteral("hangup"));
    QVERIFY(waitUntil([&] { return !left.isEmpty(); }));
    QCOMPARE(left.at(0).at(0).toString(), kViewer);
    QVERIFY(!m_handler->isPeerConnected(kViewer));
}

// A room member sends candidates without end before it offers: the newest
// few wait for its offer, the older ones are dropped with one log line, and
// its own candidates, sent last, still bring the talk up.
void tst_CMultiChatHandlerWeb::manyCandidatesBeforeTheOffer()
{
    QVERIFY(freshRoom(m_service, kRoom));
    Tandro::ITandro *library = m_handler->chatInstance().get();
    TandroRecorder::clearCalls(library);
    constexpr int kSent = 500;
    constexpr int kKept = 64;
    // At a port where nobody listens.
    const auto junk = [](int i) { return QStringLiteral("candidate:%1 1 udp 2122260223 127.0.0.1 9 typ host").arg(i); };
    for (int i = 0; i < kSent; ++i) {
        const QJsonObject value{{"toid", kPresenter}, {"fromid", kViewer}, {"fromname", QStringLiteral("学生甲")},
                                {"fromrole", "student"}, {"event", ""}, {"type", "audiovideo"}, {"data", junk(i)}};
        QVERIFY(m_service.sendAs(kRoom, kViewer, QStringLiteral("speak_message"), value).value("ok").toBool());
    }
    QVERIFY(viewerConnects());

    // What reached the library right after the answer: the newest kKept.
    const QStringList calls = libraryCalls(library, {"answer", "addRemoteCandidate"});
    QVERIFY(!calls.isEmpty() && calls.first().startsWith(QStringLiteral("answer ")));
    QVERIFY(calls.size() > kKept);
    const QString prefix = QStringLiteral("addRemoteCandidate ") + kViewer + QLatin1Char('|');
    QList<int> junkKept;
    int own = 0;
    for (const QString &call : calls.mid(1, kKept)) {
        QVERIFY(call.startsWith(prefix));
        const QString candidate = call.mid(prefix.size());
        if (candidate.endsWith(QLatin1String(" 127.0.0.1 9 typ host")))
            junkKept << candidate.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 1).toInt();
        else
            ++own;
    }
    QVERIFY(own > 0);
    QList<int> newest;
    for (int i = kSent - junkKept.size(); i < kSent; ++i)
        newest << i;
    QCOMPARE(junkKept, newest);
    QCOMPARE(mediaChatLogLines(QStringLiteral("candidates of %1 before its offer: more than 64 came; the oldest are "
                                              "dropped")
                                   .arg(kViewer))
                 .size(),
             1);

    m_service.viewerCommand(kRoom, kViewer, QStringLiteral("hangup"));
    QVERIFY(waitUntil([this] { return !m_handler->isPeerConnected(kViewer); }));
}

QTEST_MAIN(tst_CMultiChatHandlerWeb)
#include "tst_CMultiChatHandlerWeb.moc"
