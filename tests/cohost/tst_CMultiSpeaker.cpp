// Label: widget
// The speaker list with the real signalling handler, media-chat library and
// engine stand-in: received actions are handed to the handler as the hub
// does, library instances of the test play the viewers' clients, and bus
// posts, engine calls and library calls are read back.
#include "CMultiSpeaker.h"

#include "CBroadcastEngine.h"
#include "CMultiChatHandler.h"
#include "CRoomInfo.h"
#include "CoHostTestTools.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "RemotePeer.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaRunoVideoOnlinelistWidget.h"

#include <VelaEngine2Control.h>

#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>
#include <QRegularExpression>

#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {
// Upper bound, in milliseconds, for every wait in this test. The send recorder, the connection
// check and the QTRY macros all use it, so a step that never completes fails after 20 s instead of
// hanging the run.
constexpr int kWaitMs = 20000;
// The presenter's own id, sent in every login reply. Each viewer's offer is addressed to it, and
// each RemotePeer is built with it.
const QString kOwnId = QStringLiteral("teacher02");
// The name in the login reply; the presenter's own row must show it unchanged.
const QString kOwnName = QStringLiteral("Li Lei");
} // namespace

// Each test function gets a new CMultiSpeaker from init() and loses it in cleanup(). The engine,
// the room singleton and the message-box hook stay for the whole run, so init() resets the room's
// co-host state before the speaker is built.
class tst_CMultiSpeaker : public QObject
{
    Q_OBJECT

private:
    // The test data directory; initTestCase stops the run if it is not valid.
    TestDataDir m_data;
    // Records what the handler sends to the room. init() clears it, and connectViewer finds the
    // answer by its index among the "speak_message" entries.
    SendRecorder m_sends;
    // Rebuilt by init() and destroyed by cleanup(), so every test function starts with only the
    // presenter's row.
    std::unique_ptr<CMultiSpeaker> m_speaker;
    // Only posts on these three channels are recorded; posts() reads them, and init() clears them.
    BusChannels m_bus{"speak_disconnect", "mevoz_source_remove", "mevoz_stream_timeout"};
    // The text of every message box shown, collected by the hook set in initTestCase; failedAnswer
    // counts them.
    QStringList m_boxes;

    static IBroadcastEngine *engine() { return CBroadcastEngine::engine(); }
    // The handler's media-chat instance. TandroRecorder reads its calls and streams from it, and
    // TandroControl steers it.
    Tandro::ITandro *chat() const { return m_speaker->handler()->chatInstance().get(); }

    // Builds a login reply with the given module and the presenter as user, and has the room
    // singleton parse it. init() uses module 4; acceptedOffer logs in again with 1 or 4 to choose
    // the layout whose engine calls it expects.
    static void login(int module)
    {
        const QJsonObject reply{{"module", module},
                                {"user", QJsonObject{{"id", kOwnId}, {"name", kOwnName}, {"sessionId", "s"}}}};
        CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    }

    QList<QVariantList> posts(const char *channel) const { return m_bus.posts(channel); }

    // Library calls filtered by name, each as "name arg|arg", read from this speaker's instance.
    QStringList libraryCalls(const QStringList &names) const { return ::libraryCalls(chat(), names); }

    // The engine calls on the co-host source, as "name arg|arg" without the name of the source.
    static QStringList sourceCalls()
    {
        QStringList out;
        for (const Ctl::Call &call : Ctl::calls(engine())) {
            // Calls without arguments, or on any other source, are skipped. For example,
            // setSourceTransform("mevoz", "0.675", …) becomes "setSourceTransform 0.675|…". A call
            // whose only argument is the source becomes "removeSource ", with its trailing space,
            // which is why the expected lists contain that string.
            if (call.args.empty() || call.args.front() != "mevoz")
                continue;
            QStringList args;
            for (size_t i = 1; i < call.args.size(); ++i)
                args << QString::fromStdString(call.args.at(i));
            out << QString::fromStdString(call.name) + QLatin1Char(' ') + args.join(QLatin1Char('|'));
        }
        return out;
    }

    QListWidget *list() const { return m_speaker->findChild<QListWidget *>(QStringLiteral("multiSpeakerList")); }

    // The rows' ids, and the names they show (elided where long).
    QStringList rows() const
    {
        QStringList out;
        // A row's id is kept in its item's Qt::UserRole data, not in its text.
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    QString shownName(int row) const
    {
        // The name sits in the row widget's "label_name" label; long names are elided there.
        return list()->itemWidget(list()->item(row))->findChild<QLabel *>(QStringLiteral("label_name"))->text();
    }

    // Hands the action and its raw JSON value to the handler's slot directly, as the hub would,
    // with no socket in between.
    void receive(const char *action, const QByteArray &value) { m_speaker->handler()->slotReceiveMessage(action, value); }

    // The viewer's offer reaches the handler, its candidate first unless
    // the offer is to come first. Speakers other than students get a row.
    bool offer(RemotePeer &viewer, const QString &id, const QString &type, const QString &role = QStringLiteral("host"),
               bool offerFirst = false)
    {
        Tandro::_SdpAndCandidates description;
        // The viewer's library fills in its SDP and its gathered candidates. If it cannot, nothing
        // is delivered and the caller's QVERIFY fails.
        if (!viewer.offer(description))
            return false;
        if (offerFirst)
            receive("speak_message", speak(id, kOwnId, QStringLiteral("offer"), offerData(description.sdp), type, role));
        // Each candidate goes out as a "speak_message" with an empty event; the offer is the only
        // message whose event is "offer".
        for (const std::string &c : description.candidates)
            receive("speak_message", speak(id, kOwnId, QString(), QString::fromStdString(c), type, role));
        // By default the offer comes after the candidates. The handler must then hold those
        // candidates until it has a connection to add them to.
        if (!offerFirst)
            receive("speak_message", speak(id, kOwnId, QStringLiteral("offer"), offerData(description.sdp), type, role));
        return true;
    }

    // The viewer offers, the answer reaches it: true once both sides are connected.
    bool connectViewer(RemotePeer &viewer, const QString &id, const QString &type, bool offerFirst = false)
    {
        // The handler's answer is the first "speak_message" sent after this count. Without the
        // count, an answer from an earlier connection in the same test would be read.
        const int before = m_sends.named(QStringLiteral("speak_message")).size();
        // Waits for exactly one more "speak_message". The answer is sent before its candidates, so
        // that message is the answer.
        if (!offer(viewer, id, type, QStringLiteral("host"), offerFirst) || !m_sends.waitFor(QStringLiteral("speak_message"), before + 1, kWaitMs))
            return false;
        const QJsonObject answer =
            QJsonDocument::fromJson(m_sends.named(QStringLiteral("speak_message")).at(before).payload.toUtf8()).object();
        // The viewer's library gets the presenter's id, the answer's SDP and its event. The
        // presenter's candidates are not delivered here.
        viewer.tandro->setRemoteAnswer(kOwnId.toUtf8().constData(), answer.value("data").toString().toUtf8().constData(),
                                       answer.value("event").toString().toUtf8().constData());
        // Both sides must agree: the handler reports the peer as connected, and the viewer's
        // library has reported a stream added.
        return QTest::qWaitFor([&] { return m_speaker->handler()->isPeerConnected(id) && viewer.read(&RemotePeer::added); },
                               kWaitMs);
    }

    // The request panel's acceptance: the viewer's id and name.
    static void accept(const QString &id)
    {
        // An empty id sends an empty name; init() does this to clear any acceptance left by the
        // previous test. "v1" sends {"v1", "Name v1"}, which is the name acceptedOffer expects in
        // setSourceDisplayName.
        GEosNotify("speak_accepted", QVariantList{id, id.isEmpty() ? QString() : QStringLiteral("Name ") + id});
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void ownRowAtConstruction();
    void peerList();
    void acceptedOffer_data();
    void acceptedOffer();
    void unacceptedOfferRefused_data();
    void unacceptedOfferRefused();
    void audioOffer();
    void newOfferFromCoHost();
    void acceptedOfferReplacesOtherCoHost();
    void peerLeave_data();
    void peerLeave();
    void verifyConnection();
    void devices_data();
    void devices();
    void speakerOffKeepsPeerMutes();
    void failedAnswer_data();
    void failedAnswer();
};

void tst_CMultiSpeaker::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    QVERIFY(engine());
    // Every message box is answered Ok at once, after its text is recorded, so none blocks the
    // test.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        m_boxes << boxTexts(box);
        return KivMessageBox::Ok;
    });
}

void tst_CMultiSpeaker::init()
{
    // Logs in again each time, because acceptedOffer logs in with another module and the room
    // singleton keeps it.
    login(4);
    CRoomInfo *room = CRoomInfo::instance();
    // The room singleton outlives each speaker. Its co-host id, shown flag and acceptance are
    // reset before construction so the new speaker does not inherit them.
    room->setCoHostPeerId(QString());
    room->setCoHostVideoShown(false);
    accept(QString());
    m_speaker = std::make_unique<CMultiSpeaker>();
    // Cleared after construction, so sends, engine calls and bus posts from the constructor are
    // not counted by the tests.
    m_sends.clear();
    m_boxes.clear();
    Ctl::clearCalls(engine());
    m_bus.clear();
}

void tst_CMultiSpeaker::cleanup()
{
    // The speaker and its handler go before the next init() builds new ones.
    m_speaker.reset();
}

void tst_CMultiSpeaker::cleanupTestCase()
{
    // The hook captures this object, so it is removed before the engine is released at the end of
    // the run.
    KivMessageBox::setAnswerFunction(nullptr);
    CBroadcastEngine::releaseEngine();
}

void tst_CMultiSpeaker::ownRowAtConstruction()
{
    QCOMPARE(rows(), QStringList{kOwnId});
    QCOMPARE(shownName(0), kOwnName);
    auto *row = qobject_cast<VelaRunoVideoOnlinelistWidget *>(list()->itemWidget(list()->item(0)));
    QVERIFY(row);
    m_speaker->show();
    // Visibility is only meaningful once the widget is shown, hence show() first. The presenter's
    // own row has no sound button.
    QVERIFY(!row->findChild<QToolButton *>(QStringLiteral("toolButton_accept_2"))->isVisible());
    // Both images are converted to the same format, so the comparison is of pixels, not of how the
    // icon was stored.
    const QImage teacher = QImage(QStringLiteral(":/res/Resources/ico/chatTeacher.png"))
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage icon = row->findChild<QToolButton *>(QStringLiteral("label"))->icon().pixmap(teacher.size()).toImage();
    QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32_Premultiplied), teacher);
    QCOMPARE(list()->item(0)->sizeHint(), QSize(0, 30));
    // Building the list alone calls no peer.
    QVERIFY(libraryCalls({"call"}).isEmpty());
}

void tst_CMultiSpeaker::peerList()
{
    // One peer of each role, including the presenter's own entry. The student "s1" gets no row and
    // is not called.
    const QJsonArray peers{QJsonObject{{"id", "t1"}, {"name", "Tom"}, {"role", "teacher"}},
                           QJsonObject{{"id", "h1"}, {"name", "Hu"}, {"role", "host"}},
                           QJsonObject{{"id", "s1"}, {"name", "Sam"}, {"role", "student"}},
                           QJsonObject{{"id", kOwnId}, {"name", kOwnName}, {"role", "publisher"}}};
    receive("speak_peer_list", QJsonDocument(peers).toJson(QJsonDocument::Compact));
    // Rebuilt from the table after the list: the presenter's row comes back.
    QCOMPARE(rows(), (QStringList{"t1", "h1", kOwnId}));
    QCOMPARE(shownName(0), QStringLiteral("Tom"));
    // Each listed peer is called once when it is new and once more after the list.
    QCOMPARE(libraryCalls({"call"}), (QStringList{"call t1|0", "call h1|0", "call t1|0", "call h1|0"}));

    // A second list of the same peers calls them once more, after the rebuild only.
    TandroRecorder::clearCalls(chat());
    // The list is identical to the first one, so no peer is new; only the calls after the rebuild
    // remain.
    receive("speak_peer_list", QJsonDocument(peers).toJson(QJsonDocument::Compact));
    QCOMPARE(libraryCalls({"call"}), (QStringList{"call t1|0", "call h1|0"}));
    QCOMPARE(rows().size(), 3);
}

void tst_CMultiSpeaker::acceptedOffer_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QStringList>("calls");
    // Transform arguments after the source name, as sourceCalls() formats them.
    const QString placed = QStringLiteral("setSourceTransform 0.675|0.675|0.3|0.3|2|0");
    // The picture shows the accepted viewer's name.
    const QString named = QStringLiteral("setSourceDisplayName Name v1");
    // Module 1 shows the source in the main scene: showSource comes both before and after the
    // transform.
    QTest::newRow("video layout: main scene") << 1 << QStringList{"addSource 10", named, "showSource true", placed,
                                                                  "showSource true"};
    // Module 4 places the source and then shows it in the template scene, with no plain
    // showSource.
    QTest::newRow("document layout: template scene")
        << 4 << QStringList{"addSource 10", named, placed, "showTemplateSource true"};
}

void tst_CMultiSpeaker::acceptedOffer()
{
    QFETCH(int, module);
    QFETCH(QStringList, calls);
    login(module);
    RemotePeer viewer(kOwnId);
    // The acceptance must arrive before the offer; unacceptedOfferRefused shows what happens
    // without it.
    accept(QStringLiteral("v1"));
    QVERIFY(offer(viewer, QStringLiteral("v1"), QStringLiteral("audiovideo")));
    QCOMPARE(sourceCalls(), calls);
    CRoomInfo *room = CRoomInfo::instance();
    QCOMPARE(room->coHostPeerId(), QStringLiteral("v1"));
    QVERIFY(room->coHostVideoShown());
    const QStringList answers = libraryCalls({"answer"});
    QCOMPARE(answers.size(), 1);
    // An audiovideo answer has 1 after the id, while audioOffer expects 0 for an audio call.
    QVERIFY2(answers.at(0).startsWith(QLatin1String("answer v1|1|")), qPrintable(answers.at(0)));
    QCOMPARE(rows().last(), QStringLiteral("v1"));
    // Answering an offer must not also call the viewer.
    QVERIFY(libraryCalls({"call"}).isEmpty());
}

void tst_CMultiSpeaker::unacceptedOfferRefused_data()
{
    QTest::addColumn<QString>("accepted");
    QTest::newRow("nobody accepted") << QString();
    // An acceptance of another id refuses v1 just as no acceptance does.
    QTest::newRow("another viewer accepted") << QStringLiteral("v2");
}

void tst_CMultiSpeaker::unacceptedOfferRefused()
{
    QFETCH(QString, accepted);
    accept(accepted);
    RemotePeer viewer(kOwnId);
    QVERIFY(offer(viewer, QStringLiteral("v1"), QStringLiteral("audiovideo")));
    // A refused offer adds no source, sends no answer and adds no row.
    QVERIFY(sourceCalls().isEmpty());
    QVERIFY(libraryCalls({"answer"}).isEmpty());
    QCOMPARE(rows().size(), 1);
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
    // Once the handler is done with the offer, the peer is closed.
    QVERIFY(libraryCalls({"hangup"}).isEmpty());
    // The hang-up can come some time after the offer was handed over, so it is polled.
    QTRY_COMPARE_WITH_TIMEOUT(libraryCalls({"hangup"}), QStringList{"hangup v1"}, kWaitMs);
    // The room is told of the disconnect on the bus, but no source removal is posted, because no
    // source was added.
    QCOMPARE(posts("speak_disconnect"), QList<QVariantList>{QVariantList{"v1"}});
    QVERIFY(posts("mevoz_source_remove").isEmpty());
    // Nothing went back to the room: no answer and no candidates.
    QVERIFY(m_sends.named(QStringLiteral("speak_message")).isEmpty());
}

void tst_CMultiSpeaker::audioOffer()
{
    RemotePeer viewer(kOwnId);
    // Student role, audio only: the call is answered but gets no source and no row.
    QVERIFY(offer(viewer, QStringLiteral("v1"), QStringLiteral("audio"), QStringLiteral("student")));
    QVERIFY(sourceCalls().isEmpty());
    const QStringList answers = libraryCalls({"answer"});
    QCOMPARE(answers.size(), 1);
    QVERIFY(answers.at(0).startsWith(QLatin1String("answer v1|0|")));
    // A student speaks without a row.
    QCOMPARE(rows().size(), 1);
    QVERIFY(CRoomInfo::instance()->coHostPeerId().isEmpty());
    QVERIFY(!CRoomInfo::instance()->coHostVideoShown());
}

// The co-host on air reconnects: his client offers again on a new connection.
void tst_CMultiSpeaker::newOfferFromCoHost()
{
    RemotePeer viewer(kOwnId);
    accept(QStringLiteral("v1"));
    QVERIFY(connectViewer(viewer, QStringLiteral("v1"), QStringLiteral("audiovideo")));
    // Cleared after the first connection, so only the reconnection's calls are checked.
    Ctl::clearCalls(engine());
    TandroRecorder::clearCalls(chat());
    m_sends.clear();

    // Its candidates follow the new offer: before it they belong to the old connection.
    RemotePeer again(kOwnId);
    QVERIFY(connectViewer(again, QStringLiteral("v1"), QStringLiteral("audiovideo"), true));
    // The earlier connection goes, without a peer leave, before the new source.
    // The first connection's pictures may still place the source meanwhile.
    const QStringList addsAndRemoves = sourceCalls().filter(QRegularExpression(QStringLiteral("^(add|remove)Source")));
    // Only the first two adds or removes are compared, since later pictures from the old
    // connection may still place the source.
    QCOMPARE(addsAndRemoves.mid(0, 2), (QStringList{"removeSource ", "addSource 10"}));
    // The old connection is hung up before the new offer is answered.
    QCOMPARE(libraryCalls({"hangup", "answer"}).first(), QStringLiteral("hangup v1"));
    QCOMPARE(libraryCalls({"answer"}).size(), 1);

    // He stays on air: the new connection's pictures reach the co-host source.
    const int pushed = Ctl::pushedSource(engine(), "mevoz").videoFrames;
    // New frames must reach "mevoz" after the count is read, from the new connection.
    QTRY_VERIFY_WITH_TIMEOUT(Ctl::pushedSource(engine(), "mevoz").videoFrames > pushed + 2, kWaitMs);
    QVERIFY(TandroRecorder::received(chat(), "v1").hasVideoRender);
    QVERIFY(m_speaker->handler()->findPeer(QStringLiteral("v1")));
    QVERIFY(m_sends.named(QStringLiteral("hangup_interaction")).isEmpty());
    QVERIFY(posts("speak_disconnect").isEmpty());
    QVERIFY(posts("mevoz_source_remove").isEmpty());
    QCOMPARE(CRoomInfo::instance()->coHostPeerId(), QStringLiteral("v1"));
    // The reconnecting co-host keeps a single row.
    QCOMPARE(rows().count(QStringLiteral("v1")), 1);
}

void tst_CMultiSpeaker::acceptedOfferReplacesOtherCoHost()
{
    RemotePeer first(kOwnId);
    accept(QStringLiteral("v1"));
    QVERIFY(offer(first, QStringLiteral("v1"), QStringLiteral("audiovideo")));
    // The talk ended in the request panel, but v1's media is still up when v2 is accepted.
    accept(QString());
    accept(QStringLiteral("v2"));
    Ctl::clearCalls(engine());
    TandroRecorder::clearCalls(chat());

    RemotePeer second(kOwnId);
    QVERIFY(offer(second, QStringLiteral("v2"), QStringLiteral("audiovideo")));
    // v1 is hung up first, before anything is done for v2.
    QCOMPARE(libraryCalls({"hangup", "answer"}).mid(0, 1), QStringList{"hangup v1"});
    QCOMPARE(posts("mevoz_source_remove"), QList<QVariantList>{QVariantList{"v1"}});
    QCOMPARE(sourceCalls().mid(0, 2), (QStringList{"removeSource ", "addSource 10"}));
    QCOMPARE(CRoomInfo::instance()->coHostPeerId(), QStringLiteral("v2"));
    // v1's row is gone and only v2's remains beside the presenter's.
    QCOMPARE(rows(), (QStringList{kOwnId, "v2"}));
}

void tst_CMultiSpeaker::peerLeave_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::addColumn<bool>("coHost");
    QTest::newRow("the co-host") << "v1" << true;
    QTest::newRow("another speaker") << "t1" << false;
    // An id with no row and no connection still gets the bus post, but no row is removed.
    QTest::newRow("an id without a row") << "nobody" << false;
}

void tst_CMultiSpeaker::peerLeave()
{
    QFETCH(QString, leaving);
    QFETCH(bool, coHost);
    // Gives "t1" a row, so the second data row removes a real speaker.
    receive("speak_peer_list", R"([{"id":"t1","name":"Tom","role":"teacher"}])");
    RemotePeer viewer(kOwnId);
    accept(QStringLiteral("v1"));
    QVERIFY(offer(viewer, QStringLiteral("v1"), QStringLiteral("audiovideo")));
    const int rowsBefore = rows().size();
    Ctl::clearCalls(engine());

    receive("speak_disconnect", QJsonDocument(QJsonObject{{"disconnectid", leaving}}).toJson());
    // The disconnect is posted for every data row, whether or not the id had a row.
    QCOMPARE(posts("speak_disconnect"), QList<QVariantList>{QVariantList{leaving}});
    const bool hadRow = leaving != QLatin1String("nobody");
    QCOMPARE(rows().size(), rowsBefore - (hadRow ? 1 : 0));
    CRoomInfo *room = CRoomInfo::instance();
    if (coHost) {
        QCOMPARE(posts("mevoz_source_remove"), QList<QVariantList>{QVariantList{leaving}});
        // Only the co-host's leave removes the source; the others leave v1 on air.
        QCOMPARE(sourceCalls(), QStringList{"removeSource "});
        QVERIFY(room->coHostPeerId().isEmpty());
        QVERIFY(!room->coHostVideoShown());
    } else {
        QVERIFY(posts("mevoz_source_remove").isEmpty());
        QVERIFY(sourceCalls().isEmpty());
        QCOMPARE(room->coHostPeerId(), QStringLiteral("v1"));
    }
}

void tst_CMultiSpeaker::verifyConnection()
{
    RemotePeer viewer(kOwnId);
    accept(QStringLiteral("v1"));
    QVERIFY(connectViewer(viewer, QStringLiteral("v1"), QStringLiteral("audiovideo")));
    // v1 is connected, so checking it posts no timeout.
    GEosNotify("verify_media_stream_connect", QVariantList{"v1"});
    QVERIFY(posts("mevoz_stream_timeout").isEmpty());
    // An id with no connection posts a timeout carrying that id.
    GEosNotify("verify_media_stream_connect", QVariantList{"v9"});
    QCOMPARE(posts("mevoz_stream_timeout"), QList<QVariantList>{QVariantList{"v9"}});
    // An empty payload posts nothing, so the count stays at 1.
    GEosNotify("verify_media_stream_connect", QVariantList());
    QCOMPARE(posts("mevoz_stream_timeout").size(), 1);
}

void tst_CMultiSpeaker::devices_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QVariantList>("payload");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("ownMuted");
    // Placeholder for the local stream's id, which the library chooses; devices() rewrites the
    // real id to this.
    const QString local = QStringLiteral("stream.setEnabled local|");
    QTest::newRow("mic off") << "MicDisabled" << QVariantList() << QStringList{local + "false"} << false;
    QTest::newRow("mic on") << "MicEnabled" << QVariantList() << QStringList{local + "true"} << false;
    QTest::newRow("mic changed") << "MicChanged" << QVariantList{"Mic A", "Speaker B"}
                                 << QStringList{"changeAudioDevice Mic A|Speaker B"} << false;
    QTest::newRow("speaker changed") << "SpeakerChanged" << QVariantList{"Mic A", "Speaker C"}
                                     << QStringList{"changeAudioDevice Mic A|Speaker C"} << false;
    // With only one device name given, no device change is made.
    QTest::newRow("mic changed, one name") << "MicChanged" << QVariantList{"Mic A"} << QStringList() << false;
    QTest::newRow("microphone muted") << "VolumeMuteChanged" << QVariantList{true, "standard_audio_input_device"}
                                      << QStringList{local + "false"} << false;
    QTest::newRow("microphone row takes the volume")
        << "VolumeMuteChanged" << QVariantList{false, "standard_audio_input_device", false}
        << QStringList{local + "true"} << false;
    // Muting the desktop output calls the library for nothing, but it marks the presenter's own
    // peer as muted.
    QTest::newRow("desktop sound muted") << "VolumeMuteChanged" << QVariantList{true, "standard_audio_output_device"}
                                         << QStringList() << true;
    QTest::newRow("mute without a name") << "VolumeMuteChanged" << QVariantList{true} << QStringList() << false;
}

void tst_CMultiSpeaker::devices()
{
    QFETCH(QString, channel);
    QFETCH(QVariantList, payload);
    QFETCH(QStringList, calls);
    QFETCH(bool, ownMuted);
    // The presenter's own entry, so the desktop sound's mute has a target.
    receive("speak_peer_list", QJsonDocument(QJsonArray{QJsonObject{{"id", kOwnId}, {"role", "publisher"}}}).toJson());
    // Cleared after the peer list, so only the device event's calls are compared.
    TandroRecorder::clearCalls(chat());
    GEosNotify(channel.toLatin1().constData(), payload);
    QStringList got = libraryCalls({"stream.setEnabled", "changeAudioDevice"});
    // The local stream's id is the library's; only its place is compared.
    got.replaceInStrings(QRegularExpression(QStringLiteral("^stream.setEnabled [^|]*\\|")),
                         QStringLiteral("stream.setEnabled local|"));
    QCOMPARE(got, calls);
    // Whether the presenter's own entry ends up muted depends on the data row; only the
    // desktop-sound row sets it.
    QCOMPARE(m_speaker->handler()->findPeer(kOwnId)->muted, ownMuted);
}

void tst_CMultiSpeaker::speakerOffKeepsPeerMutes()
{
    RemotePeer v1(kOwnId);
    RemotePeer v2(kOwnId);
    accept(QStringLiteral("v1"));
    QVERIFY(connectViewer(v1, QStringLiteral("v1"), QStringLiteral("audiovideo")));
    QVERIFY(connectViewer(v2, QStringLiteral("v2"), QStringLiteral("audio")));
    // Muting acts on each peer's stream, so both streams must exist before any click.
    QTRY_VERIFY_WITH_TIMEOUT(m_speaker->handler()->findPeer(QStringLiteral("v2"))->stream, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_speaker->handler()->findPeer(QStringLiteral("v1"))->stream, kWaitMs);

    // The presenter switches v1's sound off on its row.
    auto *row = qobject_cast<VelaRunoVideoOnlinelistWidget *>(list()->itemWidget(list()->item(1)));
    // Row 1 must be v1's, or the click would mute another peer.
    QCOMPARE(row->userId, QStringLiteral("v1"));
    m_speaker->show();
    TandroRecorder::clearCalls(chat());
    // The row's sound button switches v1's stream off and marks v1 muted.
    QTest::mouseClick(row->findChild<QToolButton *>(QStringLiteral("toolButton_accept_2")), Qt::LeftButton);
    QCOMPARE(libraryCalls({"stream.setEnabled"}), QStringList{"stream.setEnabled v1|false"});

    TandroRecorder::clearCalls(chat());
    // With the speaker off, every peer's stream is disabled, but only v1 keeps its own mute flag.
    GEosNotify("SpeakerDisabled", {});
    QCOMPARE(libraryCalls({"stream.setEnabled"}),
             (QStringList{"stream.setEnabled v1|false", "stream.setEnabled v2|false"}));
    QVERIFY(m_speaker->handler()->findPeer(QStringLiteral("v1"))->muted);
    QVERIFY(!m_speaker->handler()->findPeer(QStringLiteral("v2"))->muted);

    TandroRecorder::clearCalls(chat());
    // Turning the speaker on again re-enables v2 only; v1 stays off because the presenter muted it
    // on its row.
    GEosNotify("SpeakerEnabled", {});
    QCOMPARE(libraryCalls({"stream.setEnabled"}),
             (QStringList{"stream.setEnabled v1|false", "stream.setEnabled v2|true"}));
}

void tst_CMultiSpeaker::failedAnswer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("notice");
    QTest::newRow("the co-host's video") << "audiovideo" << true;
    QTest::newRow("a sound call") << "audio" << false;
}

void tst_CMultiSpeaker::failedAnswer()
{
    QFETCH(QString, type);
    QFETCH(bool, notice);
    QSignalSpy failed(m_speaker->handler(), &CMultiChatHandler::signalNotifyUiRemoteDisconnect);
    RemotePeer viewer(kOwnId);
    accept(QStringLiteral("v1"));
    // The library's next answer fails with result 7; the handler must then report the remote as
    // disconnected.
    TandroControl::failNextAnswer(chat(), 7);
    QVERIFY(offer(viewer, QStringLiteral("v1"), type));
    // The failure is reported asynchronously, so the signal is polled.
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWaitMs);
    CRoomInfo *room = CRoomInfo::instance();
    // Only the co-host's video call shows a notice and takes its source down.
    if (notice) {
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes.at(0).contains(QLatin1String("Request fail, Please tell the student to try again!")),
                 qPrintable(m_boxes.at(0)));
        // The source is removed as the last engine call on "mevoz".
        QCOMPARE(sourceCalls().last(), QStringLiteral("removeSource "));
        QCOMPARE(posts("mevoz_source_remove"), QList<QVariantList>{QVariantList{"v1"}});
        QVERIFY(room->coHostPeerId().isEmpty());
        QVERIFY(!room->coHostVideoShown());
    } else {
        // A failed sound call shows no box and posts no source removal.
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(posts("mevoz_source_remove").isEmpty());
    }
}

QTEST_MAIN(tst_CMultiSpeaker)
#include "tst_CMultiSpeaker.moc"
