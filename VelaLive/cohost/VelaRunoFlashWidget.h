#pragma once

#include <QMap>
#include <QString>
#include <QVariantList>
#include <QWidget>

class QLabel;
class QListWidgetItem;
class QTimer;
class VelaRunoVideoOnlinelistWidget;

namespace Ui {
class VelaRunoFlashWidget;
}

// The speak panel of the right-hand panel: the presenter opens and closes
// co-hosting for the room with its one button; while it is open, viewers'
// requests to speak are listed, one can be accepted and hung up again, and
// its row shows the talk time. The media connection belongs to the speaker
// list, which this panel asks over the named-event bus.
class VelaRunoFlashWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoFlashWidget(QWidget *parent = nullptr);
    ~VelaRunoFlashWidget() override;

    // open: the button offers to open co-hosting (blue), otherwise to close
    // it (orange).
    void setOpenButtonState(bool open, bool enabled);

    void addRequestRow(const QString &id, const QString &name, const QString &type);
    // "all" removes every row.
    void removeRequestRow(const QString &id);
    void setRowsAcceptDisabled(bool disabled, const QString &id);
    void setRowTimeText(const QString &id, const QString &text);
    void hangupCoHost(const QString &id, const QString &name, const QString &type);
    void resetPanel();

signals:
    void sigStartInteraction();
    void sigStopInteraction();

public slots:
    void closeAudioChat();

    void slotSocketIO_requestSpeak(const QString &id, const QString &name, const QString &type);
    void slotSocketIO_flashSpekPublished(const QString &id, const QString &name, const QString &type);
    void slotSocketIO_hangupInteraction(const QString &id, const QString &name, const QString &type);
    void slotSocketIO_speekDisconnect(const QString &id);

    void slotMevozRemove(const QVariantList &params);
    void slotMevozStreamTimeout(const QVariantList &params);
    void slotCancelRequestSpeak(const QVariantList &params);
    void slotUpdateTalkEnable(const QVariantList &params);

    void slotHideOtherAcceptButton(bool accepted, const QString &id);
    void slotHandlePushStream(const QString &id, const QString &name, const QString &type, bool accepted);

    void peopleShowTimeOut();
    void pingTimeOut();
    void videoTimerOut();
    void errorShowTimeOut();

private:
    void showOpenView(bool open);
    VelaRunoVideoOnlinelistWidget *rowWidget(QListWidgetItem *item) const;
    void takeRow(const QString &id);
    // The count in the head: requests still waiting, the accepted one and
    // one already hung up left out.
    void showWaitingCount();
    void sendSpeakerAction(const char *action, const QString &id, const QString &name, const QString &type);

    Ui::VelaRunoFlashWidget *ui;
    bool interactionOpen = false;
    int talkMinutes = 0;
    int talkSeconds = 0;
    int errorTicks = 0;
    QMap<QString, int> requestTtl;
    QMap<QString, QListWidgetItem *> requestRows;
    QString audioDevice;
    bool coHostConnected = false;
    QString acceptedId;
    QString coHostId;
    QString coHostName;
    QString coHostType;
    QLabel *m_interactionTip = nullptr;
    QTimer *pingTimer = nullptr;
    QTimer *videoTimer = nullptr;
    QTimer *errorTimer = nullptr;
    QTimer *peopleTimer = nullptr;
};
