#pragma once

#include "VelaRunoChangeIconButton.h"

#include <QTimer>

#include <atomic>

// The result of the engine's start report.
enum StartPublishResult {
    StartPublishStarted = 0,
    StartPublishNoHeartLive = 1,
    StartPublishNetwork = 2,
    StartPublishFailed = 3,
    StartPublishCodec = 4
};

// The code of the engine's stop report.
enum StopPublishCode {
    StopPublishNormal = 0,
    StopPublishBadPath = -1,
    StopPublishConnectFailed = -2,
    StopPublishInvalidStream = -3,
    StopPublishError = -4,
    StopPublishDisconnected = -5,
    StopPublishHeartLiveTimeout = -6
};

// The start and stop control of the live broadcast: asks the engine for a
// live id, starts and stops publishing, and turns the engine's reports into
// its look, messages for the presenter, bus posts and room messages.
class CPublishButton : public VelaRunoChangeIconButton
{
    Q_OBJECT

public:
    explicit CPublishButton(QWidget* parent = nullptr);

    // Sizes the button for the room and gives it the enabled start look.
    void initButtonStyle();
    // "start" (idle) or "stop" (live); any other state changes nothing.
    void setButtonState(bool enable, const QString& state);
    // Carries out the user's start (true) or stop (false).
    void changePublishState(bool start);

    // The look of the live buttons for "start" or "stop"; the record button
    // wears the same.
    static QString lookStyleSheet(const QString& state, bool documentMode);
    // Gives a live button its fixed size and text beside the icon.
    static void setLiveButtonSize(VelaRunoChangeIconButton* button, const QSize& size);
    // Gives a live button the icons (outside document mode) and look of
    // "start" or "stop".
    static void setLiveButtonLook(VelaRunoChangeIconButton* button, const QString& state, bool documentMode);

public slots:
    void slotOnStartPublish(int result, QString strStartData);
    void slotOnStopPublish(int reault);
    void slotOnCreateLiveIdNotify(QString liveid, QString strResData);
    void on_PublishStreamButton_clicked();
    // The engine lost the stream for good.
    void slotStopTimer();

private slots:
    // Tells the room every 3000 ms which live this client publishes.
    void slotSendLiveIdHeartbeat();

private:
    static void debugClickTime();

    bool started = false;
    int documentMode = 0;
    int openHostMode = 0;
    // Set once a failure message was shown, or must not be, for this attempt.
    bool failureShown = false;
    QTimer liveIdTimer;
    // Set by every click, cleared by a start result: a result that arrives
    // while the record question is open cancels the live-id request.
    std::atomic<bool> startArmed{false};
};
