#pragma once
// A handle on the engine's encoder parameters: every setter takes effect in
// the engine at once, so callers drop the handle right after use.

#include "VelaEngine2Export.h"

#include <cstdint>
#include <memory>

class VELAENGINE2_API VideoEncodeParam {
public:
    struct QPConstantParam {
        uint8_t qp;
        uint8_t minQp;
        uint8_t maxQp;
    };

    static std::shared_ptr<VideoEncodeParam> create();

    virtual ~VideoEncodeParam() = default;

    virtual void setEncodeMode(int mode) = 0;
    virtual void setKeyframeInterval(int seconds) = 0;
    virtual void setVideoBitrate(int kbps) = 0;
    virtual void setQPConstantParam(std::shared_ptr<QPConstantParam> param) = 0;
    virtual void setRateControl(int mode) = 0;
    virtual void setPreset(const char* preset) = 0;
    virtual void setQuality(int quality) = 0;
};
