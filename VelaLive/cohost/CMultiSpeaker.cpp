/*
 * Shows the co-host speaker list and ties it to the media-chat handler. The handler's peer-list
 * and offer signals add, refresh or remove rows, and an answered audio-video offer puts the
 * co-host's picture into the broadcast engine. Bus notifications drive muting, device changes,
 * hang-ups, release and stream checks. The id given by "speak_accepted" decides which audio-video
 * offer may go on air, and the room info's co-host peer id records which one is on air. Each row
 * carries its peer id in Qt::UserRole, which removeRows and addListedPeers match on.
 */
#include "CMultiSpeaker.h"

#include "CBroadcastEngine.h"
#include "CLogger.h"
#include "CMultiChatHandler.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "ui_CMultiSpeaker.h"

#include <QDebug>
#include <QListWidgetItem>

namespace {


void logLine(const QString &text)
{
    qDebug().noquote() << text;
    CLogger::instance()->write(700, text, CLogger::MevozDebug);
}

} // namespace

CMultiSpeaker::CMultiSpeaker(QWidget *parent)
    : QWidget(parent)
{
    // Created without a parent; the destructor deletes it before the form.
    m_handler = new CMultiChatHandler();
    ui = new Ui::CMultiSpeaker;
    ui->setupUi(this);

    connect(m_handler, &CMultiChatHandler::signalNewPeer, this, &CMultiSpeaker::slotNewPeer);
    connect(m_handler, &CMultiChatHandler::signalReceiveOffer, this, &CMultiSpeaker::slotReceiveOffer);
    connect(m_handler, &CMultiChatHandler::signalLoginFinish, this, &CMultiSpeaker::slotLoginFinished);
    connect(m_handler, &CMultiChatHandler::signalReceivePeerLeave, this, &CMultiSpeaker::slotReceivePeerLeave);
    connect(m_handler, &CMultiChatHandler::signalNotifyUiRemoteDisconnect, this,
            &CMultiSpeaker::slotNotifyUiRemoteDisconnect);

    CRoomInfo *room = CRoomInfo::instance();
    // The presenter's own row comes first. call is true, but addSpeakerItem never calls the
    // presenter's own id.
    addSpeakerItem(room->viewerId(), room->userName(), QStringLiteral("teacher"), true);

    GEosSubscribe("MicDisabled", this, SLOT(slotMicDisabled()));
    GEosSubscribe("MicEnabled", this, SLOT(slotMicEnabled()));
    GEosSubscribe("SpeakerDisabled", this, SLOT(slotSpeakerDisabled()));
    GEosSubscribe("SpeakerEnabled", this, SLOT(slotSpeakerEnabled()));
    GEosSubscribe("MicChanged", this, SLOT(slotMicChanged(const QVariantList &)));
    GEosSubscribe("SpeakerChanged", this, SLOT(slotSpeakerChanged(const QVariantList &)));
    GEosSubscribe("VolumeMuteChanged", this, SLOT(slotAudioDeviceMute(const QVariantList &)));
    GEosSubscribe("hangup_mevoz", this, SLOT(slotHangupMevoz(const QVariantList &)));
    GEosSubscribe("releaseMediaChat", this, SLOT(slotReleaseMediaChat()));
    GEosSubscribe("verify_media_stream_connect", this, SLOT(slotVerifyMediaStreamConnect(const QVariantList &)));
    GEosSubscribe("speak_accepted", this, SLOT(slotSpeakAccepted(const QVariantList &)));
}

CMultiSpeaker::~CMultiSpeaker()
{
    delete m_handler;
    delete ui;
}

void CMultiSpeaker::removeRows(const QString &remoteId, bool firstOnly)
{
    QListWidget *list = ui->multiSpeakerList;
    // After a removal, i stays where it is, because the next item shifts into that slot. The row
    // widget is deleted before its item is taken.
    for (int i = 0; i < list->count();) {
        QListWidgetItem *item = list->item(i);
        if (item->data(Qt::UserRole).toString() != remoteId) {
            ++i;
            continue;
        }
        delete list->itemWidget(item);
        delete list->takeItem(i);
        if (firstOnly)
            return;
    }
}

void CMultiSpeaker::addSpeakerItem(const QString &remoteId, const QString &remoteName, const QString &role, bool call)
{
    // Any rows for the id are removed first, so adding again refreshes the row. A student's row is
    // removed and not replaced.
    removeRows(remoteId, false);
    if (role == QLatin1String("student"))
        return;

    auto *row = new VelaRunoVideoOnlinelistWidget();
    row->setVolumeMode(true);
    row->setUserId(remoteId);
    connect(row, &VelaRunoVideoOnlinelistWidget::sigAudioChange, this, &CMultiSpeaker::slotMute);

    auto *item = new QListWidgetItem();
    item->setData(Qt::UserRole, remoteId);
    item->setSizeHint(QSize(0, 30));
    ui->multiSpeakerList->addItem(item);
    ui->multiSpeakerList->setItemWidget(item, row);
    // Every speaker shows the presenter's icon, whatever his role.
    row->setNameAndRole(remoteName, QStringLiteral("teacher"));

    // call is false for an answered offer. A call would ask for a newer connection, and the
    // answer's description would then be dropped as stale.
    if (call && remoteId != CRoomInfo::instance()->viewerId())
        m_handler->callPeer(remoteId, 0);
}

void CMultiSpeaker::addListedPeers()
{
    QListWidget *list = ui->multiSpeakerList;
    // Calls every non-student peer in the handler's table that has no row yet. After
    // clearSpeakerItems, that is all of them.
    for (const auto &peer : m_handler->peers()) {
        if (peer->role == QLatin1String("student"))
            continue;
        bool listed = false;
        for (int i = 0; i < list->count() && !listed; ++i)
            listed = list->item(i)->data(Qt::UserRole).toString() == peer->remoteId;
        if (!listed)
            addSpeakerItem(peer->remoteId, peer->remoteName, peer->role, true);
    }
}

void CMultiSpeaker::clearSpeakerItems()
{
    QListWidget *list = ui->multiSpeakerList;
    // Walks backwards so that taking an item does not shift the items still to be visited.
    for (int i = list->count() - 1; i >= 0; --i) {
        delete list->itemWidget(list->item(i));
        delete list->takeItem(i);
    }
}

void CMultiSpeaker::slotNewPeer(const QString &remoteId, const QString &remoteName, const QString &role)
{
    addSpeakerItem(remoteId, remoteName, role, true);
}

void CMultiSpeaker::slotReceiveOffer(const QString &remoteId, const QString &remoteName, const QString &remoteRole,
                                     const QString &sdp, const QString &mediaType)
{
    // For example, with "speak_accepted" giving id A, an audio-video offer from B is refused, but
    // an audio-only offer from B is answered.
    const bool audioVideo = mediaType == QLatin1String("audiovideo");
    // Only the viewer the presenter accepted goes on air. The handler still
    // finishes the offer it is handling, so the peer is closed afterwards.
    if (audioVideo && (m_acceptedId.isEmpty() || remoteId != m_acceptedId)) {
        logLine(QStringLiteral("co-host offer from %1 refused: not accepted").arg(remoteId));
        QMetaObject::invokeMethod(
            m_handler, [handler = m_handler, remoteId] { handler->closePeer(remoteId); }, Qt::QueuedConnection);
        return;
    }

    CRoomInfo *room = CRoomInfo::instance();
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // A new offer from the current co-host: its old source and connection are dropped before the
    // new answer.
    if (remoteId == room->coHostPeerId()) {
        if (engine)
            engine->removeSource(CBroadcastEngine::kCoHostSource);
        if (const auto chat = m_handler->chatInstance())
            chat->hangup(remoteId.toUtf8().constData());
    } else if (audioVideo && !room->coHostPeerId().isEmpty()) {
        // A different accepted viewer replaces the co-host. closePeer's leave signal reaches
        // slotReceivePeerLeave, which removes the old source and clears the co-host id.
        logLine(QStringLiteral("co-host %1 replaced by %2").arg(room->coHostPeerId(), remoteId));
        m_handler->closePeer(room->coHostPeerId());
    }

    if (audioVideo) {
        // In document mode the picture is shown through the template; otherwise it is shown
        // directly.
        const bool documentMode = room->isDocumentMode();
        if (engine) {
            engine->addSource(CBroadcastEngine::kCoHostSource, Vela::SourceCoHost);
            // The picture is labelled with the co-host's name; the source keeps its own.
            engine->setSourceDisplayName(CBroadcastEngine::kCoHostSource, m_acceptedName.toUtf8().constData());
            if (!documentMode)
                engine->showSource(CBroadcastEngine::kCoHostSource, true);
        }
        room->setCoHostPeerId(remoteId);
        if (engine) {
            engine->setSourceTransform(CBroadcastEngine::kCoHostSource, Vela::SourceTransform{0.675, 0.675, 0.3, 0.3, 2, 0});
            if (documentMode)
                engine->showTemplateSource(CBroadcastEngine::kCoHostSource, true);
            else
                engine->showSource(CBroadcastEngine::kCoHostSource, true);
        }
        room->setCoHostVideoShown(true);
    }
    // Media type 1 for audio-video, otherwise 0. A failed answer reports this number back in
    // signalNotifyUiRemoteDisconnect.
    m_handler->answerPeer(remoteId, sdp, audioVideo ? 1 : 0);
    addSpeakerItem(remoteId, remoteName, remoteRole, false);
}

void CMultiSpeaker::slotLoginFinished()
{
    clearSpeakerItems();
    addListedPeers();
}

void CMultiSpeaker::removeCoHostSource(const QString &remoteId)
{
    // The bus is told first; then the engine source goes and the room state is cleared, leaving
    // the co-host id empty.
    GEosNotify("mevoz_source_remove", QVariantList{remoteId});
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        engine->removeSource(CBroadcastEngine::kCoHostSource);
    CRoomInfo *room = CRoomInfo::instance();
    room->setCoHostVideoShown(false);
    room->setCoHostPeerId(QString());
}

void CMultiSpeaker::slotReceivePeerLeave(const QString &remoteId)
{
    // Only the first matching row is removed; addSpeakerItem keeps one row per id.
    removeRows(remoteId, true);
    GEosNotify("speak_disconnect", QVariantList{remoteId});
    if (remoteId == CRoomInfo::instance()->coHostPeerId())
        removeCoHostSource(remoteId);
}

void CMultiSpeaker::slotNotifyUiRemoteDisconnect(const QString &remoteId, int type)
{
    // Only a failed video answer to the co-host leaves the picture without
    // a stream; a removed stream or a failed sound call tells nobody.
    if (type != 1 || remoteId.isEmpty() || remoteId != CRoomInfo::instance()->coHostPeerId())
        return;
    logLine(QStringLiteral("co-host %1: the media connection failed").arg(remoteId));
    removeCoHostSource(remoteId);
    KivMessageBox::information(QObject::tr("Request fail, Please tell the student to try again!"));
}

void CMultiSpeaker::slotMute(bool bMute, const QString &strUserID)
{
    // The handler gets the inverse of the row's flag, so a true flag unmutes the peer.
    m_handler->setPeerMuted(strUserID, !bMute);
}

void CMultiSpeaker::slotMicDisabled()
{
    m_handler->setLocalAudioMuted(true);
}

void CMultiSpeaker::slotMicEnabled()
{
    m_handler->setLocalAudioMuted(false);
}

void CMultiSpeaker::slotSpeakerDisabled()
{
    // The speaker off silences everyone; each peer keeps the presenter's own choice.
    for (const auto &peer : m_handler->peers()) {
        const bool ownChoice = peer->muted;
        m_handler->setPeerMuted(peer->remoteId, true);
        // setPeerMuted overwrote the shared entry's choice, so the saved value is put back.
        peer->muted = ownChoice;
    }
}

void CMultiSpeaker::slotSpeakerEnabled()
{
    // Restores each peer's own choice as stored on its entry.
    for (const auto &peer : m_handler->peers())
        m_handler->setPeerMuted(peer->remoteId, peer->muted);
}

void CMultiSpeaker::slotMicChanged(const QVariantList &params)
{
    if (params.size() >= 2)
        m_handler->changeAudioDevice(params.at(0).toString(), params.at(1).toString());
}

void CMultiSpeaker::slotSpeakerChanged(const QVariantList &params)
{
    // Read with the same layout: the first id as the microphone and the second as the speaker.
    slotMicChanged(params);
}

void CMultiSpeaker::slotAudioDeviceMute(const QVariantList &params)
{
    if (params.size() < 2)
        return;
    const bool muted = params.at(0).toBool();
    // A device whose name contains "output" mutes the entry under the presenter's own id; any
    // other device mutes the local stream.
    if (params.at(1).toString().contains(QLatin1String("output")))
        m_handler->setPeerMuted(CRoomInfo::instance()->viewerId(), muted);
    else
        m_handler->setLocalAudioMuted(muted);
}

void CMultiSpeaker::slotReleaseMediaChat()
{
    m_handler->releaseChat();
}

void CMultiSpeaker::slotHangupMevoz(const QVariantList &params)
{
    if (!params.isEmpty())
        m_handler->closePeer(params.at(0).toString());
}

void CMultiSpeaker::slotVerifyMediaStreamConnect(const QVariantList &params)
{
    if (params.isEmpty())
        return;
    const QString id = params.at(0).toString();
    // A peer the library does not report as connected raises "mevoz_stream_timeout" on the bus
    // with its id.
    if (!m_handler->isPeerConnected(id))
        GEosNotify("mevoz_stream_timeout", QVariantList{id});
}

void CMultiSpeaker::slotSpeakAccepted(const QVariantList &params)
{
    // value() yields empty strings for missing parameters, and an empty accepted id refuses every
    // audio-video offer.
    m_acceptedId = params.value(0).toString();
    m_acceptedName = params.value(1).toString();
}

void CMultiSpeaker::on_multiSpeakerList_itemDoubleClicked(QListWidgetItem *)
{
    // A double click on a speaker does nothing.
}
