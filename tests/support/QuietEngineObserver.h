/*
 * Gives each report listed below an empty body. A subclass then only has to override the reports
 * it checks, and the class can be handed to the engine as it stands when no report matters.
 */
#pragma once
// An engine observer that lets every report pass; a test or benchmark
// overrides the reports it reads.

#include <IBroadcastEngine.h>

// Being concrete, it can be used directly as well as subclassed.
class QuietEngineObserver : public IBroadcastEngineObserver {
public:
    void OnLoadSources() override {}
    void OnLogin(int, const char*) override {}
    void OnStartPublish(int, const char*) override {}
    void OnStopPublish(int) override {}
    void OnCreateLiveIdNotify(const char*, const char*) override {}
    void OnGetPitIdResult(const char*, const char*) override {}
    void OnRtmpAllNodeTestFinish(const char*, int, float, int, int, int, int, bool) override {}
    void OnActivateAudioSource(const char*) override {}
    void OnDeactivateAudioSource(const char*) override {}
    void OnReconnectStream() override {}
    void OnReconnectStreamSuccess() override {}
    void OnAudioVolume(const char*, float, float, float) override {}
    void OnCameraFrame(const char*, const Vela::VideoFrame*) override {}
    void OnVideoMixerFrame(const Vela::VideoFrame*) override {}
    void OnStreamTimeout() override {}
};
