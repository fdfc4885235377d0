// Label: unit
// The signalling handler with the real media-chat library: received actions
// are handed to slotReceiveMessage as the hub does, what the handler sends is
// read through the send observer, and a second library instance in the test
// plays the viewer's client.
#include "CMultiChatHandler.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "SendRecorder.h"
#include "CoHostTestTools.h"
#include "RemotePeer.h"
#include "TestDataDir.h"

#include <ITandro.h>
#include <TandroControl.h>
#include <VelaEngine2Control.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// One time limit, in milliseconds, for every wait in this file.
constexpr int kWaitMs = 20000;
// The id login() gives the presenter. A speak_message value must name it exactly as toid for the
// handler to take it.
const QString kOwnId = QStringLiteral("teacher02");
const QString kViewer = QStringLiteral("v1");

// Text that is not a JSON object gives an empty object, so a failed parse shows up as missing
// keys.
QJsonObject parse(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Waits without running the GUI thread's queue: what is posted to it stays
// queued, in order.
bool holdUntil(const std::function<bool()> &done)
{
    // Polls every 20 ms with a plain sleep, about 1000 times for 20000 ms, then checks once more,
    // so a condition that turns true right at the end still counts.
    for (int waited = 0; waited < kWaitMs; waited += 20) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

} // namespace

class tst_CMultiChatHandler : public QObject
{
    Q_OBJECT

private:
    // Checked for validity in initTestCase before anything else runs.
    TestDataDir m_data;
    // Sees what every handler sends. init() clears it, so counts and indexes are per test
    // function.
    SendRecorder m_sends;

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }

    static void login(int module)
    {
        // Feeds a login reply so CRoomInfo knows the module, the own id and the own name. The name
        // "Li <b>" later comes back unchanged as fromname in the handler's sends.
        const QJsonObject reply{{"module", module},
                                {"name", "Room"},
                                {"user", QJsonObject{{"id", kOwnId}, {"name", "Li <b>"}, {"sessionId", "s"}}}};
        CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    }

    // Answers every offer inside its signal, as the speaker list does.
    static void answerOffers(CMultiChatHandler &handler, int mediaType = 1)
    {
        // The handler is the connection's context, so the answer runs within the emission.
        // mediaType goes to answerPeer and comes back in signalNotifyUiRemoteDisconnect when the
        // answer fails.
        QObject::connect(&handler, &CMultiChatHandler::signalReceiveOffer, &handler,
                         [&handler, mediaType](const QString &id, const QString &, const QString &, const QString &sdp,
                                               const QString &) { handler.answerPeer(id, sdp, mediaType); });
    }

    static QStringList libraryCalls(CMultiChatHandler &handler, const QStringList &names)
    {
        // Reads only this handler's library instance, so a RemotePeer's calls never mix in.
        return ::libraryCalls(handler.chatInstance().get(), names);
    }

    // The handler's "speak_message" values so far.
    QList<QJsonObject> speakSends() const
    {
        QList<QJsonObject> out;
        for (const SendRecorder::Send &send : m_sends.named(QStringLiteral("speak_message")))
            out << parse(send.payload);
        return out;
    }

    // The viewer offers with its candidate first, the handler answers, and
    // the answer reaches the viewer: true once both sides are connected.
    bool connectViewer(CMultiChatHandler &handler, RemotePeer &viewer)
    {
        Tandro::_SdpAndCandidates offer;
        if (!viewer.offer(offer))
            return false;
        // Counted before anything is sent, so the wait and the answer's index below refer only to
        // this connection.
        const int sentBefore = m_sends.named(QStringLiteral("speak_message")).size();
        // Candidates go first so they wait as pending until the offer, the order that
        // offerAfterCandidates checks.
        for (const std::string &c : offer.candidates)
            handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", QString::fromStdString(c)));
        handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData(offer.sdp)));
        // Two new sends are needed: the answer, then at least one candidate of the handler's own.
        // The first of them is the answer, whose event is passed on as the answer's type.
        if (!m_sends.waitFor(QStringLiteral("speak_message"), sentBefore + 2, kWaitMs))
            return false;
        const QJsonObject answer = speakSends().at(sentBefore);
        viewer.tandro->setRemoteAnswer(kOwnId.toUtf8().constData(),
                                       answer.value("data").toString().toUtf8().constData(),
                                       answer.value("event").toString().toUtf8().constData());
        // Connected means both that the viewer got a stream and that the handler reports the peer
        // connected.
        return QTest::qWaitFor(
            [&] { return viewer.read(&RemotePeer::added) > 0 && handler.isPeerConnected(kViewer); }, kWaitMs);
    }

private slots:
    void initTestCase();
    void init();
    void startUp();
    void peerLists();
    void offerAfterCandidates();
    void addressedToOthers_data();
    void addressedToOthers();
    void closeKeepsEntryUntilNextOffer();
    void closeDropsWaitingCandidates();
    void waitingCandidatesBounded_data();
    void waitingCandidatesBounded();
    void connectionThenSecondConnection();
    void oldConnectionEndsAfterNewOffer();
    void failedCallOrAnswer_data();
    void failedCallOrAnswer();
    void streamOfUnknownPeer();
    void authorized_data();
    void authorized();
    void libraryLogLines();
    void nullCreate();
    void destroyedMidCall();
    void cleanupTestCase();
};

void tst_CMultiChatHandler::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // Registers "mevoz" as a co-host source, where the viewer's frames are later counted; 0 is
    // expected on success.
    QCOMPARE(engine()->addSource("mevoz", Vela::SourceCoHost), 0);
    login(4);
}

void tst_CMultiChatHandler::init()
{
    m_sends.clear();
    // Logs in again with module 4, because authorized() logs in with other modules and CRoomInfo
    // keeps the last one.
    login(4);
}

void tst_CMultiChatHandler::startUp()
{
    CMultiChatHandler handler;
    QVERIFY(handler.chatInstance());
    // Construction alone makes these library calls. Their arguments are compared as the recorder
    // writes them.
    QCOMPARE(libraryCalls(handler, {"setMode", "init"}), (QStringList{"setMode 2", "init generator"}));

    // The operations that only reach the library.
    QVERIFY(!handler.setPeerMuted(QStringLiteral("nobody"), true));
    // Muting local sound shows up as the stream "local" being disabled. The device names are
    // passed through unchanged.
    QVERIFY(handler.setLocalAudioMuted(true));
    QVERIFY(handler.changeAudioDevice(QStringLiteral("Mic 1"), QStringLiteral("Speakers 2")));
    QCOMPARE(libraryCalls(handler, {"stream.setEnabled", "changeAudioDevice"}),
             (QStringList{"stream.setEnabled local|false", "changeAudioDevice Mic 1|Speakers 2"}));
    // Removing an unknown peer gives -1, not a boolean.
    QCOMPARE(handler.removePeer(QStringLiteral("nobody")), -1);
}

void tst_CMultiChatHandler::peerLists()
{
    CMultiChatHandler handler;
    // signalNewPeer carries id, name and role. signalLoginFinish fires once per list, whatever the
    // list held.
    QSignalSpy added(&handler, &CMultiChatHandler::signalNewPeer);
    QSignalSpy finished(&handler, &CMultiChatHandler::signalLoginFinish);

    handler.slotReceiveMessage("speak_peer_list",
                               R"([{"id":"a1","name":"Assistant","role":"teacher"},)"
                               R"({"id":"s1","name":"Student","role":"student"},)"
                               R"({"id":"teacher02","name":"Li","role":"publisher"}])");
    // All three entries are announced.
    QCOMPARE(added.size(), 3);
    QCOMPARE(added.at(0), (QVariantList{"a1", "Assistant", "teacher"}));
    QCOMPARE(added.at(2).at(0).toString(), kOwnId); // the own id is listed too
    QCOMPARE(finished.size(), 1);

    // Known peers again, one new: only the new one is announced.
    handler.slotReceiveMessage("speak_peer_list", R"([{"id":"s1","name":"Student"},{"id":"s2","name":"B"}])");
    QCOMPARE(added.size(), 4);
    QCOMPARE(added.at(3).at(0).toString(), QStringLiteral("s2"));
    QCOMPARE(finished.size(), 2);

    // Not a list: nothing added, still finished.
    handler.slotReceiveMessage("speak_peer_list", R"({"id":"s3"})");
    QCOMPARE(added.size(), 4);
    QCOMPARE(finished.size(), 3);

    // peers() keeps the order in which ids were first seen. s2 came without a role, so its role is
    // empty, and s1 keeps the role from the first list.
    QStringList ids;
    for (const auto &peer : handler.peers())
        ids << peer->remoteId + QLatin1Char('/') + peer->role;
    QCOMPARE(ids, (QStringList{"a1/teacher", "s1/student", "teacher02/publisher", "s2/"}));
}

void tst_CMultiChatHandler::offerAfterCandidates()
{
    CMultiChatHandler handler;
    answerOffers(handler);
    QSignalSpy offers(&handler, &CMultiChatHandler::signalReceiveOffer);
    RemotePeer viewer(kOwnId);
    Tandro::_SdpAndCandidates offer;
    QVERIFY(viewer.offer(offer));

    // c1 is made up for the test; c2 is a real candidate from the viewer's offer. Both come before
    // the offer.
    const QString c1 = QStringLiteral("candidate:1 1 udp 2122260223 127.0.0.1 9 typ host");
    const QString c2 = QString::fromStdString(offer.candidates.front());
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", c1));
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", c2));
    // Before an offer nothing reaches the library; the candidates wait in the entry in arrival
    // order.
    QVERIFY(libraryCalls(handler, {"answer", "addRemoteCandidate"}).isEmpty());
    QCOMPARE(handler.findPeer(kViewer)->pendingCandidates, (QList<QString>{c1, c2}));

    // signalReceiveOffer carries the id, the sender's name, its role, the offer text and the
    // offer's type. answerOffers answers within it, and the waiting candidates follow.
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData(offer.sdp)));
    QCOMPARE(offers.size(), 1);
    QCOMPARE(offers.at(0), (QVariantList{kViewer, "Viewer v1", "student", QString::fromStdString(offer.sdp),
                                         "audiovideo"}));
    // The answer first, then the early candidates in the order they came.
    const QString prefix = kViewer + QLatin1Char('|');
    // The recorded answer reads as peer id, the media type 1 from answerOffers, the offer text,
    // then its type "offer".
    QCOMPARE(libraryCalls(handler, {"answer", "addRemoteCandidate"}),
             (QStringList{"answer " + prefix + "1|" + QString::fromStdString(offer.sdp) + "|offer",
                          "addRemoteCandidate " + prefix + c1, "addRemoteCandidate " + prefix + c2}));
    QVERIFY(handler.findPeer(kViewer)->pendingCandidates.isEmpty());
    // Later candidates go straight through.
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", c1));
    // Three in all: the two flushed candidates plus this one, added at once with no waiting.
    QCOMPARE(libraryCalls(handler, {"addRemoteCandidate"}).size(), 3);

    // The answer leaves before its candidates, all as "audio" from the presenter.
    QVERIFY(m_sends.waitFor(QStringLiteral("speak_message"), 2, kWaitMs));
    // Sends after the first two are candidates still arriving, and the short wait lets more of
    // them in before the list is read.
    QTest::qWait(200);
    const QList<QJsonObject> sent = speakSends();
    QVERIFY(sent.size() >= 2);
    QCOMPARE(sent.at(0).value("event").toString(), QStringLiteral("answer"));
    QVERIFY(sent.at(0).value("data").toString().startsWith(QStringLiteral("v=0")));
    for (const QJsonObject &candidate : sent.mid(1)) {
        QCOMPARE(candidate.value("event").toString(), QString());
        QVERIFY(candidate.value("data").toString().startsWith(QStringLiteral("candidate:")));
    }
    for (const QJsonObject &value : sent) {
        // Exactly these six keys. Unlike a viewer's value there is no fromrole, and the type is
        // "audio" although the offer came as "audiovideo".
        QCOMPARE(value.keys(), (QStringList{"data", "event", "fromid", "fromname", "toid", "type"}));
        QCOMPARE(value.value("type").toString(), QStringLiteral("audio"));
        QCOMPARE(value.value("toid").toString(), kViewer);
        QCOMPARE(value.value("fromid").toString(), kOwnId);
        QCOMPARE(value.value("fromname").toString(), QStringLiteral("Li <b>"));
    }
    // Nothing but speak_message values went out.
    QCOMPARE(m_sends.sends().size(), sent.size());
}

void tst_CMultiChatHandler::addressedToOthers_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("taken");
    const QString c = QStringLiteral("candidate:1 1 udp 2122260223 127.0.0.1 9 typ host");
    // Only a value addressed exactly to the own id by someone else is taken. The comparison is
    // case-sensitive, and a value with no toid, or text that is not JSON, is dropped.
    QTest::newRow("to the presenter") << speak(kViewer, kOwnId, "", c) << true;
    QTest::newRow("from the presenter") << speak(kOwnId, kOwnId, "", c) << false;
    QTest::newRow("to someone else") << speak(kViewer, QStringLiteral("a1"), "", c) << false;
    QTest::newRow("to the presenter in another case") << speak(kViewer, kOwnId.toUpper(), "", c) << false;
    QTest::newRow("no toid") << QByteArray(R"({"fromid":"v1","event":"","data":"x"})") << false;
    QTest::newRow("no JSON") << QByteArray("speak") << false;
}

void tst_CMultiChatHandler::addressedToOthers()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, taken);
    CMultiChatHandler handler;
    handler.slotReceiveMessage("speak_message", message);
    // A taken candidate creates one entry from the sender's fields and waits there. None of the
    // rows reaches the library.
    QCOMPARE(handler.peers().size(), taken ? 1 : 0);
    if (taken) {
        const auto peer = handler.findPeer(kViewer);
        QCOMPARE(peer->remoteName, QStringLiteral("Viewer v1"));
        QCOMPARE(peer->role, QStringLiteral("student"));
        QCOMPARE(peer->pendingCandidates.size(), 1);
    }
    QVERIFY(libraryCalls(handler, {"answer", "addRemoteCandidate", "setRemoteAnswer"}).isEmpty());
}

void tst_CMultiChatHandler::closeKeepsEntryUntilNextOffer()
{
    CMultiChatHandler handler;
    answerOffers(handler);
    QSignalSpy left(&handler, &CMultiChatHandler::signalReceivePeerLeave);
    RemotePeer viewer(kOwnId);
    Tandro::_SdpAndCandidates offer;
    QVERIFY(viewer.offer(offer));
    // Answered, but never connected: no candidate of the viewer came.
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData(offer.sdp)));
    // setPeerMuted succeeds for a known entry even without a connection, and the muted flag has to
    // outlast the close.
    QVERIFY(handler.setPeerMuted(kViewer, true));
    QVERIFY(handler.findPeer(kViewer)->offerReceived);

    // The room's disconnect signals the leave and hangs up the library connection. The entry stays
    // with its name and mute state, and only offerReceived is reset, so the next candidate waits
    // again.
    handler.slotReceiveMessage("speak_disconnect", R"({"disconnectid":"v1"})");
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).at(0).toString(), kViewer);
    QCOMPARE(libraryCalls(handler, {"hangup"}), QStringList{"hangup v1"});
    const auto peer = handler.findPeer(kViewer);
    QVERIFY(peer);
    QVERIFY(peer->muted);
    QCOMPARE(peer->remoteName, QStringLiteral("Viewer v1"));
    QVERIFY(!peer->offerReceived);

    // The returning viewer's early candidate waits for its new offer.
    TandroRecorder::clearCalls(handler.chatInstance().get());
    const QString candidate = QString::fromStdString(offer.candidates.front());
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", candidate));
    QCOMPARE(peer->pendingCandidates, QList<QString>{candidate});
    QVERIFY(libraryCalls(handler, {"addRemoteCandidate"}).isEmpty());
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData(offer.sdp)));
    // The answer plus the one waiting candidate: two calls since the recorder was cleared.
    QCOMPARE(libraryCalls(handler, {"answer", "addRemoteCandidate"}).size(), 2);
}

// Candidates of a closed connection never reach the library for the next one.
void tst_CMultiChatHandler::closeDropsWaitingCandidates()
{
    CMultiChatHandler handler;
    answerOffers(handler);
    RemotePeer viewer(kOwnId);
    Tandro::_SdpAndCandidates offer;
    QVERIFY(viewer.offer(offer));
    const QString candidate = QString::fromStdString(offer.candidates.front());
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", candidate));
    QCOMPARE(handler.findPeer(kViewer)->pendingCandidates, QList<QString>{candidate});

    // closePeer returns true for a known entry and empties its waiting candidates. So the
    // following offer is answered alone, with one call.
    QVERIFY(handler.closePeer(kViewer));
    QVERIFY(handler.findPeer(kViewer)->pendingCandidates.isEmpty());
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData(offer.sdp)));
    QCOMPARE(libraryCalls(handler, {"answer", "addRemoteCandidate"}).size(), 1);
}

void tst_CMultiChatHandler::waitingCandidatesBounded_data()
{
    QTest::addColumn<QString>("viewer"); // one per row: each has its own log line
    QTest::addColumn<int>("sent");
    // Exactly 64 fit, 65 drops one, and 1000 drops 936.
    QTest::newRow("as many as may wait") << "w64" << 64;
    QTest::newRow("one more") << "w65" << 65;
    QTest::newRow("a thousand") << "w1000" << 1000;
}

// Candidates before the offer: the newest 64 wait, older ones are dropped
// with one log line, and the next run of them after a hang-up is told again.
void tst_CMultiChatHandler::waitingCandidatesBounded()
{
    QFETCH(QString, viewer);
    QFETCH(int, sent);
    CMultiChatHandler handler;
    const auto candidate = [](int i) { return QStringLiteral("candidate:%1 1 udp 2122260223 127.0.0.1 9 typ host").arg(i); };
    const QString told = QStringLiteral("candidates of %1 before its offer: more than 64 came; the oldest are dropped")
                             .arg(viewer);
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < sent; ++i)
            handler.slotReceiveMessage("speak_message", speak(viewer, kOwnId, "", candidate(i)));
        const auto peer = handler.findPeer(viewer);
        // Only the newest 64 stay. For sent 65 they run from candidate(1) to candidate(64); for
        // sent 64, from candidate(0).
        QCOMPARE(peer->pendingCandidates.size(), 64);
        QCOMPARE(peer->pendingCandidates.first(), candidate(sent - 64));
        QCOMPARE(peer->pendingCandidates.last(), candidate(sent - 1));
        // One log line per round, however many are dropped. Earlier rounds' lines stay in the log
        // files, so round 2 expects 2.
        QCOMPARE(mediaChatLogLines(told).size(), sent > 64 ? round : 0);
        // Closing resets the entry, so the second round starts with an empty list and reports its
        // overflow again.
        QVERIFY(handler.closePeer(viewer));
    }
}

void tst_CMultiChatHandler::connectionThenSecondConnection()
{
    CMultiChatHandler handler;
    answerOffers(handler);
    QSignalSpy disconnected(&handler, &CMultiChatHandler::signalNotifyUiRemoteDisconnect);
    QSignalSpy left(&handler, &CMultiChatHandler::signalReceivePeerLeave);
    // The library's reports reach the handler's signals on the GUI thread only.
    int offGuiThread = 0;
    // A DirectConnection runs the lambda in the emitting thread, so each emission off the GUI
    // thread adds one.
    const auto onGuiThread = [&offGuiThread] { offGuiThread += QThread::currentThread() != qApp->thread(); };
    connect(&handler, &CMultiChatHandler::signalNotifyUiRemoteDisconnect, this, onGuiThread, Qt::DirectConnection);
    connect(&handler, &CMultiChatHandler::signalReceivePeerLeave, this, onGuiThread, Qt::DirectConnection);
    // The same handler serves two viewers in turn. Round 1 is ended by the room, round 2 by the
    // viewer.
    for (int round = 1; round <= 2; ++round) {
        RemotePeer viewer(kOwnId);
        // Cleared per round, so the hangup_interaction read at index 0 belongs to this round.
        m_sends.clear();
        QVERIFY2(connectViewer(handler, viewer), qPrintable(QStringLiteral("round %1").arg(round)));
        auto *chat = handler.chatInstance().get();
        // The viewer's picture reaches "mevoz"; the broadcast picture reaches the viewer.
        const int pushed = VelaEngine2Control::pushedSource(engine(), "mevoz").videoFrames;
        QTRY_VERIFY_WITH_TIMEOUT(VelaEngine2Control::pushedSource(engine(), "mevoz").videoFrames > pushed + 2, kWaitMs);
        const TandroRecorder::Received received = TandroRecorder::received(chat, kViewer.toStdString());
        // The handler attached both renderers to the viewer's stream, and the frames have the 360
        // by 640 size set in RemotePeer.
        QVERIFY(received.hasVideoRender && received.hasAudioRender);
        QCOMPARE(QSize(received.lastWidth, received.lastHeight), QSize(360, 640));
        int w = 0;
        int h = 0;
        // The viewer should see the broadcast at the engine's base resolution.
        engine()->getBaseResolution(&w, &h);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.lastSize(), QSize(w, h), kWaitMs);

        // Muting the peer turns its stream's sound off.
        QVERIFY(handler.setPeerMuted(kViewer, true));
        QVERIFY(libraryCalls(handler, {"stream.setEnabled"}).contains(QStringLiteral("stream.setEnabled v1|false")));
        QVERIFY(handler.setPeerMuted(kViewer, false));

        // Set before every ending, so the check below shows that the ending resets it.
        CRoomInfo::instance()->setPreviewSwapped(true);
        if (round == 1) {
            // The room says the viewer left: the presenter's side hangs up.
            handler.slotReceiveMessage("speak_disconnect", R"({"disconnectid":"v1"})");
            QCOMPARE(left.size(), 1);
            QVERIFY(!handler.isPeerConnected(kViewer));
            QTRY_COMPARE_WITH_TIMEOUT(viewer.read(&RemotePeer::closed), 1, kWaitMs);
        } else {
            // The viewer hangs up: the handler closes the peer itself.
            viewer.tandro->hangup(kOwnId.toUtf8().constData());
            QTRY_COMPARE_WITH_TIMEOUT(left.size(), 2, kWaitMs);
            QCOMPARE(left.last().at(0).toString(), kViewer);
        }
        // Either ending tells the room, with the viewer's id and name and an empty type.
        QVERIFY(m_sends.waitFor(QStringLiteral("hangup_interaction"), 1, kWaitMs));
        QCOMPARE(parse(m_sends.named(QStringLiteral("hangup_interaction")).at(0).payload),
                 (QJsonObject{{"viewerId", "v1"}, {"viewerName", "Viewer v1"}, {"type", ""}}));
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), round, kWaitMs);
        // The UI disconnect carries the peer id and 0. Unlike the never-connected case in
        // closeKeepsEntryUntilNextOffer, a connected peer's entry is removed in the end.
        QCOMPARE(disconnected.last(), (QVariantList{kViewer, 0}));
        QVERIFY(!CRoomInfo::instance()->previewSwapped());
        QTRY_VERIFY_WITH_TIMEOUT(!handler.findPeer(kViewer), kWaitMs);
    }
    // Every report of both rounds came on the GUI thread.
    QCOMPARE(offGuiThread, 0);
}

void tst_CMultiChatHandler::oldConnectionEndsAfterNewOffer()
{
    CMultiChatHandler handler;
    answerOffers(handler);
    // The raw library instance is used to watch the old connection end, independently of the
    // handler.
    auto *chat = handler.chatInstance().get();
    RemotePeer first(kOwnId);
    QVERIFY(connectViewer(handler, first));
    QSignalSpy left(&handler, &CMultiChatHandler::signalReceivePeerLeave);

    // The viewer comes back on a new connection. Its offer is queued on the
    // GUI thread, which the test holds, before the old connection ends.
    RemotePeer second(kOwnId);
    Tandro::_SdpAndCandidates offer;
    QVERIFY(second.offer(offer));
    m_sends.clear();
    // Queued, so it runs only when the GUI thread next handles events. holdUntil below does not
    // handle them, so it keeps waiting.
    QMetaObject::invokeMethod(
        &handler,
        [&handler, offer] {
            handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData(offer.sdp)));
            for (const std::string &c : offer.candidates)
                handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", QString::fromStdString(c)));
        },
        Qt::QueuedConnection);
    // Ends the first connection from the viewer's side. The end report must land behind the queued
    // offer.
    first.tandro->hangup(kOwnId.toUtf8().constData());
    QVERIFY(holdUntil([&] { return !chat->isPeerConnected(kViewer.toUtf8().constData()); }));
    // The library reports in order: once a later report is out, the end of the
    // old connection has reached the handler and is queued behind the offer.
    std::atomic<bool> later{false};
    auto refused = std::make_shared<Tandro::_SdpAndCandidates>();
    refused->sdp = "not a description";
    refused->type = "offer";
    // An answer to a made-up id with an unusable description. Only the arrival of the callback
    // matters, not its result.
    chat->answer({"probe", 0}, refused, [&later](std::shared_ptr<Tandro::_SdpAndCandidates>, int) { later = true; });
    QVERIFY(holdUntil([&] { return later.load(); }));

    // The new connection comes up and stays; the old one's end touches nothing.
    QVERIFY(m_sends.waitFor(QStringLiteral("speak_message"), 2, kWaitMs));
    const QJsonObject answer = speakSends().at(0);
    QCOMPARE(answer.value("event").toString(), QStringLiteral("answer"));
    second.tandro->setRemoteAnswer(kOwnId.toUtf8().constData(), answer.value("data").toString().toUtf8().constData(),
                                   "answer");
    QTRY_VERIFY_WITH_TIMEOUT(second.read(&RemotePeer::added) > 0 && handler.isPeerConnected(kViewer), kWaitMs);
    const int pushed = VelaEngine2Control::pushedSource(engine(), "mevoz").videoFrames;
    // Frames must keep flowing both ways, which shows the new connection stayed up after the old
    // end was handled.
    QTRY_VERIFY_WITH_TIMEOUT(VelaEngine2Control::pushedSource(engine(), "mevoz").videoFrames > pushed + 5, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(second.frames() > 5, kWaitMs);
    // The old end left no trace: no leave, no hangup message, and no close seen by the new viewer.
    QVERIFY(left.isEmpty());
    QVERIFY(m_sends.named(QStringLiteral("hangup_interaction")).isEmpty());
    QVERIFY(handler.isPeerConnected(kViewer));
    QCOMPARE(second.read(&RemotePeer::closed), 0);
}

void tst_CMultiChatHandler::failedCallOrAnswer_data()
{
    QTest::addColumn<bool>("answering");
    QTest::addColumn<int>("mediaType");
    // Both answer rows make the library fail the next answer; the call row fails the next call
    // instead. The same failure code is passed in both.
    QTest::newRow("answer with video") << true << 1;
    QTest::newRow("answer, sound only") << true << 0;
    QTest::newRow("call") << false << 0;
}

void tst_CMultiChatHandler::failedCallOrAnswer()
{
    QFETCH(bool, answering);
    QFETCH(int, mediaType);
    CMultiChatHandler handler;
    QSignalSpy disconnected(&handler, &CMultiChatHandler::signalNotifyUiRemoteDisconnect);
    if (answering) {
        answerOffers(handler, mediaType);
        TandroControl::failNextAnswer(handler.chatInstance().get(), 7);
        handler.slotReceiveMessage("speak_message",
                                   speak(kViewer, kOwnId, "offer", offerData("v=0\r\n")));
    } else {
        TandroControl::failNextCall(handler.chatInstance().get(), 7);
        // callPeer returns true; the failure comes later, through the disconnect signal.
        QVERIFY(handler.callPeer(kViewer, mediaType));
    }
    QVERIFY(disconnected.wait(kWaitMs));
    // The signal carries the peer and the media type of the failed call or answer.
    QCOMPARE(disconnected.at(0), (QVariantList{kViewer, mediaType}));
    // Runs anything still queued so that a late send would be caught. None may go out.
    QCoreApplication::processEvents();
    QVERIFY(m_sends.named(QStringLiteral("speak_message")).isEmpty());
}

void tst_CMultiChatHandler::streamOfUnknownPeer()
{
    CMultiChatHandler handler;
    RemotePeer viewer(kOwnId);
    Tandro::_SdpAndCandidates offer;
    QVERIFY(viewer.offer(offer));
    // The library answers a peer the handler's table does not know.
    std::shared_ptr<Tandro::_SdpAndCandidates> answer;
    std::mutex mutex;
    auto chat = handler.chatInstance();
    // Answered through the library directly, so the handler never made an entry for "stranger".
    chat->answer({"stranger", 1}, std::make_shared<Tandro::_SdpAndCandidates>(offer),
                 [&](std::shared_ptr<Tandro::_SdpAndCandidates> d, int) {
                     std::lock_guard<std::mutex> lock(mutex);
                     answer = d;
                 });
    QVERIFY(QTest::qWaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(mutex);
            return answer != nullptr;
        },
        kWaitMs));
    viewer.tandro->setRemoteAnswer(kOwnId.toUtf8().constData(), answer->sdp.c_str(), "answer");
    QTRY_VERIFY_WITH_TIMEOUT(chat->isPeerConnected("stranger") && viewer.read(&RemotePeer::added) == 1, kWaitMs);
    // Pictures come, but nothing renders them.
    QTRY_VERIFY_WITH_TIMEOUT(viewer.frames() > 0, kWaitMs);
    const TandroRecorder::Received received = TandroRecorder::received(chat.get(), "stranger");
    // With no entry, no renderers are attached and no frames are recorded, and the handler's table
    // stays empty.
    QVERIFY(!received.hasVideoRender);
    QVERIFY(!received.hasAudioRender);
    QCOMPARE(received.videoFrames, 0);
    QVERIFY(handler.peers().isEmpty());
}

void tst_CMultiChatHandler::authorized_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("enters");
    // Module 1 sends no speak_enter; modules 2 and 4 send one with an empty payload.
    QTest::newRow("template 1") << 1 << 0;
    QTest::newRow("template 2") << 2 << 1;
    QTest::newRow("template 4") << 4 << 1;
}

void tst_CMultiChatHandler::authorized()
{
    QFETCH(int, module);
    QFETCH(int, enters);
    login(module);
    CMultiChatHandler handler;
    handler.slotReceiveMessage("authorized", QByteArray());
    QCOMPARE(m_sends.named(QStringLiteral("speak_enter")).size(), enters);
    if (enters)
        QCOMPARE(m_sends.named(QStringLiteral("speak_enter")).at(0).payload, QString());
    // Other actions change nothing.
    handler.slotReceiveMessage("chat_message", R"({"msg":"x"})");
    // The total counts only the speak_enter, if there is one.
    QCOMPARE(m_sends.sends().size(), enters);
}

void tst_CMultiChatHandler::libraryLogLines()
{
    CMultiChatHandler handler;
    // Nobody answers this offer, so its candidate is early for the library.
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "", "candidate:1 1 udp 2122260223 127.0.0.1 9 typ host"));
    // No answerOffers here, so the offer goes unanswered. The expected line shows that the
    // candidate reached the library with no remote description set.
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData("v=0")));
    const auto logged = [] {
        const QList<QByteArray> lines =
            mediaChatLogLines(QStringLiteral("candidate for v1 before its remote description dropped"));
        // Only the first matching line is checked for the DEBUG level tag.
        return !lines.isEmpty() && lines.first().contains("[DEBUG]");
    };
    // Polled, because the line may be written after the calls return.
    QTRY_VERIFY_WITH_TIMEOUT(logged(), kWaitMs);
}

void tst_CMultiChatHandler::nullCreate()
{
    // Failing only around this construction keeps the library instances made afterwards working.
    TandroControl::setCreateFails(true);
    CMultiChatHandler handler;
    TandroControl::setCreateFails(false);
    QVERIFY(!handler.chatInstance());
    QSignalSpy offers(&handler, &CMultiChatHandler::signalReceiveOffer);
    QSignalSpy leaves(&handler, &CMultiChatHandler::signalReceivePeerLeave);
    // With no library instance, every operation returns false.
    QVERIFY(!handler.callPeer(kViewer, 1));
    QVERIFY(!handler.answerPeer(kViewer, QStringLiteral("v=0"), 1));
    QVERIFY(!handler.closePeer(kViewer));
    QVERIFY(!handler.isPeerConnected(kViewer));
    QVERIFY(!handler.setPeerMuted(kViewer, true));
    QVERIFY(!handler.setLocalAudioMuted(true));
    QVERIFY(!handler.changeAudioDevice(QStringLiteral("a"), QStringLiteral("b")));
    // Even with module 4, authorized sends no speak_enter, and none of these actions emits a
    // signal or adds a peer.
    handler.slotReceiveMessage("authorized", QByteArray());
    handler.slotReceiveMessage("speak_message", speak(kViewer, kOwnId, "offer", offerData("v=0")));
    handler.slotReceiveMessage("speak_disconnect", R"({"disconnectid":"v1"})");
    QVERIFY(m_sends.sends().isEmpty());
    QVERIFY(offers.isEmpty());
    QVERIFY(leaves.isEmpty());
    QVERIFY(handler.peers().isEmpty());
}

void tst_CMultiChatHandler::destroyedMidCall()
{
    RemotePeer viewer(kOwnId);
    {
        // The handler lives only in this block, so it is destroyed while the call runs and frames
        // arrive.
        CMultiChatHandler handler;
        answerOffers(handler);
        QVERIFY(connectViewer(handler, viewer));
        QTRY_VERIFY_WITH_TIMEOUT(TandroRecorder::received(handler.chatInstance().get(), "v1").videoFrames > 1, kWaitMs);
    }
    // The viewer sees the presenter's side end; nothing reaches the freed handler.
    QTRY_COMPARE_WITH_TIMEOUT(viewer.read(&RemotePeer::closed), 1, kWaitMs);
    // Runs anything queued by the ending, so a late report to the freed handler would show up.
    QCoreApplication::processEvents();
    QVERIFY(m_sends.named(QStringLiteral("hangup_interaction")).isEmpty());
}

void tst_CMultiChatHandler::cleanupTestCase()
{
    // The engine's threads end before the application does.
    CBroadcastEngine::releaseEngine();
}

QTEST_MAIN(tst_CMultiChatHandler)
#include "tst_CMultiChatHandler.moc"
