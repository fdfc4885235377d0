/*
 * An abstract interface to one named camera source. The static factory returns a shared handle.
 * Through it callers list and pick the video and audio devices, choose whether the audio device
 * and resolution are custom or default, list and set resolutions, and pass a native window handle
 * to showDeviceConfig. Device lists and the current device are reported through callbacks that
 * receive a name and an id, never as returned containers.
 */
#pragma once
// Properties of one camera source. Creating the object creates the camera
// source when it is missing; setters write straight through to the engine.

#include "VelaEngine2Export.h"

#include <cstdint>
#include <functional>
#include <memory>

class VELAENGINE2_API VideoSourceProperty {
public:
    using DeviceCallback = std::function<bool(const char* name, const char* id)>;
    using CurrentCallback = std::function<void(const char* name, const char* id)>;

    // The name selects the source; createIfMissing decides whether a missing camera source is
    // made.
    static std::shared_ptr<VideoSourceProperty> create(const char* name, bool createIfMissing);

    virtual ~VideoSourceProperty() = default;

    virtual void enumDevices(DeviceCallback callback) = 0;
    virtual void setDevice(const char* id, bool activate) = 0;
    virtual void getCurrentDevice(CurrentCallback callback) = 0;
    virtual void enumAudioDevices(DeviceCallback callback) = 0;
    virtual void setAudioDevice(const char* id) = 0;
    virtual void getCurrentAudioDevice(CurrentCallback callback) = 0;
    virtual void setAudioOutputMode(int mode) = 0;
    virtual int getAudioOutputMode() = 0;
    virtual void setCustomAudioDevice(bool custom) = 0;
    virtual bool isCustomAudioDevice() = 0;
    virtual void showDeviceConfig(uint64_t windowHandle) = 0;
    virtual void setCustomResolution(bool custom) = 0;
    virtual bool isCustomResolution() = 0;
    // Each resolution is handed to the callback as a string, the same form setResolution takes and
    // getResolution returns.
    virtual void enumResolutions(std::function<bool(const char* resolution)> callback) = 0;
    virtual void setResolution(const char* resolution) = 0;
    virtual const char* getResolution() = 0;
};
