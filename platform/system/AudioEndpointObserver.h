#pragma once

#include <cstdint>

// Receives the reports of an AudioEndpointMonitor. Every call comes on the
// monitor's own thread; the device id is UTF-8 text, valid during the call.
class AudioEndpointObserver
{
public:
    // An endpoint's state changed; the state is passed through as reported
    // (1 active, 2 disabled, other values as they come).
    virtual void onEndpointStateChanged(const char *deviceId, uint32_t newState) = 0;
    // A new endpoint appeared.
    virtual void onEndpointAdded(const char *deviceId) = 0;

protected:
    ~AudioEndpointObserver() = default;
};
