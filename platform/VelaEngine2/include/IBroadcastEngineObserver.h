/*
 * Receives the engine's asynchronous reports: outcomes of login, publishing and live id requests,
 * node test figures, audio source changes and levels, reconnects, time-outs and frames. Only the
 * two bitrate callbacks have bodies, which ignore their values. The protected destructor keeps the
 * engine from deleting an observer through this interface.
 */
#pragma once
// Reports of the engine. They arrive on the engine's own threads, after the
// call that caused them has returned. Texts and frames are valid only during
// the callback.

#include "VelaTypes.h"

class IBroadcastEngineObserver {
public:
    virtual void OnLoadSources() = 0;
    virtual void OnLogin(int result, const char* text) = 0;
    virtual void OnStartPublish(int result, const char* text) = 0;
    virtual void OnStopPublish(int code) = 0;
    virtual void OnCreateLiveIdNotify(const char* liveId, const char* text) = 0;
    virtual void OnGetPitIdResult(const char* liveId, const char* text) = 0;
    virtual void OnRtmpAllNodeTestFinish(const char* nodeIP, int rtmpConnectTime, float bandwidth,
                                         int lost, int mark, int cacheCount, int notRecommend,
                                         bool isMaster) = 0;
    // Test control can raise this for any name, even one with no such source, so the name must not
    // be assumed to exist.
    virtual void OnActivateAudioSource(const char* name) = 0;
    virtual void OnDeactivateAudioSource(const char* name) = 0;
    virtual void OnReconnectStream() = 0;
    virtual void OnReconnectStreamSuccess() = 0;
    // Levels can arrive above 1, negative or NaN, since test control may raise any value.
    virtual void OnAudioVolume(const char* name, float magnitude, float peak, float peakHold) = 0;
    virtual void OnCameraFrame(const char* deviceName, const Vela::VideoFrame* frame) = 0;
    virtual void OnVideoMixerFrame(const Vela::VideoFrame* frame) = 0;
    virtual void OnThroughputAdaptation(float predicted, int band_width, int bit_rate)
    {
        (void)predicted;
        (void)band_width;
        (void)bit_rate;
    }
    virtual void OnImmediateBitrate(int bitrate) { (void)bitrate; }
    virtual void OnStreamTimeout() = 0;

protected:
    virtual ~IBroadcastEngineObserver() = default;
};
