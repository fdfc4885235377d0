#pragma once

#include <cstdint>

// What the endpoint notifications tell their owner, on the notification thread.
class CMMNotificationClientPrivateObserver
{
public:
    // Any endpoint changed its state.
    virtual void onDeviceChanged() = 0;
    // The endpoint deviceId (UTF-8, valid during the call) is now in newState.
    virtual void onDeviceStateChanged(const char* deviceId, uint32_t newState) = 0;

protected:
    ~CMMNotificationClientPrivateObserver() = default;
};
