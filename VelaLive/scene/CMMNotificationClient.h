#pragma once

#include "CMMNotificationClientPrivateObserver.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

class CMMNotificationClientPrivate;

// Relays state changes of the system's audio devices: one
// signalAudioDeviceUpdate on the GUI thread, 500 ms after the last change of
// a burst. It also moves the media sources' sound off a speaker that was
// disabled and back when that speaker returns.
class CMMNotificationClient : public QObject, public CMMNotificationClientPrivateObserver
{
    Q_OBJECT

public:
    explicit CMMNotificationClient(QObject* parent = nullptr);
    // Ends the registration first: no report reaches a half-destroyed notifier.
    ~CMMNotificationClient() override;

    // Starts the notifications; 0 on success, otherwise the monitor's status.
    int registerNotificationCallback();

signals:
    void signalAudioDeviceUpdate();
    // Raised for each state change, on the notification thread.
    void signalAsyncAudioDeviceUpdate();

private slots:
    void slotAsyncAudioDeviceUpdate();
    void slotTimeout();

private:
    void onDeviceChanged() override;
    void onDeviceStateChanged(const char* deviceId, uint32_t newState) override;
    // GUI thread: the media sources follow the current speaker's state.
    void rebindMediaAudio(const QByteArray& deviceId, uint32_t newState);

    QTimer m_timer;
    std::atomic<int> m_notifications{0};
    std::unique_ptr<CMMNotificationClientPrivate> m_private;
};
