#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <optional>

class NodejsSocketIO;
class QTimer;

// The hub of the room's realtime channel, one per process: every received
// action becomes a signal, a bus event or a change of the room session, and
// every action the program sends leaves through it.
class VelaRunoMessage : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, which must be made on the GUI thread once
    // the room session holds the sign-in data. Deleted as the application
    // object goes away; null after that.
    static VelaRunoMessage *instance();

    explicit VelaRunoMessage(QObject *parent = nullptr);
    ~VelaRunoMessage() override;

    // Callable from any thread: sends leave on the hub's thread in order.
    // Each send is shown to the send observer first.
    void emitMessage(const char *action, const QByteArray &json);
    void emitMessageWithoutBuffer(const char *action, const QByteArray &json);
    void sendLogin();

    void parseDocument(const QByteArray &bytes);
    void registerViewer();

    NodejsSocketIO *channel() const { return socketIO; }
    // From "authorized" until the channel closes; what drawing and chat wait for.
    bool isChannelConnected() const { return m_channelConnected; }

public slots:
    // A received event wrapped as {"action": …, "value": "<value's JSON text>"}.
    void socketIOReceive(const QByteArray &ba);
    // The same as the page reports it.
    void receive(const QString &action, const QString &valueText);
    void socketIOClosed();
    void getPitIdResult(const QString &, const QString &liveIdData);

signals:
    // The value texts below (this one, the online list and the roll-call,
    // lottery and vote texts) are the value's JSON exactly as the room sent
    // it, compact, never written again by the hub: listeners parse it as JSON
    // and read no layout into it.
    void signalReceiveMessage(const QString &action, const QByteArray &value);
    void sigSocketIO_LotteryList(const QString &);
    void sigSocketIO_speekDisconnect(const QString &);
    void sigMsg_toStartPublish();
    void sigSocketIO_ShowFlashWidget(bool);
    void sigMsg_toStopPublish();
    void sigMsg_Draw(const QJsonObject &, int);
    void sigMsg_PageChange(const QJsonObject &, int);
    void sigMsg_setLiveid(const QString &);
    void sigSocketIOConnected();
    void sigSocketIODisconnected();
    void sigSocketIO_chatMsg(const QString &, const QString &, const QString &, const QString &, const QString &);
    void sigSocketIO_raiseHandMsg(const QString &);
    void sigSocketIO_priChatMsg(const QString &, const QString &, const QString &, const QString &, const QString &,
                                const QString &, const QString &);
    void sigSocketIO_onlineList(const QByteArray &);
    void sigSocketIO_question(const QString &, const QString &, const QString &, QString &);
    void sigSocketIO_answer(const QString &, const QString &, const QString &, QString &, int);
    void sigSocketIO_requestSpeak(const QString &, const QString &, const QString &);
    void sigSocketIO_flashSpekPublished(const QString &, const QString &, const QString &);
    void sigSocketIO_hangupInteraction(const QString &, const QString &, const QString &);
    void sigSocketIO_switchStream(const QString &);
    void sigSocketIO_switchDoc(const QString &);
    void sigSocketIO_HideFlaseWidget(const QString &);
    void sigSocketIO_announcement(const QString &strAction, const QString &strAnnouncement);
    void sigSocketIO_RollCallList(const QString &strRollCallList);
    void sigSocketIO_AnswerRollCall(const QString &strAnswerRollCall);
    void sigSocketIO_replyVote(const QString &strVoteReply);
    void sigKickOut();

private:
    struct Received;
    struct Speaker;
    struct ChatLine;
    using Handler = void (VelaRunoMessage::*)(const Received &);

    static Handler handlerFor(const QString &action);
    // Both are empty when the value is no object; a chat line also when it names no user.
    static std::optional<Speaker> speakerOf(const Received &r);
    static std::optional<ChatLine> chatLineOf(const Received &r);
    void report(const char *key);
    // One stream message, its envelope parsed.
    void handleStream(const QJsonDocument &document);
    // The send itself, once the observer has seen it.
    void sendThroughChannel(const char *action, const QByteArray &json, bool buffered);
    friend void VelaRunoIoMessageSendBin(const char *action, const QByteArray &json);
    friend void VelaRunoMessageIoSendOnlyAction(const char *action);

    void onStream(const Received &r);
    void onRecordStart(const Received &r);
    void onChatMessage(const Received &r);
    void onRaiseHand(const Received &r);
    void onRequestSpeak(const Received &r);
    void onCancelRequestSpeak(const Received &r);
    void onFlashSpeakPublished(const Received &r);
    void onHangupInteraction(const Received &r);
    void onPrivateQuestion(const Received &r);
    void onPrivateChat(const Received &r);
    void onRoomContext(const Received &r);
    void onSpeakDisconnect(const Received &r);
    void onHandshake(const Received &r);
    void onAuthorized(const Received &r);
    void onDisconnect(const Received &r);
    void onConnect(const Received &r);
    void onSwitchDoc(const Received &r);
    void onSwitchStream(const Received &r);
    void onBroadcastMsg(const Received &r);
    void onPublishQuestion(const Received &r);
    void onSpeakPeerList(const Received &r);
    void onAnnouncement(const Received &r);
    void onRollCallList(const Received &r);
    void onAnswerRollCall(const Received &r);
    void onLotteryList(const Received &r);
    void onReplyVote(const Received &r);
    void onKickOut(const Received &r);
    void onError(const Received &r);

    // The room refused the session: sign in again for a new one, at once the
    // first time, then waiting longer each time until the room takes one.
    void scheduleSignIn();
    void connectWithRenewedSession();

    NodejsSocketIO *socketIO = nullptr;
    bool m_channelConnected = false;
    // This account signed in elsewhere: the page does not come back, and
    // the connection's end says why.
    bool m_signedInElsewhere = false;
    QTimer *m_signInTimer = nullptr;
    int m_signInsInRow = 0;
    std::atomic<bool> viewerRegistered{false};
    bool docPaintCleared = false;
};

extern VelaRunoMessage *G_Msg;
extern QMutex G_MsgMutex;

// Send an action with its JSON payload, or with none, through the hub;
// dropped (with a debug line) while no hub exists. Either way the send
// observer sees it first. Callable from any thread.
void VelaRunoIoMessageSendBin(const char *action, const QByteArray &json);
// The same with the payload sent as compact JSON.
void VelaRunoIoMessageSendBin(const char *action, const QJsonObject &payload);
void VelaRunoMessageIoSendOnlyAction(const char *action);
// Send the document layout's choice when the room's state calls for it.
void VelaRunoMessageChangeLayout(bool forceByMainSource);
