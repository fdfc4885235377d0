/*
 * Carries co-host media signalling between the room's channel and the media-chat library. Peer
 * entries come from "speak_peer_list" and incoming "speak_message" actions, and the library's
 * descriptions and candidates go back out as "speak_message". Each call or answer gets a per-peer
 * connection number. The description callback records that number as the one being reported, and
 * each step queued to the GUI thread checks it against the latest number asked for. Candidates
 * that arrive before a peer's offer wait, capped, in its entry. The peer table and both number
 * maps share m_mutex.
 */
#include "CMultiChatHandler.h"

#include "AudioRenderImpl.h"
#include "CLogger.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "VelaRunoMessage.h"
#include "VideoFrameGeneratorImpl.h"
#include "VideoRenderImpl.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <utility>

namespace {

// The level argument given to CLogger::write for every line this file logs.
constexpr int kLogLevel = 700;
// A connection needs a handful of candidates; any room member can send
// them without end before it offers.
constexpr int kMaxPendingCandidates = 64;

void logLine(const QString &text)
{
    CLogger::instance()->write(kLogLevel, text, CLogger::MevozDebug);
}

} // namespace

CMultiChatHandler::CMultiChatHandler(QObject *parent)
    : QObject(parent)
{
    // Connected before the library is created, so room actions still reach slotReceiveMessage when
    // the library fails to start. That slot then returns at once.
    connect(VelaRunoMessage::instance(), &VelaRunoMessage::signalReceiveMessage, this,
            &CMultiChatHandler::slotReceiveMessage);
    connect(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIO_hangupInteraction, this,
            &CMultiChatHandler::viewerHungUp);
    // The handler passes itself as the library's observer, so the on* callbacks can arrive on
    // library threads from here on.
    m_chat = Tandro::ITandro::create(this);
    if (!m_chat) {
        const QString text = QStringLiteral("media chat library did not start; co-hosting is off");
        qWarning().noquote() << text;
        logLine(text);
        return;
    }
    Tandro::ITandro::_InitParam param;
    // The frame generator is held by a shared pointer, so the library shares its ownership.
    param.frameGenerator = std::make_shared<VideoFrameGeneratorImpl>();
    // "stun://host:port", none when unset; the library refuses a bad one with a log line.
    param.stunServer =
        CSettings::fromEnvironmentOrIni("VELALIVE_STUN_SERVER", QStringLiteral("MediaChat/StunServer")).toStdString();
    m_chat->setMode(2);
    m_chat->init(param);
}

CMultiChatHandler::~CMultiChatHandler()
{
    releaseChat();
}

void CMultiChatHandler::releaseChat()
{
    // Once m_chat is null, slotReceiveMessage returns early, so no received action refills the
    // table cleared next.
    m_chat.reset();
    clearPeers();
}

bool CMultiChatHandler::callPeer(const QString &remoteId, int mediaType)
{
    if (!m_chat)
        return false;
    Tandro::_PeerConnectionInfo peer;
    peer.peerId = remoteId.toStdString();
    peer.mediaType = mediaType;
    // askConnection runs before call, so the new number is already the latest when the library
    // answers. The callback carries that number with the description it reports.
    m_chat->call(peer, descriptionCallback(remoteId, mediaType, askConnection(remoteId)));
    return true;
}

bool CMultiChatHandler::answerPeer(const QString &remoteId, const QString &sdp, int mediaType)
{
    if (!m_chat)
        return false;
    // A new connection of a known peer: the stream of the earlier one is no
    // longer the peer's, and its removal must not end the new connection.
    const quint64 connection = askConnection(remoteId);
    // The remote SDP is passed as an offer with no candidates. The peer's candidates reach the
    // library separately, through receiveSpeakMessage.
    auto offer = std::make_shared<Tandro::_SdpAndCandidates>();
    offer->sdp = sdp.toStdString();
    offer->type = "offer";
    Tandro::_PeerConnectionInfo peer;
    peer.peerId = remoteId.toStdString();
    peer.mediaType = mediaType;
    m_chat->answer(peer, offer, descriptionCallback(remoteId, mediaType, connection));
    return true;
}

bool CMultiChatHandler::closePeer(const QString &remoteId)
{
    if (!m_chat)
        return false;
    // Hangs up whether or not an entry exists, and the leave signal below is emitted in both
    // cases.
    m_chat->hangup(remoteId.toUtf8().constData());
    if (const auto peer = findPeer(remoteId)) {
        peer->offerReceived = false;
        peer->pendingCandidates.clear();
        // Clearing pendingDropped lets queueCandidate log an overflow again for the peer's next
        // connection.
        peer->pendingDropped = false;
    }
    emit signalReceivePeerLeave(remoteId);
    return true;
}

bool CMultiChatHandler::isPeerConnected(const QString &remoteId)
{
    return m_chat && m_chat->isPeerConnected(remoteId.toUtf8().constData());
}

bool CMultiChatHandler::setPeerMuted(const QString &remoteId, bool muted)
{
    if (!m_chat)
        return false;
    const auto peer = findPeer(remoteId);
    if (!peer)
        return false;
    // The choice is stored even while the peer has no stream; slotSpeakerEnabled reads it back
    // later.
    peer->muted = muted;
    std::shared_ptr<Tandro::IMediaStream> stream;
    {
        QMutexLocker lock(&m_mutex);
        // The stream pointer is copied under the lock, and setEnabled runs after the lock is
        // released, so the library call never runs with m_mutex held.
        stream = peer->stream;
    }
    if (stream)
        stream->setEnabled(!muted);
    return true;
}

bool CMultiChatHandler::setLocalAudioMuted(bool muted)
{
    if (!m_chat)
        return false;
    // Returns false while the library has no local stream.
    const auto stream = m_chat->getLocalStream();
    if (!stream)
        return false;
    stream->setEnabled(!muted);
    return true;
}

bool CMultiChatHandler::changeAudioDevice(const QString &microphone, const QString &speaker)
{
    return m_chat && m_chat->changeAudioDevice(microphone.toUtf8().constData(), speaker.toUtf8().constData());
}

QList<std::shared_ptr<SMultiChatPeer>> CMultiChatHandler::peers()
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy of the list whose entries are shared pointers, so a change made through an
    // entry, as in slotSpeakerDisabled, reaches the table.
    return m_peers;
}

std::shared_ptr<Tandro::ITandro> CMultiChatHandler::chatInstance() const
{
    return m_chat;
}

std::shared_ptr<SMultiChatPeer> CMultiChatHandler::findPeer(const QString &remoteId)
{
    QMutexLocker lock(&m_mutex);
    // Linear search for the first entry with the id; null when none has it. The returned pointer
    // keeps the entry alive even if removePeer drops it from the table meanwhile.
    for (const auto &peer : qAsConst(m_peers)) {
        if (peer->remoteId == remoteId)
            return peer;
    }
    return nullptr;
}

void CMultiChatHandler::addPeer(const std::shared_ptr<SMultiChatPeer> &peer)
{
    QMutexLocker lock(&m_mutex);
    m_peers.append(peer);
}

int CMultiChatHandler::removePeer(const QString &remoteId)
{
    QMutexLocker lock(&m_mutex);
    // Removes only the first match. The add paths in this file check findPeer first, so they add
    // no second entry for an id.
    for (int i = 0; i < m_peers.size(); ++i) {
        if (m_peers.at(i)->remoteId == remoteId) {
            m_peers.removeAt(i);
            return 0;
        }
    }
    return -1;
}

void CMultiChatHandler::clearPeers()
{
    QMutexLocker lock(&m_mutex);
    m_peers.clear();
}

quint64 CMultiChatHandler::askConnection(const QString &remoteId)
{
    // findPeer takes m_mutex itself, so it runs before the lock here; a default QMutex is not
    // recursive.
    const auto peer = findPeer(remoteId);
    QMutexLocker lock(&m_mutex);
    if (peer)
        peer->stream.reset();
    // Pre-increments a zero default, so a peer's first connection is 1 and its next is 2. An
    // absent m_reporting entry reads as 0 and never matches a number that was asked for.
    return ++m_asked[remoteId];
}

bool CMultiChatHandler::isLatest(const QString &remoteId, quint64 connection)
{
    QMutexLocker lock(&m_mutex);
    // An id never asked for gives 0, which matches no connection, because numbers start at 1.
    return m_asked.value(remoteId) == connection;
}

Tandro::LocalDescriptionCallback CMultiChatHandler::descriptionCallback(const QString &remoteId, int mediaType,
                                                                         quint64 connection)
{
    return [this, remoteId, mediaType, connection](std::shared_ptr<Tandro::_SdpAndCandidates> description,
                                                   int error) {
        {
            QMutexLocker lock(&m_mutex);
            // Recorded on the library thread before anything else about this connection is
            // reported. onStreamAdded and onPeerClosed therefore read the connection their report
            // belongs to.
            m_reporting[remoteId] = connection;
        }
        onLocalDescription(remoteId, mediaType, description, error, connection);
    };
}

void CMultiChatHandler::onLocalDescription(const QString &remoteId, int mediaType,
                                           const std::shared_ptr<Tandro::_SdpAndCandidates> &description, int error,
                                           quint64 connection)
{
    // Judged on the GUI thread, where the peer's next connection is asked for.
    if (error != 0 || !description) {
        // A failure reaches the UI with the call's media type only if no newer connection was
        // asked for in the meantime.
        QMetaObject::invokeMethod(
            this,
            [this, remoteId, mediaType, connection] {
                if (isLatest(remoteId, connection))
                    emit signalNotifyUiRemoteDisconnect(remoteId, mediaType);
            },
            Qt::QueuedConnection);
        return;
    }
    // The description is captured by shared pointer, so it stays alive until the queued step runs.
    QMetaObject::invokeMethod(
        this,
        [this, remoteId, description, connection] {
            if (!isLatest(remoteId, connection))
                return;
            const QByteArray id = remoteId.toUtf8();
            // Sends the description first, then each candidate with an empty event, which is the
            // form receiveSpeakMessage here treats as a candidate.
            slotSendMessageBySIO(genToRemoteMessage(id.constData(), description->sdp.c_str(), description->type.c_str()));
            for (const std::string &candidate : description->candidates)
                slotSendMessageBySIO(genToRemoteMessage(id.constData(), candidate.c_str(), ""));
        },
        Qt::QueuedConnection);
}

void CMultiChatHandler::onStreamAdded(std::shared_ptr<Tandro::IMediaStream> stream)
{
    // The stream's id is taken as the peer id. A stream with no matching entry gets no renderers.
    const QString id = QString::fromUtf8(stream->id());
    const auto peer = findPeer(id);
    if (!peer)
        return;
    {
        QMutexLocker lock(&m_mutex);
        // The stream of a connection a newer one replaces is not rendered.
        if (m_reporting.value(id) != m_asked.value(id))
            return;
        peer->stream = stream;
    }
    // The renderers are set outside the lock; AudioRenderImpl passes the sound on to the broadcast
    // engine.
    stream->setVideoRender(std::make_shared<VideoRenderImpl>());
    stream->setAudioRender(std::make_shared<AudioRenderImpl>());
}

void CMultiChatHandler::onStreamRemoved(std::shared_ptr<Tandro::IMediaStream> stream)
{
    // Handed to the GUI thread with the stream captured, so that streamRemoved can compare it
    // there with the peer's current stream.
    QMetaObject::invokeMethod(
        this, [this, stream] { streamRemoved(stream); }, Qt::QueuedConnection);
}

void CMultiChatHandler::onPeerClosed(const char *peerId)
{
    const QString id = QString::fromUtf8(peerId);
    quint64 connection = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Read on the library thread while the close is reported: this is the connection the close
        // belongs to.
        connection = m_reporting.value(id);
    }
    // By the time this runs the peer may have offered again: the end of the
    // earlier connection leaves the new one and its entry alone.
    QMetaObject::invokeMethod(
        this,
        [this, id, connection] {
            if (isLatest(id, connection))
                closePeer(id);
        },
        Qt::QueuedConnection);
}

void CMultiChatHandler::onLog(const char *text)
{
    // The text is turned into a QString before the call is made, so a queued call does not depend
    // on the library's buffer. AutoConnection queues the call from a library thread.
    QMetaObject::invokeMethod(this, "slotReceiveTandroLog", Qt::AutoConnection, Q_ARG(QString, QString::fromUtf8(text)));
}

void CMultiChatHandler::streamRemoved(const std::shared_ptr<Tandro::IMediaStream> &stream)
{
    const QString id = QString::fromUtf8(stream->id());
    if (const auto peer = findPeer(id)) {
        std::shared_ptr<Tandro::IMediaStream> current;
        {
            QMutexLocker lock(&m_mutex);
            current = peer->stream;
        }
        // Not the peer's stream (any more): it came back on a new connection
        // meanwhile, and that connection keeps the entry.
        if (current != stream)
            return;
        // Tells the room that the viewer's talk ended and resets the preview swap. The UI is then
        // told with type 0.
        QJsonObject hangup;
        hangup.insert(QStringLiteral("viewerId"), id);
        hangup.insert(QStringLiteral("viewerName"), peer->remoteName);
        hangup.insert(QStringLiteral("type"), QString());
        VelaRunoIoMessageSendBin("hangup_interaction", hangup);
        CRoomInfo::instance()->setPreviewSwapped(false);
        emit signalNotifyUiRemoteDisconnect(id, 0);
    }
    // Also runs when no entry matched, and then returns -1. After the current stream is removed,
    // the entry goes, together with its name and mute choice.
    removePeer(id);
}

void CMultiChatHandler::viewerHungUp(const QString &remoteId)
{
    // The viewer ended its talk through the room: its media ends now, not
    // when the end of its connection is noticed.
    if (m_chat && findPeer(remoteId))
        closePeer(remoteId);
}

void CMultiChatHandler::slotReceiveMessage(const QString &type, const QByteArray &value)
{
    if (!m_chat)
        return;
    if (type == QLatin1String("speak_peer_list")) {
        receivePeerList(value);
    } else if (type == QLatin1String("speak_message")) {
        receiveSpeakMessage(value);
    } else if (type == QLatin1String("speak_disconnect")) {
        // A payload that is not a JSON object yields an empty id, which closePeer still hangs up
        // and reports as a leave.
        closePeer(QJsonDocument::fromJson(value).object().value(QStringLiteral("disconnectid")).toString());
    } else if (type == QLatin1String("authorized")) {
        // Announces "speak_enter" after authorization, except in rooms whose template type is 1.
        if (CRoomInfo::instance()->templateType() != 1)
            VelaRunoMessage::instance()->emitMessage("speak_enter", QByteArray());
    }
}

void CMultiChatHandler::receivePeerList(const QByteArray &value)
{
    const QJsonDocument document = QJsonDocument::fromJson(value);
    if (document.isArray()) {
        const QJsonArray list = document.array();
        for (const QJsonValue &item : list) {
            const QJsonObject object = item.toObject();
            const QString id = object.value(QStringLiteral("id")).toString();
            // Ids already in the table are skipped, so a repeated list neither duplicates entries
            // nor emits signalNewPeer again.
            if (findPeer(id))
                continue;
            auto peer = std::make_shared<SMultiChatPeer>();
            peer->remoteId = id;
            peer->remoteName = object.value(QStringLiteral("name")).toString();
            peer->role = object.value(QStringLiteral("role")).toString();
            addPeer(peer);
            emit signalNewPeer(peer->remoteId, peer->remoteName, peer->role);
        }
    }
    // Emitted even when the payload is not an array, so listeners still rebuild their list.
    emit signalLoginFinish();
}

void CMultiChatHandler::receiveSpeakMessage(const QByteArray &value)
{
    const QJsonObject message = QJsonDocument::fromJson(value).object();
    const auto text = [&message](const char *key) { return message.value(QLatin1String(key)).toString(); };
    const QString toid = text("toid");
    const QString data = text("data");
    const QString event = text("event");
    const QString mediaType = text("type");
    const QString fromid = text("fromid");
    QString sdp;
    // Only offers and answers, which have a non-empty event, carry a JSON data field holding an
    // sdp. A candidate's data is used as it stands.
    if (!event.isEmpty())
        sdp = QJsonDocument::fromJson(data.toUtf8()).object().value(QStringLiteral("sdp")).toString();

    const QString viewerId = CRoomInfo::instance()->viewerId();
    // Drops the presenter's own echoes and messages addressed to anyone else.
    if (fromid == viewerId || toid != viewerId)
        return;
    auto peer = findPeer(fromid);
    // A message from an unknown sender creates its entry, so its candidates can wait before any
    // peer list names it.
    if (!peer) {
        peer = std::make_shared<SMultiChatPeer>();
        peer->remoteId = fromid;
        peer->remoteName = text("fromname");
        peer->role = text("fromrole");
        addPeer(peer);
    }
    const QByteArray from = fromid.toUtf8();
    if (event == QLatin1String("offer")) {
        // Emitted before the waiting candidates are handed over, so a directly connected slot can
        // answer the offer first.
        emit signalReceiveOffer(fromid, text("fromname"), text("fromrole"), sdp, mediaType);
        peer->offerReceived = true;
        // The queue is copied and cleared, and offerReceived is set, so candidates that arrive
        // from here on go straight to the library.
        const QList<QString> queued = peer->pendingCandidates;
        peer->pendingCandidates.clear();
        peer->pendingDropped = false;
        for (const QString &candidate : queued)
            m_chat->addRemoteCandidate(from.constData(), candidate.toUtf8().constData());
    } else if (event.isEmpty()) {
        // An empty event marks a candidate; before the peer's offer it waits in the queue.
        if (peer->offerReceived)
            m_chat->addRemoteCandidate(from.constData(), data.toUtf8().constData());
        else
            queueCandidate(*peer, data);
    } else {
        // Any other event is taken as an answer, with the event as its description type.
        m_chat->setRemoteAnswer(from.constData(), sdp.toUtf8().constData(), event.toUtf8().constData());
    }
}

void CMultiChatHandler::queueCandidate(SMultiChatPeer &peer, const QString &candidate)
{
    // At 64 waiting candidates, the oldest is dropped to make room: the 65th evicts the first.
    // std::exchange logs only the first drop, until the offer or closePeer clears the flag.
    if (peer.pendingCandidates.size() >= kMaxPendingCandidates) {
        peer.pendingCandidates.removeFirst();
        if (!std::exchange(peer.pendingDropped, true))
            logLine(QStringLiteral("candidates of %1 before its offer: more than %2 came; the oldest are dropped")
                        .arg(peer.remoteId)
                        .arg(kMaxPendingCandidates));
    }
    peer.pendingCandidates.append(candidate);
}

void CMultiChatHandler::slotSendMessageBySIO(const QString &message)
{
    VelaRunoMessage::instance()->emitMessage("speak_message", message.toUtf8());
}

void CMultiChatHandler::slotReceiveTandroLog(const QString &message)
{
    logLine(message);
}

QString CMultiChatHandler::genToRemoteMessage(const char *remoteId, const char *message, const char *type)
{
    CRoomInfo *room = CRoomInfo::instance();
    QJsonObject value;
    value.insert(QStringLiteral("toid"), QString::fromUtf8(remoteId));
    value.insert(QStringLiteral("data"), QString::fromUtf8(message));
    value.insert(QStringLiteral("event"), QString::fromUtf8(type));
    // Every outgoing message is typed "audio", whatever the connection's media type.
    value.insert(QStringLiteral("type"), QStringLiteral("audio"));
    value.insert(QStringLiteral("fromid"), room->viewerId());
    value.insert(QStringLiteral("fromname"), room->userName());
    return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
}
