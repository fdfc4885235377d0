// Label: web
#include "VelaRunoMessage.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "NodejsSocketIO.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "WebTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {
// The room id used for signing in, for service queries and for every emitToRoom in this file.
const QString kRoom = QStringLiteral("demo-room");

// "name|arg|arg": one emitted signal or bus event, its arguments as text.
QString argText(const QVariant &v)
{
    // Invalid variants get a fixed marker, JSON objects become compact JSON and bools become true
    // or false, so expected rows and logged signals print alike; anything else goes through
    // toString.
    if (!v.isValid())
        return QStringLiteral("<invalid>");
    if (v.userType() == QMetaType::QJsonObject)
        return QString::fromUtf8(QJsonDocument(v.toJsonObject()).toJson(QJsonDocument::Compact));
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

// Joins the name and the text of each argument with '|'. For example,
// entry("sigSocketIO_raiseHandMsg", {"v"}) gives sigSocketIO_raiseHandMsg|v, and with no arguments
// the result is just the name.
QString entry(const QString &name, const QVariantList &args = {})
{
    QStringList parts{name};
    for (const QVariant &a : args)
        parts << argText(a);
    return parts.join(QLatin1Char('|'));
}

// The compact JSON text that expected rows compare with when a signal carries a whole object.
QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Every bus channel the hub posts on, each with its own probe.
class BusProbe : public QObject
{
    Q_OBJECT
public:
    // Subscribes with the string-based SLOT form, so posted must stay a slot with exactly this
    // signature. The log is not owned and must outlive the probe.
    BusProbe(const char *name, QStringList *log)
        : m_name(QString::fromLatin1(name))
        , m_log(log)
    {
        GEosSubscribe(name, this, SLOT(posted(const QVariantList &)));
    }

public slots:
    // Each posting is logged as bus:<name> followed by its arguments, in the same log and arrival
    // order as the hub's signals.
    void posted(const QVariantList &args) { m_log->append(entry(QStringLiteral("bus:") + m_name, args)); }

private:
    QString m_name;
    QStringList *m_log;
};

// Sends made so far to the room by this client, as action and payload.
QList<QPair<QString, QString>> sentBy(const LocalService &service)
{
    QList<QPair<QString, QString>> out;
    // Asks the service what it recorded for kRoom, in arrival order; a missing action or payload
    // reads as empty text.
    for (const QJsonValue &v : service.sent(kRoom)) {
        const QJsonObject o = v.toObject();
        out.append({o.value(QStringLiteral("action")).toString(), o.value(QStringLiteral("payload")).toString()});
    }
    return out;
}

// Queries the service on every call, so it can be polled inside waitUntil.
int countSent(const LocalService &service, const QString &action)
{
    int n = 0;
    for (const auto &s : sentBy(service))
        n += s.first == action ? 1 : 0;
    return n;
}

// Builds the wrapper that stream actions carry: action, time and value. receivedActions rows pass
// it as the whole payload.
QJsonObject envelope(const char *action, int time, const QJsonValue &value)
{
    return {{"action", action}, {"time", time}, {"value", value}};
}

// Recorded calls to one method of the broadcast engine; once the engine is released this returns
// an empty list instead of using a null engine.
std::vector<VelaEngine2Control::Call> engineCalls(const char *name)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    return engine ? VelaEngine2Control::callsNamed(engine, name) : std::vector<VelaEngine2Control::Call>();
}
} // namespace

// The message hub end to end: the real page in a real web view against the
// local classroom service, signed in as the room's presenter.
class tst_VelaRunoMessage : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loginFollowsAuthorization();
    void chatTravelsExactlyBothWays();
    void receivedActions_data();
    void receivedActions();
    void contextRequestsRepeat();
    void workerThreadSendsArriveInOrder();
    void sendObserverSeesEachSendOnce_data();
    void sendObserverSeesEachSendOnce();
    void timedContextRequestIsNotObserved();
    void changeLayout_data();
    void changeLayout();
    void viewerRegisteredOncePerProcess();
    void authorizedAfterEngineRelease();

private:
    void signInAs(bool openHost, int module = 1);
    void watchHub();
    QStringList sendsBetweenMarkers(const std::function<void()> &send);

    TestDataDir m_data;
    LocalService m_service;
    QJsonObject m_loginReply;
    VelaRunoMessage *m_hub = nullptr;
    QStringList m_log;
    QList<BusProbe *> m_probes;
};

void tst_VelaRunoMessage::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_service.start());
    // Gets a real reply from the service's login endpoint. signInAs later feeds changed copies of
    // it to CRoomInfo without signing in again.
    m_loginReply = m_service.post(QStringLiteral("/api/login"), "roomid=demo-room&userid=teacher01&password=demo",
                                  "application/x-www-form-urlencoded").object();
    QVERIFY(m_loginReply.contains(QStringLiteral("user")));

    QVERIFY(CBroadcastEngine::instance());
    // Room and user are set before the login reply is parsed and before the hub is fetched, so the
    // page signs in as teacher01 in demo-room.
    CRoomInfo::instance()->setRoomId(kRoom);
    CRoomInfo::instance()->setUserId(QStringLiteral("teacher01"));
    signInAs(false);

    m_hub = VelaRunoMessage::instance();
    // instance() and the global G_Msg must name the same object.
    QCOMPARE(G_Msg, m_hub);
    // Hooks up logging before the first connection is awaited, so every later hub signal and bus
    // posting ends up in m_log.
    watchHub();
    QSignalSpy connected(m_hub, &VelaRunoMessage::sigSocketIOConnected);
    QVERIFY(waitUntil([&] { return connected.size() >= 1; }));
    // The viewer registration that follows "authorized" half a second later
    // must see this session, not an open-host one set up by a later test.
    spin(1000);

    // Hands live information with pitId 7 to the hub. The sign-in id then reads 7, the presenter's
    // pit that receivedActions assumes unless a row asks for 0.
    m_hub->getPitIdResult(QString(), QStringLiteral("{\"live\":{\"id\":\"L1\",\"status\":1,\"isMainSpeaker\":true,\"pitId\":7}}"));
    QCOMPARE(CRoomInfo::instance()->loginId(), QStringLiteral("7"));
}

// Parses the stored login reply again with only openHostMode (1 or 0) and module replaced, so a
// test can switch modes without another service login.
void tst_VelaRunoMessage::signInAs(bool openHost, int module)
{
    QJsonObject reply = m_loginReply;
    reply[QStringLiteral("openHostMode")] = openHost ? 1 : 0;
    reply[QStringLiteral("module")] = module;
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
}

void tst_VelaRunoMessage::watchHub()
{
    VelaRunoMessage *h = m_hub;
    // add returns a generic lambda for one signal name. It wraps every argument in a QVariant and
    // logs it through entry, so one helper fits signals with any argument list.
    auto add = [this](const char *name) {
        return [this, name](auto &&...args) { m_log.append(entry(QLatin1String(name), {QVariant::fromValue(args)...})); };
    };
    connect(h, &VelaRunoMessage::signalReceiveMessage, this, add("signalReceiveMessage"));
    connect(h, &VelaRunoMessage::sigSocketIO_LotteryList, this, add("sigSocketIO_LotteryList"));
    connect(h, &VelaRunoMessage::sigSocketIO_speekDisconnect, this, add("sigSocketIO_speekDisconnect"));
    connect(h, &VelaRunoMessage::sigMsg_toStartPublish, this, add("sigMsg_toStartPublish"));
    connect(h, &VelaRunoMessage::sigSocketIO_ShowFlashWidget, this, add("sigSocketIO_ShowFlashWidget"));
    connect(h, &VelaRunoMessage::sigMsg_toStopPublish, this, add("sigMsg_toStopPublish"));
    connect(h, &VelaRunoMessage::sigMsg_Draw, this, add("sigMsg_Draw"));
    connect(h, &VelaRunoMessage::sigMsg_PageChange, this, add("sigMsg_PageChange"));
    connect(h, &VelaRunoMessage::sigMsg_setLiveid, this, add("sigMsg_setLiveid"));
    connect(h, &VelaRunoMessage::sigSocketIOConnected, this, add("sigSocketIOConnected"));
    connect(h, &VelaRunoMessage::sigSocketIODisconnected, this, add("sigSocketIODisconnected"));
    connect(h, &VelaRunoMessage::sigSocketIO_chatMsg, this, add("sigSocketIO_chatMsg"));
    connect(h, &VelaRunoMessage::sigSocketIO_raiseHandMsg, this, add("sigSocketIO_raiseHandMsg"));
    connect(h, &VelaRunoMessage::sigSocketIO_priChatMsg, this, add("sigSocketIO_priChatMsg"));
    connect(h, &VelaRunoMessage::sigSocketIO_onlineList, this, add("sigSocketIO_onlineList"));
    connect(h, &VelaRunoMessage::sigSocketIO_question, this, add("sigSocketIO_question"));
    connect(h, &VelaRunoMessage::sigSocketIO_answer, this, add("sigSocketIO_answer"));
    connect(h, &VelaRunoMessage::sigSocketIO_requestSpeak, this, add("sigSocketIO_requestSpeak"));
    connect(h, &VelaRunoMessage::sigSocketIO_flashSpekPublished, this, add("sigSocketIO_flashSpekPublished"));
    connect(h, &VelaRunoMessage::sigSocketIO_hangupInteraction, this, add("sigSocketIO_hangupInteraction"));
    connect(h, &VelaRunoMessage::sigSocketIO_switchStream, this, add("sigSocketIO_switchStream"));
    connect(h, &VelaRunoMessage::sigSocketIO_switchDoc, this, add("sigSocketIO_switchDoc"));
    connect(h, &VelaRunoMessage::sigSocketIO_HideFlaseWidget, this, add("sigSocketIO_HideFlaseWidget"));
    connect(h, &VelaRunoMessage::sigSocketIO_announcement, this, add("sigSocketIO_announcement"));
    connect(h, &VelaRunoMessage::sigSocketIO_RollCallList, this, add("sigSocketIO_RollCallList"));
    connect(h, &VelaRunoMessage::sigSocketIO_AnswerRollCall, this, add("sigSocketIO_AnswerRollCall"));
    connect(h, &VelaRunoMessage::sigSocketIO_replyVote, this, add("sigSocketIO_replyVote"));
    connect(h, &VelaRunoMessage::sigKickOut, this, add("sigKickOut"));

    // Bus channels are watched through one BusProbe each.
    for (const char *name : {"clearDocPaintInfo", "cancel_request_speak", "userCount", "notifyQuestionAlreadyPublish",
                             "showPenControlWidget", "showBaseNumBtn"})
        m_probes.append(new BusProbe(name, &m_log));
    // Each probe is parented to the test object, so it is deleted with the test.
    for (BusProbe *p : qAsConst(m_probes))
        p->setParent(this);
}

void tst_VelaRunoMessage::loginFollowsAuthorization()
{
    // Waits for the page's login to reach the service, then requires that there is exactly one.
    QVERIFY(waitUntil([this] { return countSent(m_service, QStringLiteral("login")) >= 1; }));
    QList<QPair<QString, QString>> logins;
    for (const auto &s : sentBy(m_service)) {
        if (s.first == QLatin1String("login"))
            logins.append(s);
    }
    QCOMPARE(logins.size(), 1);
    // The recorded payload is the whole envelope, with action, time and value.
    const QJsonObject login = QJsonDocument::fromJson(logins.at(0).second.toUtf8()).object();
    QCOMPARE(login.value(QStringLiteral("action")).toString(), QStringLiteral("login"));
    QVERIFY(login.value(QStringLiteral("time")).isDouble());
    // time must be a whole number (the integer cast round-trips) and within a day of now, which
    // rules out milliseconds: milliseconds since the epoch are about a thousand times larger than
    // the seconds value, far beyond 86400 from now.
    const qint64 time = qint64(login.value(QStringLiteral("time")).toDouble());
    QCOMPARE(double(time), login.value(QStringLiteral("time")).toDouble());
    QVERIFY(qAbs(QDateTime::currentSecsSinceEpoch() - time) < 24 * 3600);
    QCOMPARE(login.value(QStringLiteral("value")).toObject(),
             (QJsonObject{{"role", 0}, {"userId", "teacher01"}, {"userName", "Demo Teacher"}, {"viewId", kRoom}}));

    // Each report's text starts with '&', so section 3 of the '&'-split is the datakey part. For
    // &type=1&datatype=2004&datakey=authorized&..., section 0 is empty and section 3 is
    // datakey=authorized.
    const auto reports = engineCalls("reportData");
    QStringList keys;
    for (const auto &c : reports)
        keys << QString::fromStdString(c.args.at(0)).section(QLatin1Char('&'), 3, 3);
    QVERIFY2(keys.contains(QStringLiteral("datakey=authorized")), qPrintable(keys.join(',')));
    QVERIFY(keys.contains(QStringLiteral("datakey=connect")));
    QVERIFY(keys.contains(QStringLiteral("datakey=hand_shake")));
}

void tst_VelaRunoMessage::chatTravelsExactlyBothWays()
{
    // Quotes, backslashes, an escaped quote, a newline, the Unicode line and paragraph separators
    // and non-ASCII text must all survive the trip to the service and back unchanged.
    const QString text = QString::fromUtf16(u"say \"hi\" \\ \\\" done\nnext line\u2028sep\u2029 中文聊天");
    QSignalSpy chat(m_hub, &VelaRunoMessage::sigSocketIO_chatMsg);
    // Starts from a fresh room, so the list of sent chats holds only this one.
    QVERIFY(freshRoom(m_service, kRoom));

    VelaRunoIoMessageSendBin("chat_message", text.toUtf8());
    QVERIFY(waitUntil([&] { return chat.size() >= 1; }));
    QStringList sent;
    for (const auto &s : sentBy(m_service)) {
        if (s.first == QLatin1String("chat_message"))
            sent << s.second;
    }
    QCOMPARE(sent, QStringList{text});

    // The echoed chat arrives with five arguments: sender id, sender name, text, role and a time
    // written as HH:MM:SS.
    const QList<QVariant> args = chat.takeFirst();
    QCOMPARE(args.at(0).toString(), QStringLiteral("teacher01"));
    QCOMPARE(args.at(1).toString(), QStringLiteral("Demo Teacher"));
    QCOMPARE(args.at(2).toString(), text);
    QCOMPARE(args.at(3).toString(), QStringLiteral("publisher"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(args.at(4).toString()).hasMatch());
}

void tst_VelaRunoMessage::receivedActions_data()
{
    // setup holds space-separated words. openHost, docHost, switchStreamDoc and pit0 shape the
    // room state, and page injects the event through the page instead of the service. session
    // holds either field=value for a room field to check afterwards, or report=key for the one
    // engine report expected.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QJsonValue>("payload");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("session");

    const QJsonObject pageInner{{"url", "http://docs.example/lib/abc.d/pages/3.jpg"}, {"page", 3}};
    // The folder name in the page URL, abc without .d, becomes the live id. The page change then
    // goes out with the value and time taken from the envelope.
    QTest::newRow("page_change") << "page_change" << QJsonValue(envelope("page_change", 12, pageInner)) << ""
        << QStringList{entry("sigMsg_setLiveid", {"abc"}), entry("sigMsg_PageChange", {pageInner, 12})} << "";
    const QJsonObject stroke{{"fileName", "f"}, {"page", 2}, {"data", QJsonObject{{"x", 1}}}};
    QTest::newRow("draw") << "draw" << QJsonValue(envelope("draw", 7, stroke)) << ""
        << QStringList{entry("sigMsg_Draw", {stroke, 7})} << "";
    // Delivered under question but handled as a draw, so no sigSocketIO_question appears.
    QTest::newRow("the envelope's action decides") << "question" << QJsonValue(envelope("draw", 3, stroke)) << ""
        << QStringList{entry("sigMsg_Draw", {stroke, 3})} << "";
    // A stream action whose value is not an object, or whose payload is not JSON at all, produces
    // nothing beyond signalReceiveMessage.
    QTest::newRow("stream value not an object") << "draw" << QJsonValue(envelope("draw", 3, "x")) << ""
        << QStringList{} << "";
    QTest::newRow("stream value not JSON") << "draw" << QJsonValue("not json") << "" << QStringList{} << "";
    // publish_stream takes the live id from the payload. With an empty liveId for an open host
    // holding the document, the expected live id is live- followed by the room id.
    QTest::newRow("publish_stream") << "publish_stream"
        << QJsonValue(envelope("publish_stream", 0, QJsonObject{{"liveId", "L77"}})) << ""
        << QStringList{entry("sigMsg_toStartPublish"), entry("sigSocketIO_ShowFlashWidget", {true})} << "liveId=L77";
    QTest::newRow("publish_stream open host holding the document") << "publish_stream"
        << QJsonValue(envelope("publish_stream", 0, QJsonObject{{"liveId", ""}})) << "openHost docHost"
        << QStringList{entry("sigMsg_toStartPublish"), entry("sigSocketIO_ShowFlashWidget", {true}),
                       entry("bus:clearDocPaintInfo", {QVariant()})}
        << "liveId=live-demo-room";
    // end_stream stops publishing and hides the flash widget; only an open host also gets
    // showBaseNumBtn with false.
    QTest::newRow("end_stream") << "end_stream" << QJsonValue(envelope("end_stream", 0, QJsonObject{})) << ""
        << QStringList{entry("sigMsg_toStopPublish"), entry("sigSocketIO_ShowFlashWidget", {false})} << "";
    QTest::newRow("end_stream open host") << "end_stream" << QJsonValue(envelope("end_stream", 0, QJsonObject{}))
        << "openHost"
        << QStringList{entry("sigMsg_toStopPublish"), entry("sigSocketIO_ShowFlashWidget", {false}),
                       entry("bus:showBaseNumBtn", {false})}
        << "";
    // Only id, userId, userName and content are passed on, and time is dropped.
    QTest::newRow("question") << "question"
        << QJsonValue(envelope("question", 0, QJsonObject{{"id", "q1"}, {"userId", "u"}, {"userName", "n"},
                                                          {"content", "c"}, {"time", "t"}}))
        << "" << QStringList{entry("sigSocketIO_question", {"q1", "u", "n", "c"})} << "";
    // A question without an id emits nothing.
    QTest::newRow("question without id") << "question"
        << QJsonValue(envelope("question", 0, QJsonObject{{"content", "c"}})) << "" << QStringList{} << "";
    // isPrivate is passed on only as a JSON number. As the text "1" it reads as 0, and missing
    // strings read as empty.
    QTest::newRow("answer") << "answer"
        << QJsonValue(envelope("answer", 0, QJsonObject{{"questionId", "q1"}, {"userId", "u"}, {"userName", "n"},
                                                        {"content", "c"}, {"isPrivate", 1}}))
        << "" << QStringList{entry("sigSocketIO_answer", {"q1", "u", "n", "c", 1})} << "";
    QTest::newRow("answer isPrivate as text") << "answer"
        << QJsonValue(envelope("answer", 0, QJsonObject{{"questionId", "q1"}, {"isPrivate", "1"}}))
        << "" << QStringList{entry("sigSocketIO_answer", {"q1", "", "", "", 0})} << "";
    // record_start posts clearDocPaintInfo only for an open host holding the document; otherwise
    // it emits nothing.
    QTest::newRow("record_start") << "record_start" << QJsonValue() << "" << QStringList{} << "";
    QTest::newRow("record_start open host holding the document") << "record_start" << QJsonValue()
        << "openHost docHost" << QStringList{entry("bus:clearDocPaintInfo", {QVariant()})} << "";
    // The chat signal's arguments are id, name, message, role and time. A missing name or time
    // reads as empty, but without userid nothing is emitted.
    QTest::newRow("chat_message") << "chat_message"
        << QJsonValue(QJsonObject{{"userid", "u1"}, {"username", QString::fromUtf16(u"名字")}, {"msg", "hi"},
                                  {"time", "12:00"}, {"userrole", "2"}})
        << "" << QStringList{entry("sigSocketIO_chatMsg", {"u1", QString::fromUtf16(u"名字"), "hi", "2", "12:00"})}
        << "";
    QTest::newRow("chat_message without user") << "chat_message" << QJsonValue(QJsonObject{{"msg", "hi"}}) << ""
        << QStringList{} << "";
    QTest::newRow("chat_message without time") << "chat_message"
        << QJsonValue(QJsonObject{{"userid", "u1"}, {"msg", "hi"}}) << ""
        << QStringList{entry("sigSocketIO_chatMsg", {"u1", "", "hi", "", ""})} << "";
    QTest::newRow("chat_message not an object") << "chat_message" << QJsonValue("hi") << "" << QStringList{} << "";
    QTest::newRow("raise_hand") << "raise_hand" << QJsonValue(QJsonObject{{"viewerId", "v"}}) << ""
        << QStringList{entry("sigSocketIO_raiseHandMsg", {"v"})} << "";
    // One viewer object feeds four actions: cancel_request_speak goes to the bus and the other
    // three to hub signals, each with viewerId, viewerName and type.
    const QJsonObject speaker{{"viewerId", "v"}, {"viewerName", "n"}, {"type", "t"}};
    QTest::newRow("request_speak") << "request_speak" << QJsonValue(speaker) << ""
        << QStringList{entry("sigSocketIO_requestSpeak", {"v", "n", "t"})} << "";
    QTest::newRow("cancel_request_speak") << "cancel_request_speak" << QJsonValue(speaker) << ""
        << QStringList{entry("bus:cancel_request_speak", {"v", "n", "t"})} << "";
    QTest::newRow("flash_speak_published") << "flash_speak_published" << QJsonValue(speaker) << ""
        << QStringList{entry("sigSocketIO_flashSpekPublished", {"v", "n", "t"})} << "";
    QTest::newRow("hangup_interaction") << "hangup_interaction" << QJsonValue(speaker) << ""
        << QStringList{entry("sigSocketIO_hangupInteraction", {"v", "n", "t"})} << "";
    // private_question fills only the sender, message and time of the seven-argument private chat
    // signal, and leaves the recipient and role empty.
    QTest::newRow("private_question") << "private_question"
        << QJsonValue(QJsonObject{{"userid", "u"}, {"username", "n"}, {"msg", "m"}, {"time", "t"}}) << ""
        << QStringList{entry("sigSocketIO_priChatMsg", {"u", "n", "", "", "", "m", "t"})} << "";
    QTest::newRow("private_question without user") << "private_question" << QJsonValue(QJsonObject{{"msg", "m"}})
        << "" << QStringList{} << "";
    const QJsonObject priv{{"fromuserid", "f"}, {"fromusername", "fn"}, {"fromuserrole", "r"}, {"touserid", "t"},
                           {"tousername", "tn"}, {"msg", "m"}, {"time", "tm"}};
    // private_chat and private_chat_self map the same fields in this order: from id, from name, to
    // id, to name, from role, message, time.
    QTest::newRow("private_chat") << "private_chat" << QJsonValue(priv) << ""
        << QStringList{entry("sigSocketIO_priChatMsg", {"f", "fn", "t", "tn", "r", "m", "tm"})} << "";
    QTest::newRow("private_chat_self") << "private_chat_self" << QJsonValue(priv) << ""
        << QStringList{entry("sigSocketIO_priChatMsg", {"f", "fn", "t", "tn", "r", "m", "tm"})} << "";

    // A room context with 30 users, where base is room_base_user_count and pit is doc_pit.
    const auto context = [](const QJsonValue &base, const QString &pit) {
        return QJsonObject{{"userCount", 30},
                           {"roomSettings", QJsonObject{{"allow_speak_interaction", "true"},
                                                        {"room_base_user_count", base}, {"doc_pit", pit}}}};
    };
    // The base user count is taken only when it arrives as text: "25" gives 25, while the number
    // 25 leaves 0.
    QTest::newRow("room_context") << "room_context" << QJsonValue(context("25", "7")) << ""
        << QStringList{entry("sigSocketIO_onlineList", {compact(context("25", "7"))}),
                       entry("bus:userCount", {30, "true"})}
        << "roomBaseUserCount=25";
    QTest::newRow("room_context base as number") << "room_context" << QJsonValue(context(25, "7")) << ""
        << QStringList{entry("sigSocketIO_onlineList", {compact(context(25, "7"))}),
                       entry("bus:userCount", {30, "true"})}
        << "roomBaseUserCount=0";
    // For an open host, doc_pit is compared with the presenter's pit, 7. A match shows the pen
    // control and sets docHost, while 9 hides it and clears docHost. Only the first matching row
    // expects clearDocPaintInfo; the next row has the same input and expects none, so these rows
    // must stay in this order.
    QTest::newRow("room_context open host, first time holding the document") << "room_context"
        << QJsonValue(context("1", "7")) << "openHost"
        << QStringList{entry("sigSocketIO_onlineList", {compact(context("1", "7"))}),
                       entry("bus:userCount", {30, "true"}), entry("bus:showPenControlWidget", {true}),
                       entry("bus:clearDocPaintInfo", {QVariant()})}
        << "docHost=true";
    QTest::newRow("room_context open host, holding it again") << "room_context"
        << QJsonValue(context("1", "7")) << "openHost"
        << QStringList{entry("sigSocketIO_onlineList", {compact(context("1", "7"))}),
                       entry("bus:userCount", {30, "true"}), entry("bus:showPenControlWidget", {true})}
        << "docHost=true";
    QTest::newRow("room_context open host, another holder") << "room_context"
        << QJsonValue(context("1", "9")) << "openHost docHost"
        << QStringList{entry("sigSocketIO_onlineList", {compact(context("1", "9"))}),
                       entry("bus:userCount", {30, "true"}), entry("bus:showPenControlWidget", {false})}
        << "docHost=false";
    // Without "doc_pit" the pit reads as "0": it matches a presenter whose pit is 0.
    const QJsonObject noPit{{"userCount", 30},
                            {"roomSettings", QJsonObject{{"allow_speak_interaction", "true"},
                                                         {"room_base_user_count", "1"}}}};
    QTest::newRow("room_context open host without doc_pit, pit 0") << "room_context" << QJsonValue(noPit)
        << "openHost pit0"
        << QStringList{entry("sigSocketIO_onlineList", {compact(noPit)}), entry("bus:userCount", {30, "true"}),
                       entry("bus:showPenControlWidget", {true})}
        << "docHost=true";
    // With the presenter at pit 7, a missing doc_pit does not match, so docHost goes from true to
    // false.
    QTest::newRow("room_context open host without doc_pit, pit 7") << "room_context" << QJsonValue(noPit)
        << "openHost docHost"
        << QStringList{entry("sigSocketIO_onlineList", {compact(noPit)}), entry("bus:userCount", {30, "true"}),
                       entry("bus:showPenControlWidget", {false})}
        << "docHost=false";
    QTest::newRow("speak_disconnect") << "speak_disconnect" << QJsonValue(QJsonObject{{"disconnectid", "d"}}) << ""
        << QStringList{entry("sigSocketIO_speekDisconnect", {"d"})} << "";
    QTest::newRow("speak_disconnect without id") << "speak_disconnect" << QJsonValue(QJsonObject{}) << ""
        << QStringList{} << "";
    // Connection events emit at most the connected or disconnected signal, and each must produce
    // exactly one engine report with the key named in the session column.
    QTest::newRow("handshake") << "handshake" << QJsonValue() << "" << QStringList{} << "report=hand_shake";
    QTest::newRow("authorized") << "authorized" << QJsonValue(QJsonObject{}) << ""
        << QStringList{entry("sigSocketIOConnected")} << "report=authorized";
    // The page raises these two itself; the service cannot send them by name.
    QTest::newRow("disconnect") << "disconnect" << QJsonValue() << "page"
        << QStringList{entry("sigSocketIODisconnected")} << "report=disconnect";
    QTest::newRow("connect") << "connect" << QJsonValue() << "page" << QStringList{} << "report=connect";
    // switch_doc with a pitId passes it on and clears switchStreamDoc; without one, the flag stays
    // set.
    QTest::newRow("switch_doc") << "switch_doc" << QJsonValue(QJsonObject{{"pitId", "5"}}) << "switchStreamDoc"
        << QStringList{entry("sigSocketIO_switchDoc", {"5"})} << "switchStreamDoc=false";
    QTest::newRow("switch_doc without pit") << "switch_doc" << QJsonValue(QJsonObject{}) << "switchStreamDoc"
        << QStringList{} << "switchStreamDoc=true";
    // switch_stream sets the flag from the payload's switchStreamDoc (missing means false) and
    // emits only when switchuserId is present.
    QTest::newRow("switch_stream") << "switch_stream"
        << QJsonValue(QJsonObject{{"switchuserId", "s"}, {"switchStreamDoc", true}}) << ""
        << QStringList{entry("sigSocketIO_switchStream", {"s"}), entry("sigSocketIO_HideFlaseWidget", {"s"})}
        << "switchStreamDoc=true";
    QTest::newRow("switch_stream without user or flag") << "switch_stream" << QJsonValue(QJsonObject{})
        << "switchStreamDoc" << QStringList{} << "switchStreamDoc=false";
    // broadcast_msg reads content from a nested value object and turns it into a chat line from
    // systemMsg; without content, nothing is emitted.
    QTest::newRow("broadcast_msg") << "broadcast_msg"
        << QJsonValue(QJsonObject{{"value", QJsonObject{{"content", "c"}}}}) << ""
        << QStringList{entry("sigSocketIO_chatMsg", {"", "systemMsg", "c", "systemMsg", ""})} << "";
    QTest::newRow("broadcast_msg without content") << "broadcast_msg"
        << QJsonValue(QJsonObject{{"value", QJsonObject{}}}) << "" << QStringList{} << "";
    QTest::newRow("publish_question") << "publish_question"
        << QJsonValue(QJsonObject{{"value", QJsonObject{{"questionId", "q"}}}}) << ""
        << QStringList{entry("bus:notifyQuestionAlreadyPublish", {"q"})} << "";
    // Accepted, but nothing follows.
    QTest::newRow("speak_peer_list") << "speak_peer_list" << QJsonValue(QJsonArray{1, 2}) << "" << QStringList{}
        << "";
    QTest::newRow("announcement") << "announcement"
        << QJsonValue(QJsonObject{{"action", "show"}, {"announcement", QString::fromUtf16(u"公告")}}) << ""
        << QStringList{entry("sigSocketIO_announcement", {"show", QString::fromUtf16(u"公告")})} << "";
    QTest::newRow("announcement empty") << "announcement" << QJsonValue(QJsonObject{}) << ""
        << QStringList{entry("sigSocketIO_announcement", {"", ""})} << "";
    // These four actions pass the whole object on as compact JSON, whatever its fields.
    const QJsonObject any{{"list", QJsonArray{"a", "b"}}, {"n", 2}};
    QTest::newRow("rollcall_list") << "rollcall_list" << QJsonValue(any) << ""
        << QStringList{entry("sigSocketIO_RollCallList", {compact(any)})} << "";
    QTest::newRow("answer_rollcall") << "answer_rollcall" << QJsonValue(any) << ""
        << QStringList{entry("sigSocketIO_AnswerRollCall", {compact(any)})} << "";
    QTest::newRow("lottery_list") << "lottery_list" << QJsonValue(any) << ""
        << QStringList{entry("sigSocketIO_LotteryList", {compact(any)})} << "";
    QTest::newRow("reply_vote") << "reply_vote" << QJsonValue(any) << ""
        << QStringList{entry("sigSocketIO_replyVote", {compact(any)})} << "";
    QTest::newRow("reply_vote not an object") << "reply_vote" << QJsonValue("yes") << "" << QStringList{} << "";
    // A value nested past any action's shape is refused before it is read.
    const auto nested = [](int depth) {
        // nested(2) gives {"a":{"a":1}}. At 40 levels the text still passes through; at 500 levels
        // both an object-passing action and a stream action drop it.
        return QStringLiteral("{\"a\":").repeated(depth) + QLatin1Char('1') + QStringLiteral("}").repeated(depth);
    };
    QTest::newRow("rollcall_list nested 40 deep") << "rollcall_list" << QJsonValue(nested(40)) << "page"
        << QStringList{entry("sigSocketIO_RollCallList", {nested(40)})}
        << "";
    QTest::newRow("rollcall_list nested 500 deep") << "rollcall_list" << QJsonValue(nested(500)) << "page"
        << QStringList{} << "";
    QTest::newRow("draw nested 500 deep") << "draw" << QJsonValue(nested(500)) << "page" << QStringList{} << "";
    QTest::newRow("kick_out") << "kick_out" << QJsonValue() << "" << QStringList{entry("sigKickOut")} << "";
    // An unknown action reaches signalReceiveMessage and nothing else.
    QTest::newRow("unknown action") << "something_new" << QJsonValue(QJsonObject{{"a", 1}}) << "" << QStringList{}
        << "";
}

void tst_VelaRunoMessage::receivedActions()
{
    QFETCH(QString, action);
    QFETCH(QJsonValue, payload);
    QFETCH(QString, setup);
    QFETCH(QStringList, expected);
    QFETCH(QString, session);

    // Only the row's own event may reach the hub.
    m_hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"))->stop();

    CRoomInfo *room = CRoomInfo::instance();
    // Each row signs in again so open-host mode fits the row, then sets docHost and
    // switchStreamDoc from its setup words.
    signInAs(setup.contains(QLatin1String("openHost")));
    room->setDocHost(setup.contains(QLatin1String("docHost")));
    room->setSwitchStreamDoc(setup.contains(QLatin1String("switchStreamDoc")));
    // The presenter's pit: 7 from the live information, 0 where the row asks.
    const int pit = setup.contains(QLatin1String("pit0")) ? 0 : 7;
    // Live information is parsed again only when the pit has to change, for example from 7 to 0
    // for the pit0 row and back on the next row.
    if (room->loginId() != QString::number(pit))
        room->parseLiveInfo(QStringLiteral(R"({"live":{"id":"L1","status":1,"isMainSpeaker":true,"pitId":%1}})").arg(pit));
    // Engine calls and the log are cleared, so the reports and entries checked below belong to
    // this row.
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        VelaEngine2Control::clearCalls(engine);
    m_log.clear();

    // The value as text: objects and arrays as compact JSON, strings as they are (the nested rows
    // are already text), and anything else as empty.
    QString valueText;
    if (payload.isObject())
        valueText = QString::fromUtf8(QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact));
    else if (payload.isArray())
        valueText = QString::fromUtf8(QJsonDocument(payload.toArray()).toJson(QJsonDocument::Compact));
    else
        valueText = payload.toString();
    // The hub's signalReceiveMessage carries the action and the value's bytes; this entry marks
    // where the row's own events start in the log.
    const QString received = entry(QStringLiteral("signalReceiveMessage"), {action, valueText.toUtf8()});

    // Page rows call the page's javaReadMsg directly. Every other row has the service emit to the
    // room and requires exactly one client to receive it.
    if (setup.contains(QLatin1String("page")))
        m_hub->channel()->javaReadMsg(action, valueText);
    else
        QCOMPARE(m_service.emitToRoom(kRoom, action, payload).object().value(QStringLiteral("clients")).toInt(), 1);
    QVERIFY(waitUntil([&] { return m_log.contains(received); }));
    if (action == QLatin1String("authorized")) {
        // The viewer registration runs half a second later and reads the
        // session then; let it see this row's session, not the next row's.
        spin(1000);
    }

    // Everything the hub did for this event, up to the next event.
    const int first = m_log.indexOf(received);
    // Stops at the next signalReceiveMessage, so an event that arrives later cannot be blamed on
    // this row.
    QStringList got;
    for (int i = first + 1; i < m_log.size() && !m_log.at(i).startsWith(QLatin1String("signalReceiveMessage|")); ++i)
        got << m_log.at(i);
    QCOMPARE(got, expected);

    // A report= row requires exactly one engine report, whose datakey and datavalue both equal the
    // key and whose time has seconds precision. For example, report=authorized expects
    // &datakey=authorized&datavalue=authorized&time=....
    if (session.startsWith(QLatin1String("report="))) {
        const QString key = session.mid(7);
        const auto reports = engineCalls("reportData");
        QCOMPARE(int(reports.size()), 1);
        const QString text = QString::fromStdString(reports.at(0).args.at(0));
        QVERIFY2(QRegularExpression(QStringLiteral("^&type=1&datatype=2004&datakey=%1&datavalue=%1"
                                                   "&time=\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").arg(key))
                     .match(text).hasMatch(), qPrintable(text));
    } else if (!session.isEmpty()) {
        // Any other session splits at '=' into a field looked up in the table below and the text
        // that field must give; an unknown field fails the row.
        const QString field = session.section(QLatin1Char('='), 0, 0);
        const QString want = session.section(QLatin1Char('='), 1);
        const QHash<QString, std::function<QString()>> fields{
            {"liveId", [room] { return room->liveId(); }},
            {"docHost", [room] { return QString::fromLatin1(room->docHost() ? "true" : "false"); }},
            {"switchStreamDoc", [room] { return QString::fromLatin1(room->switchStreamDoc() ? "true" : "false"); }},
            {"roomBaseUserCount", [room] { return QString::number(room->roomBaseUserCount()); }},
        };
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field)(), want);
    }
}

void tst_VelaRunoMessage::contextRequestsRepeat()
{
    QTimer *timer = m_hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"));
    QVERIFY(timer);
    // The context timer fires every 8 s. Here it runs at 50 ms just long enough to collect three
    // requests, then goes back to 8 s and keeps running.
    QCOMPARE(timer->interval(), 8000);
    QSignalSpy onlineList(m_hub, &VelaRunoMessage::sigSocketIO_onlineList);
    QVERIFY(freshRoom(m_service, kRoom));
    timer->setInterval(50);
    timer->start();
    QVERIFY(waitUntil([&] { return countSent(m_service, QStringLiteral("room_context")) >= 3; }));
    timer->setInterval(8000);
    // Every timed request is an action without a payload.
    for (const auto &s : sentBy(m_service)) {
        if (s.first == QLatin1String("room_context"))
            QCOMPARE(s.second, QString());
    }
    // The service answers with the room's context.
    QVERIFY(waitUntil([&] { return onlineList.size() >= 1; }));
    QCOMPARE(QJsonDocument::fromJson(onlineList.first().at(0).toByteArray()).object().value("userCount").toInt(), 12);
}

void tst_VelaRunoMessage::workerThreadSendsArriveInOrder()
{
    // With the timed context request stopped, only the 60 probe sends reach the room, so the
    // positions below line up.
    m_hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"))->stop();
    QVERIFY(freshRoom(m_service, kRoom));
    const int count = 60;
    // One worker interleaves three ways of sending, chosen by i modulo 3. For example, i=3 uses
    // the free binary send with payload 3, i=4 uses emitMessage with payload 4, and i=5 sends
    // probe_empty with no payload.
    QThread *worker = QThread::create([this] {
        for (int i = 0; i < count; ++i) {
            const QByteArray n = QByteArray::number(i);
            if (i % 3 == 0)
                VelaRunoIoMessageSendBin("probe", n);
            else if (i % 3 == 1)
                m_hub->emitMessage("probe", n);
            else
                VelaRunoMessageIoSendOnlyAction("probe_empty");
        }
    });
    worker->start();
    QVERIFY(worker->wait(kWaitMs));
    delete worker;

    // Order is checked by position: send i must be the i-th entry the service recorded.
    QVERIFY(waitUntil([&] { return sentBy(m_service).size() == count; }));
    QCOMPARE(sentBy(m_service).size(), count);
    const auto sent = sentBy(m_service);
    for (int i = 0; i < count; ++i) {
        if (i % 3 == 2)
            QCOMPARE(sent.at(i), qMakePair(QStringLiteral("probe_empty"), QString()));
        else
            QCOMPARE(sent.at(i), qMakePair(QStringLiteral("probe"), QString::number(i)));
    }
}

void tst_VelaRunoMessage::sendObserverSeesEachSendOnce_data()
{
    QTest::addColumn<bool>("worker");
    QTest::newRow("GUI thread") << false;
    QTest::newRow("worker thread") << true;
}

// Each way of sending reaches the observer exactly once, before it leaves,
// and what the observer saw is what the room received.
void tst_VelaRunoMessage::sendObserverSeesEachSendOnce()
{
    QFETCH(bool, worker);
    m_hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"))->stop();
    QVERIFY(freshRoom(m_service, kRoom));
    const QByteArray json = QStringLiteral("{\"msg\":\"说 \\\"hi\\\"\"}").toUtf8();

    SendRecorder recorder;
    // One send for each path. The expected observer lines keep call order and mark only
    // emitMessageWithoutBuffer as direct.
    const auto sendAll = [this, json] {
        VelaRunoIoMessageSendBin("free_bin", json);
        VelaRunoMessageIoSendOnlyAction("free_only");
        m_hub->emitMessage("hub_buffered", json);
        m_hub->emitMessageWithoutBuffer("hub_unbuffered", json);
    };
    if (worker) {
        QThread *thread = QThread::create(sendAll);
        thread->start();
        QVERIFY(thread->wait(kWaitMs));
        delete thread;
    } else {
        sendAll();
    }

    // A context request already on its way when the timer stopped may land too.
    const auto ownSends = [this] {
        // Drops every room_context entry, so only the four sends made here are compared.
        auto sent = sentBy(m_service);
        sent.erase(std::remove_if(sent.begin(), sent.end(),
                                  [](const QPair<QString, QString> &s) { return s.first == "room_context"; }),
                   sent.end());
        return sent;
    };
    // Waits for all four sends to reach the room before the recorder is read.
    QVERIFY(waitUntil([&] { return ownSends().size() == 4; }));
    QStringList observed;
    for (const SendRecorder::Send &send : recorder.sends())
        observed << QStringLiteral("%1 %2 %3").arg(send.action, send.payload, send.buffered ? "buffered" : "direct");
    const QString text = QString::fromUtf8(json);
    // The action-only send has an empty payload, which leaves two spaces in "free_only  buffered".
    QCOMPARE(observed, (QStringList{"free_bin " + text + " buffered", "free_only  buffered",
                                    "hub_buffered " + text + " buffered", "hub_unbuffered " + text + " direct"}));
    QList<QPair<QString, QString>> received;
    for (const SendRecorder::Send &send : recorder.sends())
        received.append({send.action, send.payload});
    // What the room received matches the observer's list in both content and order.
    QCOMPARE(ownSends(), received);
}

// The channel's own timed "room_context" reaches the room but not the observer.
void tst_VelaRunoMessage::timedContextRequestIsNotObserved()
{
    QTimer *timer = m_hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"));
    QVERIFY(freshRoom(m_service, kRoom));
    SendRecorder recorder;
    timer->setInterval(50);
    timer->start();
    // At least two timed requests reach the room while the recorder exists, yet it records none of
    // them.
    QVERIFY(waitUntil([&] { return countSent(m_service, QStringLiteral("room_context")) >= 2; }));
    timer->stop();
    timer->setInterval(8000);
    // The same action sent by hand is recorded, so the recorder's list holds only this one.
    VelaRunoMessageIoSendOnlyAction("room_context");
    QCOMPARE(recorder.actions(), QStringList{"room_context"});
}

// Runs send, then an action-only marker, and once the marker has arrived returns every other
// recorded send as "action payload". A failure comes back as a one-line list naming what never
// arrived, so the caller's comparison fails with that text.
QStringList tst_VelaRunoMessage::sendsBetweenMarkers(const std::function<void()> &send)
{
    if (!freshRoom(m_service, kRoom))
        return {QStringLiteral("flush never arrived")};
    // Sends reach the room in order, so anything send produced is recorded before the marker.
    send();
    VelaRunoMessageIoSendOnlyAction("marker");
    if (!waitUntil([this] { return countSent(m_service, QStringLiteral("marker")) == 1; }))
        return {QStringLiteral("marker never arrived")};
    QStringList out;
    for (const auto &s : sentBy(m_service)) {
        if (s.first != QLatin1String("marker"))
            out << s.first + QLatin1Char(' ') + s.second;
    }
    return out;
}

void tst_VelaRunoMessage::changeLayout_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("streamHost");
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("sourceType");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("sent");

    // A row expects either nothing or one change_layout with layout_video_main true or false;
    // layout 1 gives video, 0 gives document and -1 gives nothing.
    const QString video = QStringLiteral("change_layout {\"layout_video_main\":true}");
    const QString doc = QStringLiteral("change_layout {\"layout_video_main\":false}");
    QTest::newRow("publishing, document") << 4 << false << false << false << true << 0 << 11 << false << doc;
    QTest::newRow("publishing, video") << 4 << false << false << false << true << 1 << 11 << false << video;
    // force switches to video only for the source types of the two forced rows (9 and 4). Source
    // 2, and source 9 without force, keep the document layout.
    QTest::newRow("forced by area capture") << 4 << false << false << false << true << 0 << 9 << true << video;
    QTest::newRow("forced by monitor") << 5 << false << false << false << true << 0 << 4 << true << video;
    QTest::newRow("area capture, not forced") << 4 << false << false << false << true << 0 << 9 << false << doc;
    QTest::newRow("forced by another source") << 4 << false << false << false << true << 0 << 2 << true << doc;
    // Nothing is sent when not publishing, in module 1, or with layout -1.
    QTest::newRow("not publishing") << 4 << false << false << false << false << 1 << 11 << false << QString();
    QTest::newRow("not document mode") << 1 << false << false << false << true << 1 << 11 << false << QString();
    QTest::newRow("no layout") << 4 << false << false << false << true << -1 << 11 << false << QString();
    // For an open host, live status and holding the stream decide: module 100 and not publishing
    // still send when live and holding the stream, while not holding it or not being live sends
    // nothing.
    QTest::newRow("open host, live, holding the stream") << 100 << true << true << true << false << 0 << 11 << false
                                                         << doc;
    QTest::newRow("open host, live, not holding it") << 4 << true << true << false << true << 0 << 11 << false
                                                     << QString();
    QTest::newRow("open host, not live") << 4 << true << false << true << true << 0 << 11 << false << QString();
}

void tst_VelaRunoMessage::changeLayout()
{
    QFETCH(int, module);
    QFETCH(bool, openHost);
    QFETCH(bool, live);
    QFETCH(bool, streamHost);
    QFETCH(bool, publishing);
    QFETCH(int, layout);
    QFETCH(int, sourceType);
    QFETCH(bool, force);
    QFETCH(QString, sent);

    m_hub->channel()->findChild<QTimer *>(QStringLiteral("contextTimer"))->stop();
    CRoomInfo *room = CRoomInfo::instance();
    signInAs(openHost, module);
    room->setLiveStatus(live);
    room->setStreamHost(streamHost);
    room->setPublishing(publishing);
    room->setLayoutVideoMain(layout);
    room->setMainSourceType(Vela::VelaSourceType(sourceType));

    // VelaRunoMessageChangeLayout reads the room state set just above; whatever it sends is
    // recorded before the marker.
    const QStringList got = sendsBetweenMarkers([force] { VelaRunoMessageChangeLayout(force); });
    QCOMPARE(got, sent.isEmpty() ? QStringList() : QStringList{sent});
    // Goes back to a normal sign-in and stops publishing, so later tests start from the usual
    // state.
    signInAs(false);
    room->setPublishing(false);
}

void tst_VelaRunoMessage::viewerRegisteredOncePerProcess()
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    QVERIFY(engine);
    QSignalSpy connected(m_hub, &VelaRunoMessage::sigSocketIOConnected);

    // Outside open-host mode nothing is registered, and the chance is not used up.
    signInAs(false);
    VelaEngine2Control::clearCalls(engine);
    m_service.emitToRoom(kRoom, QStringLiteral("authorized"), QJsonObject());
    QVERIFY(waitUntil([&] { return connected.size() >= 1; }));
    // Waits past the half-second delay after authorized, so a registration would show here if one
    // had been scheduled.
    spin(1500);
    QCOMPARE(int(engineCalls("notifyRoomAuthorized").size()), 0);

    signInAs(true);
    QVERIFY(freshRoom(m_service, kRoom));
    // Two authorized events back to back, then a third after the registration ran. That makes four
    // connections counting the first one outside open-host mode, and three logins, yet only one
    // notifyRoomAuthorized.
    m_service.emitToRoom(kRoom, QStringLiteral("authorized"), QJsonObject());
    m_service.emitToRoom(kRoom, QStringLiteral("authorized"), QJsonObject());
    QVERIFY(waitUntil([&] { return engineCalls("notifyRoomAuthorized").size() >= 1; }));
    m_service.emitToRoom(kRoom, QStringLiteral("authorized"), QJsonObject());
    QVERIFY(waitUntil([&] { return connected.size() == 4; }));
    QCOMPARE(connected.size(), 4);
    QVERIFY(waitUntil([&] { return countSent(m_service, QStringLiteral("login")) == 3; }));
    QCOMPARE(countSent(m_service, QStringLiteral("login")), 3);
    // Long enough for every pending registration step to have run.
    spin(1500);
    const auto calls = engineCalls("notifyRoomAuthorized");
    QCOMPARE(int(calls.size()), 1);
    // The registration carries the viewer id from the room info.
    QCOMPARE(QString::fromStdString(calls.at(0).args.at(0)), CRoomInfo::instance()->viewerId());
    signInAs(false);
}

void tst_VelaRunoMessage::authorizedAfterEngineRelease()
{
    signInAs(true);
    // With the engine released, authorized must still emit the connection signal and make the page
    // send exactly one login.
    CBroadcastEngine::releaseEngine();
    QVERIFY(!CBroadcastEngine::engine());
    QSignalSpy connected(m_hub, &VelaRunoMessage::sigSocketIOConnected);
    QVERIFY(freshRoom(m_service, kRoom));
    m_service.emitToRoom(kRoom, QStringLiteral("authorized"), QJsonObject());
    QVERIFY(waitUntil([&] { return connected.size() >= 1; }));
    QVERIFY(waitUntil([&] { return countSent(m_service, QStringLiteral("login")) == 1; }));
    QCOMPARE(countSent(m_service, QStringLiteral("login")), 1);
    // Waits past the delayed registration step, so it runs while the engine is still released.
    spin(1000);
}

QTEST_MAIN(tst_VelaRunoMessage)
#include "tst_VelaRunoMessage.moc"
