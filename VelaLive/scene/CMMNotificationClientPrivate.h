#pragma once

#include "AudioEndpointMonitor.h"

class CMMNotificationClientPrivateObserver;

// Registers with the system's audio-endpoint notifications and relays state
// changes to its observer; added devices are ignored.
class CMMNotificationClientPrivate final : public AudioEndpointObserver
{
public:
    explicit CMMNotificationClientPrivate(CMMNotificationClientPrivateObserver* observer);
    ~CMMNotificationClientPrivate();

    // 0 on success, otherwise the monitor's error status.
    int registerNotificationCallback();
    // Returns once no report is in delivery any more; none follows.
    void unregisterNotificationCallback();

private:
    void onEndpointStateChanged(const char* deviceId, uint32_t newState) override;
    void onEndpointAdded(const char* deviceId) override;

    CMMNotificationClientPrivateObserver* m_observer;
    AudioEndpointMonitor m_monitor;
};
