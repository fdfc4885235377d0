/*
 * Per-source audio input device access: create returns one for a source name, and enumeration and
 * the current-device query then answer through callbacks.
 */
#pragma once
// Properties of one audio input source.

#include "VelaEngine2Export.h"

#include <functional>
#include <memory>

class VELAENGINE2_API AudioInputSourceProperty {
public:
    static std::shared_ptr<AudioInputSourceProperty> create(const char* sourceName);

    virtual ~AudioInputSourceProperty() = default;

    virtual void enumDevices(std::function<bool(const char* name, const char* id)> callback) = 0;
    virtual void getCurrentDevice(std::function<void(const char* name, const char* id)> callback) = 0;
};
