/*
 * Runs the room's realtime channel. Events from NodejsSocketIO::received enter receive(), which
 * parses the value once into a Received (refusing over-deep nesting), emits signalReceiveMessage,
 * then dispatches through handlerFor's table to an on* handler. Every outgoing send passes
 * observeSend before sendThroughChannel. A refused session ("error" with "unauthorized") starts
 * scheduleSignIn's growing delays, RoomSignIn renews the session, and connectWithRenewedSession
 * reconnects. "authorized" resets that state. The free send functions reach the hub through G_Msg
 * under G_MsgMutex.
 */
#include "VelaRunoMessage.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "FilePathNames.h"
#include "GEosObserverScheduler.h"
#include "NodejsSocketIO.h"
#include "RoomSignIn.h"
#include "SendObserver.h"
#include "VelaRunoSerialiZation.h"
#include "VelaRunoSocketIOLoginInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QVariantList>

#include <cstdio>

// Set by the constructor and cleared by the destructor only while it still points to that object;
// both happen under G_MsgMutex.
VelaRunoMessage *G_Msg = nullptr;
QMutex G_MsgMutex;

namespace {
// registerViewer runs this many milliseconds after sendLogin, on each "authorized".
const int kRegisterDelayMs = 500;
// Signing in again after a refused session: at once, then 1, 2, 4 s, at most 5 s.
const int kSignInFirstDelayMs = 1000;
// The ceiling on any sign-in delay, whatever the attempt count.
const int kSignInMaxDelayMs = 5000;
// No action the room sends nests deeper than a few levels; a deeper value is
// refused before the parser walks it.
const int kMaxNesting = 64;

// How deep objects and arrays nest in JSON text, brackets inside strings
// not counted; stops counting once limit is passed.
int nestingDepth(const QByteArray &json, int limit)
{
    // Example: {"a":[1,{"b":"]"}]} gives 3, because the "]" inside the string is skipped. A
    // backslash in a string skips the next character, so \" does not end the string. Once deepest
    // passes limit the loop stops, so a very deep text returns limit + 1 early.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (int i = 0; i < json.size() && deepest <= limit; ++i) {
        const char c = json.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = qMax(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

bool debugOutputOn()
{
    // Checked first so that the masked value text is only built when debug output is on.
    return QLoggingCategory::defaultCategory()->isDebugEnabled();
}
} // namespace

// One received event: its value as the page reported it, and parsed once.
struct VelaRunoMessage::Received
{
    // The event's action name, used for handler lookup and log lines.
    QString action;
    // The value exactly as received.
    QString valueText;
    // The same value as UTF-8, passed to listeners unchanged.
    QByteArray valueUtf8;
    // Null when the value is no JSON or nests deeper than kMaxNesting.
    QJsonDocument document;
    // Empty when the document is null or an array, so text() then gives empty strings.
    QJsonObject value;

    bool isObject() const { return document.isObject(); }
    const QJsonObject &object() const { return value; }
    // A missing key or a non-string value gives an empty string.
    QString text(const char *key) const { return value.value(QLatin1String(key)).toString(); }
    // The value's JSON text as received, for the listeners that read it
    // as text; empty when the value is no JSON.
    QByteArray json() const { return document.isNull() ? QByteArray() : valueUtf8; }
};

// The viewer a speak action is about.
struct VelaRunoMessage::Speaker
{
    QString viewerId;
    QString viewerName;
    QString type;
};

// The author and text of a chat line.
struct VelaRunoMessage::ChatLine
{
    QString userid;
    QString username;
    QString msg;
    QString time;
};

VelaRunoMessage *VelaRunoMessage::instance()
{
    // The static local is initialised once, even if several threads call at the same time. The
    // post routine deletes the hub and sets hub to null, so calls after application teardown
    // return null.
    static VelaRunoMessage *hub = [] {
        auto *created = new VelaRunoMessage;
        // Its web page must be gone before the web engine shuts down with
        // the application; a page left over may crash the exit.
        qAddPostRoutine([] {
            delete hub;
            hub = nullptr;
        });
        return created;
    }();
    return hub;
}

VelaRunoMessage::VelaRunoMessage(QObject *parent)
    : QObject(parent)
{
    {
        QMutexLocker lock(&G_MsgMutex);
        // Set before the channel is created, so free send functions already find this hub.
        G_Msg = this;
    }

    socketIO = new NodejsSocketIO(this);
    // Every event the page reports enters through receive().
    connect(socketIO, &NodejsSocketIO::received, this, &VelaRunoMessage::receive);

    CRoomInfo *room = CRoomInfo::instance();
    socketIO->setRoomId(room->roomId());
    socketIO->setChatHosts(QStringLiteral("ws://") + room->chatHost(),
                           QStringLiteral("ws://") + room->backupChatHost());
    socketIO->setSessionId(room->sessionId());
    // The program's first window is built, shown and painted before the
    // web engine starts.
    socketIO->loadPageAfterShownWindows();

    // Queued, so getPitIdResult runs on this hub's thread whatever thread the engine emits from.
    connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalGetPitIdResult,
            this, &VelaRunoMessage::getPitIdResult, Qt::QueuedConnection);

    m_signInTimer = new QTimer(this);
    m_signInTimer->setSingleShot(true);
    RoomSignIn *signIn = RoomSignIn::instance();
    // The sign-in chain: the timer starts a renewal, a renewed session reconnects the channel, and
    // a failed renewal schedules the next attempt.
    connect(m_signInTimer, &QTimer::timeout, signIn, &RoomSignIn::renewSession);
    connect(signIn, &RoomSignIn::sessionRenewed, this, &VelaRunoMessage::connectWithRenewedSession);
    connect(signIn, &RoomSignIn::renewFailed, this, &VelaRunoMessage::scheduleSignIn);

    viewerRegistered = false;
    docPaintCleared = false;
}

VelaRunoMessage::~VelaRunoMessage()
{
    {
        QMutexLocker lock(&G_MsgMutex);
        // The pointer is only cleared while it still names this object, so a newer hub that has
        // already been set is left in place.
        if (G_Msg == this)
            G_Msg = nullptr;
    }
    // Deleted explicitly, before QObject's destructor would delete its children.
    delete socketIO;
}

void VelaRunoMessage::emitMessage(const char *action, const QByteArray &json)
{
    // The observer sees the send first, marked buffered.
    observeSend(action, json, true);
    sendThroughChannel(action, json, true);
}

void VelaRunoMessage::emitMessageWithoutBuffer(const char *action, const QByteArray &json)
{
    observeSend(action, json, false);
    sendThroughChannel(action, json, false);
}

void VelaRunoMessage::sendThroughChannel(const char *action, const QByteArray &json, bool buffered)
{
    // The buffered flag picks the channel method; both take action and payload as QString decoded
    // from UTF-8.
    if (buffered)
        socketIO->socketIOEmit(QString::fromUtf8(action), QString::fromUtf8(json));
    else
        socketIO->socketIOEmitWithOutBuffer(QString::fromUtf8(action), QString::fromUtf8(json));
}

void VelaRunoMessage::sendLogin()
{
    CRoomInfo *room = CRoomInfo::instance();
    VelaRunoSocketIOLoginInfo info;
    info.action = QStringLiteral("login");
    // Seconds since the epoch, truncated to int.
    info.time = int(QDateTime::currentSecsSinceEpoch());
    info.userName = room->userName();
    info.viewId = room->roomId();
    info.userId = room->userId();
    info.role = room->role();
    emitMessage("login", info.build());
}

void VelaRunoMessage::getPitIdResult(const QString &, const QString &liveIdData)
{
    CRoomInfo::instance()->parseLiveInfo(liveIdData);
}

void VelaRunoMessage::socketIOClosed()
{
    qDebug() << "VelaRunoMessage::socketIOClosed";
    m_channelConnected = false;
    // onKickOut sets this flag, so a close after a kick is reported with the reason "kick_out".
    if (m_signedInElsewhere)
        GEosNotify("roomConnected", {false, QStringLiteral("kick_out")});
    else
        GEosNotifyValue("roomConnected", false);
    emit sigSocketIODisconnected();
}

VelaRunoMessage::Handler VelaRunoMessage::handlerFor(const QString &action)
{
    // Built once. Six stream actions share onStream, which handleStream splits again by the
    // envelope's own action; private_chat and private_chat_self also share one handler.
    static const QHash<QString, Handler> table{
        {QStringLiteral("page_change"), &VelaRunoMessage::onStream},
        {QStringLiteral("draw"), &VelaRunoMessage::onStream},
        {QStringLiteral("publish_stream"), &VelaRunoMessage::onStream},
        {QStringLiteral("end_stream"), &VelaRunoMessage::onStream},
        {QStringLiteral("question"), &VelaRunoMessage::onStream},
        {QStringLiteral("answer"), &VelaRunoMessage::onStream},
        {QStringLiteral("record_start"), &VelaRunoMessage::onRecordStart},
        {QStringLiteral("chat_message"), &VelaRunoMessage::onChatMessage},
        {QStringLiteral("raise_hand"), &VelaRunoMessage::onRaiseHand},
        {QStringLiteral("request_speak"), &VelaRunoMessage::onRequestSpeak},
        {QStringLiteral("cancel_request_speak"), &VelaRunoMessage::onCancelRequestSpeak},
        {QStringLiteral("flash_speak_published"), &VelaRunoMessage::onFlashSpeakPublished},
        {QStringLiteral("hangup_interaction"), &VelaRunoMessage::onHangupInteraction},
        {QStringLiteral("private_question"), &VelaRunoMessage::onPrivateQuestion},
        {QStringLiteral("private_chat"), &VelaRunoMessage::onPrivateChat},
        {QStringLiteral("private_chat_self"), &VelaRunoMessage::onPrivateChat},
        {QStringLiteral("room_context"), &VelaRunoMessage::onRoomContext},
        {QStringLiteral("speak_disconnect"), &VelaRunoMessage::onSpeakDisconnect},
        {QStringLiteral("handshake"), &VelaRunoMessage::onHandshake},
        {QStringLiteral("authorized"), &VelaRunoMessage::onAuthorized},
        {QStringLiteral("disconnect"), &VelaRunoMessage::onDisconnect},
        {QStringLiteral("connect"), &VelaRunoMessage::onConnect},
        {QStringLiteral("switch_doc"), &VelaRunoMessage::onSwitchDoc},
        {QStringLiteral("switch_stream"), &VelaRunoMessage::onSwitchStream},
        {QStringLiteral("broadcast_msg"), &VelaRunoMessage::onBroadcastMsg},
        {QStringLiteral("publish_question"), &VelaRunoMessage::onPublishQuestion},
        {QStringLiteral("speak_peer_list"), &VelaRunoMessage::onSpeakPeerList},
        {QStringLiteral("announcement"), &VelaRunoMessage::onAnnouncement},
        {QStringLiteral("rollcall_list"), &VelaRunoMessage::onRollCallList},
        {QStringLiteral("answer_rollcall"), &VelaRunoMessage::onAnswerRollCall},
        {QStringLiteral("lottery_list"), &VelaRunoMessage::onLotteryList},
        {QStringLiteral("reply_vote"), &VelaRunoMessage::onReplyVote},
        {QStringLiteral("kick_out"), &VelaRunoMessage::onKickOut},
        {QStringLiteral("error"), &VelaRunoMessage::onError},
    };
    // An unknown action gives null, and receive then calls nothing.
    return table.value(action, nullptr);
}

void VelaRunoMessage::socketIOReceive(const QByteArray &ba)
{
    // A wrapper that is not a JSON object gives empty action and value. A non-string "value" also
    // becomes empty, because receive expects the value's JSON as text.
    const QJsonObject wrapper = QJsonDocument::fromJson(ba).object();
    receive(wrapper.value(QStringLiteral("action")).toString(), wrapper.value(QStringLiteral("value")).toString());
}

void VelaRunoMessage::receive(const QString &action, const QString &valueText)
{
    // The event as it came; values are never written again for the output.
    if (debugOutputOn())
        qDebug().noquote() << "socketIOReceive" << action << socketIO->masked(valueText);

    Received r;
    r.action = action;
    r.valueText = valueText;
    r.valueUtf8 = valueText.toUtf8();
    // A value nested beyond kMaxNesting is never handed to the parser; the document stays null and
    // every handler sees no object.
    if (nestingDepth(r.valueUtf8, kMaxNesting) > kMaxNesting)
        qDebug() << "value nested too deep:" << r.action;
    else
        r.document = QJsonDocument::fromJson(r.valueUtf8);
    // Read from the document, giving an empty object when the document is null or an array.
    r.value = r.document.object();

    // Emitted for every action, known or not, before its handler runs, with the raw bytes even
    // when parsing failed.
    emit signalReceiveMessage(r.action, r.valueUtf8);

    if (const Handler handler = handlerFor(r.action))
        (this->*handler)(r);
}

std::optional<VelaRunoMessage::Speaker> VelaRunoMessage::speakerOf(const Received &r)
{
    qDebug().noquote() << "Receive" << r.action;
    // A value that is no object gives no speaker, and the four speak handlers then emit nothing.
    if (!r.isObject())
        return std::nullopt;
    return Speaker{r.text("viewerId"), r.text("viewerName"), r.text("type")};
}

std::optional<VelaRunoMessage::ChatLine> VelaRunoMessage::chatLineOf(const Received &r)
{
    if (!r.isObject())
        return std::nullopt;
    ChatLine line{r.text("userid"), r.text("username"), r.text("msg"), r.text("time")};
    // A line without a user id is dropped, even if it carries text.
    if (line.userid.isEmpty()) {
        qDebug() << "userId == NULL";
        return std::nullopt;
    }
    return line;
}

void VelaRunoMessage::onStream(const Received &r)
{
    // Any parsed document passes here; handleStream then requires an object with an object
    // "value".
    if (r.document.isNull()) {
        qDebug() << "json error";
        return;
    }
    handleStream(r.document);
}

void VelaRunoMessage::onRecordStart(const Received &)
{
    CRoomInfo *room = CRoomInfo::instance();
    // Clears the document paint only in host mode and only for the document host.
    if (room->openHostMode() && room->docHost())
        GEosNotifyValue("clearDocPaintInfo", QVariant());
}

void VelaRunoMessage::onChatMessage(const Received &r)
{
    if (const auto line = chatLineOf(r))
        emit sigSocketIO_chatMsg(line->userid, line->username, line->msg, r.text("userrole"), line->time);
}

void VelaRunoMessage::onRaiseHand(const Received &r)
{
    if (!r.isObject())
        return;
    emit sigSocketIO_raiseHandMsg(r.text("viewerId"));
}

void VelaRunoMessage::onRequestSpeak(const Received &r)
{
    if (const auto s = speakerOf(r))
        emit sigSocketIO_requestSpeak(s->viewerId, s->viewerName, s->type);
}

void VelaRunoMessage::onCancelRequestSpeak(const Received &r)
{
    if (const auto s = speakerOf(r))
        GEosNotify("cancel_request_speak", QVariantList{s->viewerId, s->viewerName, s->type});
}

void VelaRunoMessage::onFlashSpeakPublished(const Received &r)
{
    if (const auto s = speakerOf(r))
        emit sigSocketIO_flashSpekPublished(s->viewerId, s->viewerName, s->type);
}

void VelaRunoMessage::onHangupInteraction(const Received &r)
{
    if (const auto s = speakerOf(r))
        emit sigSocketIO_hangupInteraction(s->viewerId, s->viewerName, s->type);
}

void VelaRunoMessage::onPrivateQuestion(const Received &r)
{
    if (const auto line = chatLineOf(r))
        emit sigSocketIO_priChatMsg(line->userid, line->username, QString(), QString(), QString(), line->msg,
                                    line->time);
}

void VelaRunoMessage::onPrivateChat(const Received &r)
{
    if (!r.isObject())
        return;
    qDebug() << "is object";
    const QString fromuserid = r.text("fromuserid");
    const QString fromusername = r.text("fromusername");
    const QString fromuserrole = r.text("fromuserrole");
    const QString touserid = r.text("touserid");
    const QString tousername = r.text("tousername");
    const QString msg = r.text("msg");
    const QString time = r.text("time");
    emit sigSocketIO_priChatMsg(fromuserid, fromusername, touserid, tousername, fromuserrole, msg, time);
}

void VelaRunoMessage::onRoomContext(const Received &r)
{
    // Emitted before any check: a value that is no JSON sends empty bytes, and a JSON array sends
    // its text.
    emit sigSocketIO_onlineList(r.json());

    const QJsonObject o = r.object();
    // A missing or non-numeric count gives 0.
    const int userCount = o.value(QStringLiteral("userCount")).toInt();
    const QJsonObject settings = o.value(QStringLiteral("roomSettings")).toObject();
    const QString allow = settings.value(QStringLiteral("allow_speak_interaction")).toString();
    // The base count is only taken from a string of digits.
    const int base = settings.value(QStringLiteral("room_base_user_count")).toString().toInt();

    CRoomInfo *room = CRoomInfo::instance();
    room->setRoomBaseUserCount(base);
    GEosNotify("userCount", QVariantList{userCount, allow});

    if (!room->openHostMode())
        return;
    QString pit = settings.value(QStringLiteral("doc_pit")).toString();
    // An empty doc_pit becomes "0" before it is compared with the login id.
    if (pit.isEmpty())
        pit = QStringLiteral("0");
    qDebug() << "pitID = " << pit << room->loginId();

    // The document host is whoever's login id equals doc_pit; everyone else loses the pen
    // controls.
    if (pit == room->loginId()) {
        room->setDocHost(true);
        room->setDocHostId(pit);
        GEosNotifyValue("showPenControlWidget", true);
        // The paint is cleared only the first time this hub finds itself document host; the flag
        // is never reset here.
        if (!docPaintCleared) {
            GEosNotifyValue("clearDocPaintInfo", QVariant());
            docPaintCleared = true;
        }
    } else {
        room->setDocHost(false);
        GEosNotifyValue("showPenControlWidget", false);
    }
}

void VelaRunoMessage::onSpeakDisconnect(const Received &r)
{
    if (!r.isObject())
        return;
    const QString disconnectid = r.text("disconnectid");
    if (!disconnectid.isEmpty())
        emit sigSocketIO_speekDisconnect(disconnectid);
}

void VelaRunoMessage::report(const char *key)
{
    // Local time, for example "2024-01-31 08:05:09" in layout.
    const QByteArray time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
    char text[1024] = {};
    // The key fills both datakey and datavalue, giving
    // "&type=1&datatype=2004&datakey=authorized&datavalue=authorized&time=…".
    std::snprintf(text, sizeof text, "&type=%1d&datatype=%d&datakey=%s&datavalue=%s&time=%s",
                  1, 2004, key, key, time.constData());
    qDebug() << "action == handshake" << time;
    // With no engine the report is dropped.
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        engine->reportData(text);
}

void VelaRunoMessage::onHandshake(const Received &)
{
    report("hand_shake");
}

void VelaRunoMessage::onAuthorized(const Received &)
{
    qDebug() << "###authorized###";
    report("authorized");
    // The login is sent first. The viewer is registered kRegisterDelayMs later, and only then is
    // the state reset: the count goes back to 0, so the next refusal signs in again at once.
    sendLogin();
    QTimer::singleShot(kRegisterDelayMs, this, &VelaRunoMessage::registerViewer);
    m_channelConnected = true;
    m_signedInElsewhere = false;
    m_signInsInRow = 0;
    GEosNotifyValue("roomConnected", true);
    emit sigSocketIOConnected();
}

// Only a message of exactly "unauthorized" is handled; every other error is ignored.
void VelaRunoMessage::onError(const Received &r)
{
    // The page reports a refusal of the session as an error and leaves it
    // there: only a new session can bring the room back.
    if (r.text("message") != QLatin1String("unauthorized"))
        return;
    m_channelConnected = false;
    GEosNotifyValue("roomConnected", false);
    // Without stored credentials no retry is made, and the room stays disconnected.
    if (!RoomSignIn::instance()->hasCredentials()) {
        qDebug() << "session refused; no sign-in to repeat";
        return;
    }
    scheduleSignIn();
}

void VelaRunoMessage::scheduleSignIn()
{
    // A pending timer or a renewal already running means an attempt is on its way, so no second
    // one is queued.
    if (m_signInTimer->isActive() || RoomSignIn::instance()->isRenewing())
        return;
    // Attempt counts 0, 1, 2 and 3 give 0, 1000, 2000 and 4000 ms. Count 4 would give 8000, capped
    // to 5000. The shift is limited to 8 so that it cannot overflow.
    const int delayMs = m_signInsInRow == 0
        ? 0
        : qMin(kSignInFirstDelayMs << qMin(m_signInsInRow - 1, 8), kSignInMaxDelayMs);
    // Grows with each scheduled attempt and goes back to 0 only in onAuthorized.
    ++m_signInsInRow;
    qDebug() << "session refused; signing in again in" << delayMs << "ms";
    m_signInTimer->start(delayMs);
}

void VelaRunoMessage::connectWithRenewedSession()
{
    CRoomInfo *room = CRoomInfo::instance();
    // The session id and both chat hosts are read again from the room info after renewal, before
    // reconnecting.
    socketIO->setSessionId(room->sessionId());
    socketIO->setChatHosts(QStringLiteral("ws://") + room->chatHost(),
                           QStringLiteral("ws://") + room->backupChatHost());
    socketIO->connectToRoom();
}

void VelaRunoMessage::registerViewer()
{
    CRoomInfo *room = CRoomInfo::instance();
    if (!room->openHostMode())
        return;
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // exchange lets only the first call that passes the checks above register the viewer. The flag
    // is never cleared here, so this happens once per hub.
    if (viewerRegistered.exchange(true))
        return;
    engine->notifyRoomAuthorized(room->viewerId().toUtf8().constData());
}

void VelaRunoMessage::onDisconnect(const Received &)
{
    report("disconnect");
    // Reported first, then handled as a closed channel, so listeners see the disconnect and the
    // reason.
    socketIOClosed();
}

void VelaRunoMessage::onConnect(const Received &)
{
    report("connect");
}

void VelaRunoMessage::onSwitchDoc(const Received &r)
{
    if (!r.isObject())
        return;
    const QString pitId = r.text("pitId");
    if (pitId.isEmpty()) {
        qDebug() << "pitId == NULL";
        return;
    }
    // The flag is cleared only when pitId is present.
    CRoomInfo::instance()->setSwitchStreamDoc(false);
    emit sigSocketIO_switchDoc(pitId);
}

void VelaRunoMessage::onSwitchStream(const Received &r)
{
    if (!r.isObject())
        return;
    const QString switchuserId = r.text("switchuserId");
    // Set before the user check, so an event with no switchuserId still updates it; a missing key
    // gives false.
    CRoomInfo::instance()->setSwitchStreamDoc(r.object().value(QStringLiteral("switchStreamDoc")).toBool());
    if (switchuserId.isEmpty()) {
        qDebug() << "switchuserId == NULL";
        return;
    }
    emit sigSocketIO_switchStream(switchuserId);
    emit sigSocketIO_HideFlaseWidget(switchuserId);
}

void VelaRunoMessage::onBroadcastMsg(const Received &r)
{
    if (!r.isObject())
        return;
    // The text sits one level down, in value.value.content. It is emitted as a chat line with an
    // empty user id and "systemMsg" as both name and role.
    const QJsonObject inner = r.object().value(QStringLiteral("value")).toObject();
    if (!inner.contains(QStringLiteral("content")))
        return;
    const QString systemMsg = QStringLiteral("systemMsg");
    emit sigSocketIO_chatMsg(QString(), systemMsg, inner.value(QStringLiteral("content")).toString(), systemMsg,
                             QString());
}

void VelaRunoMessage::onPublishQuestion(const Received &r)
{
    if (!r.isObject())
        return;
    const QJsonObject inner = r.object().value(QStringLiteral("value")).toObject();
    if (!inner.contains(QStringLiteral("questionId")))
        return;
    // Like broadcast_msg, the id is nested in value.value and is forwarded only when present.
    GEosNotify("notifyQuestionAlreadyPublish", QVariantList{inner.value(QStringLiteral("questionId")).toString()});
}

// A known action with nothing to do, so the table lookup finds a handler that does nothing.
void VelaRunoMessage::onSpeakPeerList(const Received &)
{
}

void VelaRunoMessage::onAnnouncement(const Received &r)
{
    if (!r.isObject())
        return;
    // The announcement's own "action" field, not the event's action.
    emit sigSocketIO_announcement(r.text("action"), r.text("announcement"));
}

void VelaRunoMessage::onRollCallList(const Received &r)
{
    // This handler and the next three forward the value's JSON text unchanged, but only when it is
    // an object.
    if (r.isObject())
        emit sigSocketIO_RollCallList(QString::fromUtf8(r.json()));
}

void VelaRunoMessage::onAnswerRollCall(const Received &r)
{
    if (r.isObject())
        emit sigSocketIO_AnswerRollCall(QString::fromUtf8(r.json()));
}

void VelaRunoMessage::onLotteryList(const Received &r)
{
    if (r.isObject())
        emit sigSocketIO_LotteryList(QString::fromUtf8(r.json()));
}

void VelaRunoMessage::onReplyVote(const Received &r)
{
    if (r.isObject())
        emit sigSocketIO_replyVote(QString::fromUtf8(r.json()));
}

void VelaRunoMessage::onKickOut(const Received &)
{
    // Stays set until the next "authorized", so the close that follows reports a kick.
    m_signedInElsewhere = true;
    emit sigKickOut();
}

void VelaRunoMessage::parseDocument(const QByteArray &bytes)
{
    QJsonParseError error{};
    QJsonDocument document;
    // A text nested too deep leaves the document null and the error at NoError; the null check
    // catches it.
    if (nestingDepth(bytes, kMaxNesting) <= kMaxNesting)
        document = QJsonDocument::fromJson(bytes, &error);
    if (document.isNull() || error.error != QJsonParseError::NoError) {
        qDebug() << "json error";
        return;
    }
    handleStream(document);
}

void VelaRunoMessage::handleStream(const QJsonDocument &document)
{
    qDebug() << "parse_doucment:";
    // Any document that is not an object, an array for example, is logged as a pong and dropped.
    if (!document.isObject()) {
        qDebug() << "###########rcv pong##############";
        qDebug() << "doc is not object";
        return;
    }
    const QJsonObject envelope = document.object();
    // Here the envelope's value must be a JSON object, unlike the value text that receive takes.
    if (!envelope.value(QStringLiteral("value")).isObject()) {
        qDebug() << "error: value is empty";
        return;
    }
    const QJsonObject inner = envelope.value(QStringLiteral("value")).toObject();
    const QString name = envelope.value(QStringLiteral("action")).toString();
    // A missing or non-numeric time gives 0.
    const int time = envelope.value(QStringLiteral("time")).toInt();
    CRoomInfo *room = CRoomInfo::instance();

    if (name == QLatin1String("page_change")) {
        qDebug() << "###########page_change";
        const QString url = inner.value(QStringLiteral("url")).toString();
        // The live id is taken from the page URL through fileGrandParentName before the page
        // change itself is emitted.
        emit sigMsg_setLiveid(fileGrandParentName(url));
        emit sigMsg_PageChange(inner, time);
    } else if (name == QLatin1String("draw")) {
        qDebug() << "###########draw";
        emit sigMsg_Draw(inner, time);
    } else if (name == QLatin1String("publish_stream")) {
        const QString liveId = inner.value(QStringLiteral("liveId")).toString();
        // An empty liveId keeps the live id already held.
        if (!liveId.isEmpty())
            room->setLiveId(liveId);
        emit sigMsg_toStartPublish();
        emit sigSocketIO_ShowFlashWidget(true);
        if (room->openHostMode() && room->docHost())
            GEosNotifyValue("clearDocPaintInfo", QVariant());
    } else if (name == QLatin1String("end_stream")) {
        emit sigMsg_toStopPublish();
        emit sigSocketIO_ShowFlashWidget(false);
        if (room->openHostMode())
            GEosNotifyValue("showBaseNumBtn", room->streamLoginId() == QLatin1String("0"));
    } else if (name == QLatin1String("question")) {
        qDebug() << "##########question##############";
        const QString id = inner.value(QStringLiteral("id")).toString();
        const QString userId = inner.value(QStringLiteral("userId")).toString();
        const QString userName = inner.value(QStringLiteral("userName")).toString();
        QString content = inner.value(QStringLiteral("content")).toString();
        // A question without an id is dropped; answers are forwarded without that check.
        if (!id.isEmpty())
            emit sigSocketIO_question(id, userId, userName, content);
    } else if (name == QLatin1String("answer")) {
        const QString questionId = inner.value(QStringLiteral("questionId")).toString();
        const QString userId = inner.value(QStringLiteral("userId")).toString();
        const QString userName = inner.value(QStringLiteral("userName")).toString();
        QString content = inner.value(QStringLiteral("content")).toString();
        const int isPrivate = inner.value(QStringLiteral("isPrivate")).toInt();
        qDebug() << "##########answer##############";
        emit sigSocketIO_answer(questionId, userId, userName, content, isPrivate);
    }
}

void VelaRunoIoMessageSendBin(const char *action, const QByteArray &json)
{
    // The observer sees the send even when no hub exists. The lock is held across the send, so the
    // hub cannot be destroyed in the middle of it.
    observeSend(action, json, true);
    QMutexLocker lock(&G_MsgMutex);
    if (G_Msg) {
        G_Msg->sendThroughChannel(action, json, true);
        return;
    }
    // Released before logging, so other senders do not wait on the debug line.
    lock.unlock();
    qDebug() << "VelaRunoIoMessageSendBin G_Msg";
}

void VelaRunoIoMessageSendBin(const char *action, const QJsonObject &payload)
{
    // The object is converted to bytes and sent as one buffered action.
    VelaRunoIoMessageSendBin(action, jsonObjectToBytes(payload));
}

void VelaRunoMessageIoSendOnlyAction(const char *action)
{
    // An action without a payload reaches the observer and the channel as empty bytes.
    observeSend(action, QByteArray(), true);
    QMutexLocker lock(&G_MsgMutex);
    if (G_Msg) {
        G_Msg->sendThroughChannel(action, QByteArray(), true);
        return;
    }
    lock.unlock();
    qDebug() << "VelaRunoMessageIoSendOnlyAction G_Msg";
}

void VelaRunoMessageChangeLayout(bool forceByMainSource)
{
    CRoomInfo *room = CRoomInfo::instance();
    // Sends only in document mode. In host mode the room must be live and this user the stream
    // host; otherwise it must be publishing.
    if (!room->isDocumentMode())
        return;
    if (room->openHostMode()) {
        if (!(room->liveStatus() && room->streamHost()))
            return;
    } else if (!room->publishing()) {
        return;
    }
    int choice = room->layoutVideoMain();
    const int type = int(room->mainSourceType());
    // With forceByMainSource, main source type 4 or 9 overrides the stored choice with 1.
    if (forceByMainSource && (type == 4 || type == 9))
        choice = 1;
    // Any stored choice other than 0 or 1 sends nothing.
    if (choice != 0 && choice != 1)
        return;
    // Choice 1 is sent as true and choice 0 as false.
    const QJsonObject payload{{QStringLiteral("layout_video_main"), choice == 1}};
    VelaRunoIoMessageSendBin("change_layout", payload);
}
