#pragma once

#include "SMultiChatPeer.h"

#include <ITandro.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

// Owns the presenter's media-chat instance, keeps the table of remote peers
// and carries the media-chat signalling over the room's realtime channel as
// "speak_*" actions. Lives on the GUI thread; the library calls it back on
// its own threads, and every callback that changes program state is handed
// to the GUI thread. When the library cannot start, co-hosting stays off:
// received actions are ignored and every operation answers false.
class CMultiChatHandler : public QObject, public Tandro::ITandroObserver
{
    Q_OBJECT

public:
    explicit CMultiChatHandler(QObject *parent = nullptr);
    // Releases the library first (its threads end, no callback follows),
    // then empties the table.
    ~CMultiChatHandler() override;
    // The same release while the handler stays: the program ends by exit()
    // without unwinding, and no thread of the library may still use what the
    // exit tears down (the TLS library's state among it). Co-hosting is off
    // afterwards.
    void releaseChat();

    // Offers a connection; the offer and its candidates leave as "speak_message".
    bool callPeer(const QString &remoteId, int mediaType);
    // Answers a peer's offer; the answer and its candidates leave as
    // "speak_message". An earlier stream of the peer is no longer its own.
    bool answerPeer(const QString &remoteId, const QString &sdp, int mediaType);
    // Hangs up; the entry stays with its name, role and mute state. The
    // peer's candidates that wait are dropped and its next ones wait for its
    // next offer: after a reconnect, none may reach the library before the
    // new remote description.
    bool closePeer(const QString &remoteId);
    bool isPeerConnected(const QString &remoteId);
    bool setPeerMuted(const QString &remoteId, bool muted);
    bool setLocalAudioMuted(bool muted);
    bool changeAudioDevice(const QString &microphone, const QString &speaker);
    QList<std::shared_ptr<SMultiChatPeer>> peers();
    // Null while co-hosting is off.
    std::shared_ptr<Tandro::ITandro> chatInstance() const;

    // The peer table; each holds the table's mutex for its whole run.
    std::shared_ptr<SMultiChatPeer> findPeer(const QString &remoteId);
    void addPeer(const std::shared_ptr<SMultiChatPeer> &peer);
    // 0 when removed, -1 when no entry has the id.
    int removePeer(const QString &remoteId);
    void clearPeers();

    // The library's answer to a call or an answer (the peer's connection of
    // that number), on a library thread. What it sends or reports is dropped
    // once a newer connection of the peer has been asked for.
    void onLocalDescription(const QString &remoteId, int mediaType,
                            const std::shared_ptr<Tandro::_SdpAndCandidates> &description, int error,
                            quint64 connection);

    // Library threads.
    void onStreamAdded(std::shared_ptr<Tandro::IMediaStream> stream) override;
    void onStreamRemoved(std::shared_ptr<Tandro::IMediaStream> stream) override;
    void onPeerClosed(const char *peerId) override;
    void onLog(const char *text) override;

signals:
    void signalNewPeer(QString remoteId, QString remoteName, QString role);
    // fromName carries the sender's role ("fromrole").
    void signalReceiveOffer(QString remoteId, QString remoteName, QString fromName, QString sdp, QString mediaType);
    void signalLoginFinish();
    void signalReceivePeerLeave(QString remoteId);
    // A call or answer failed (type: its media type), or a peer's stream was removed (type 0).
    void signalNotifyUiRemoteDisconnect(QString remoteId, int type);

public slots:
    void slotReceiveMessage(const QString &type, const QByteArray &value);
    void slotSendMessageBySIO(const QString &message);
    void slotReceiveTandroLog(const QString &message);
    // The compact JSON value of one outgoing "speak_message".
    QString genToRemoteMessage(const char *remoteId, const char *message, const char *type);

private:
    void receivePeerList(const QByteArray &value);
    void receiveSpeakMessage(const QByteArray &value);
    void streamRemoved(const std::shared_ptr<Tandro::IMediaStream> &stream);
    void viewerHungUp(const QString &remoteId);
    // Keeps a candidate that came before the peer's offer.
    static void queueCandidate(SMultiChatPeer &peer, const QString &candidate);
    Tandro::LocalDescriptionCallback descriptionCallback(const QString &remoteId, int mediaType, quint64 connection);
    // Numbers the peer's next connection; the stream of the earlier one is
    // no longer the peer's.
    quint64 askConnection(const QString &remoteId);
    // Whether the peer's connection of that number is the latest asked for.
    bool isLatest(const QString &remoteId, quint64 connection);

    QMutex m_mutex;
    QList<std::shared_ptr<SMultiChatPeer>> m_peers;
    // The library's connections by peer id, numbered in the order asked for:
    // the latest asked for, and the one the library's reports are about now
    // (it describes a connection before it reports anything else about it,
    // and reports nothing about it after the next one's description). The
    // library's end of a connection therefore never touches a newer one.
    // Under m_mutex.
    QHash<QString, quint64> m_asked;
    QHash<QString, quint64> m_reporting;
    std::shared_ptr<Tandro::ITandro> m_chat;
};
