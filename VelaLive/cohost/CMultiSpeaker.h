#pragma once

#include <QString>
#include <QVariantList>
#include <QWidget>

class CMultiChatHandler;
class QListWidgetItem;

namespace Ui {
class CMultiSpeaker;
}

// The list of the people in the co-hosting media chat, shown above the speak
// panel of the right-hand panel: the presenter and the remote speakers. It
// owns the signalling handler, turns its events into rows and into the engine's
// co-host source "mevoz", follows the audio devices, and answers the request
// panel's bus requests. The co-host source goes only to the viewer whom the
// presenter accepted in the request panel.
class CMultiSpeaker : public QWidget
{
    Q_OBJECT

public:
    explicit CMultiSpeaker(QWidget *parent = nullptr);
    ~CMultiSpeaker() override;

    void addSpeakerItem(const QString &remoteId, const QString &remoteName, const QString &role, bool call);
    void addListedPeers();
    void clearSpeakerItems();

    // The signalling handler this list owns.
    CMultiChatHandler *handler() const { return m_handler; }

public slots:
    void slotNewPeer(const QString &remoteId, const QString &remoteName, const QString &role);
    void slotReceiveOffer(const QString &remoteId, const QString &remoteName, const QString &remoteRole,
                          const QString &sdp, const QString &mediaType);
    void slotLoginFinished();
    void slotReceivePeerLeave(const QString &remoteId);
    void slotNotifyUiRemoteDisconnect(const QString &remoteId, int type);
    void slotMute(bool bMute, const QString &strUserID);

    void slotMicDisabled();
    void slotMicEnabled();
    void slotSpeakerDisabled();
    void slotSpeakerEnabled();
    void slotMicChanged(const QVariantList &params);
    void slotSpeakerChanged(const QVariantList &params);
    void slotAudioDeviceMute(const QVariantList &params);
    void slotHangupMevoz(const QVariantList &params);
    // The program is about to end: the media chat's threads end first.
    void slotReleaseMediaChat();
    void slotVerifyMediaStreamConnect(const QVariantList &params);
    // The request panel's accepted viewer [id, name]; empty once that talk ended.
    void slotSpeakAccepted(const QVariantList &params);

    void on_multiSpeakerList_itemDoubleClicked(QListWidgetItem *item);

private:
    void removeRows(const QString &remoteId, bool firstOnly);
    // The co-host source leaves the engine and the room record.
    void removeCoHostSource(const QString &remoteId);

    Ui::CMultiSpeaker *ui = nullptr;
    CMultiChatHandler *m_handler = nullptr;
    QString m_acceptedId;
    QString m_acceptedName;
};
