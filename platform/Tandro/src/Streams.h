#pragma once
// The local stream (the microphone switch) and remote peers' streams.

#include "ITandro.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class Core;
typedef struct _GstElement GstElement;

// What both kinds of stream share: the core they report to, and the switch.
class StreamBase : public Tandro::IMediaStream {
public:
    void setEnabled(bool enabled) override;
    void reserved2() override {}
    void reserved3() override {}
    void reserved4() override {}

    bool enabled() const { return m_enabled.load(); }

protected:
    explicit StreamBase(std::weak_ptr<Core> core);
    virtual void switched(bool) {}

    std::weak_ptr<Core> m_core;
    std::atomic<bool> m_enabled{true};
};

class LocalStream : public StreamBase {
public:
    explicit LocalStream(std::weak_ptr<Core> core);

    const char* id() const override { return "local"; }
    void setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface> renderer) override;
    void setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface> renderer) override;

private:
    void switched(bool enabled) override;
};

class RemoteStream : public StreamBase {
public:
    RemoteStream(std::weak_ptr<Core> core, std::string peerId);
    ~RemoteStream() override;

    const char* id() const override { return m_id.c_str(); }
    void setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface> renderer) override;
    void setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface> renderer) override;

    // Hand a decoded picture (packed I420) or sound block to the renderer, if
    // one is set (sound only while enabled). On GStreamer's threads.
    void deliverVideo(const uint8_t* i420, int width, int height, int byteSize);
    void deliverAudio(const void* samples, int sampleRate, int channels, int frames);
    // The volume element in front of the speaker, muted with the stream.
    void setSpeakerVolume(GstElement* volume);

private:
    void switched(bool enabled) override;

    const std::string m_id;
    std::mutex m_mutex;
    std::shared_ptr<Tandro::VideoRenderInterface> m_video;
    std::shared_ptr<Tandro::AudioRenderInterface> m_audio;
    GstElement* m_speakerVolume = nullptr;
};
