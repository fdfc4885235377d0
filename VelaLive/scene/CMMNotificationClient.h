#pragma once

#include <QObject>
#include <QTimer>

class QFileSystemWatcher;

// Relays changes of the system's audio devices: one signalAudioDeviceUpdate
// on the GUI thread, 500 ms after the last change of a burst.
class CMMNotificationClient : public QObject
{
    Q_OBJECT

public:
    explicit CMMNotificationClient(QObject* parent = nullptr);

    // Starts watching the audio devices; 0 on success, -1 when the system
    // offers nothing to watch.
    int registerNotificationCallback();

signals:
    void signalAudioDeviceUpdate();
    // Raised for each change, from whichever thread saw it.
    void signalAsyncAudioDeviceUpdate();

private slots:
    void slotAsyncAudioDeviceUpdate();
    void slotTimeout();

private:
    QTimer m_timer;
    QFileSystemWatcher* m_watcher = nullptr;
    int m_notifications = 0;
};
