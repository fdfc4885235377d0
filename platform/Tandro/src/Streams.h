#pragma once
// The local stream (the microphone switch) and remote peers' streams.

#include "ITandro.h"
#include "Wire.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class Core;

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

    std::weak_ptr<Core> m_core;
    std::atomic<bool> m_enabled{true};
};

class LocalStream : public StreamBase {
public:
    explicit LocalStream(std::weak_ptr<Core> core);

    const char* id() const override { return "local"; }
    void setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface> renderer) override;
    void setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface> renderer) override;
};

class RemoteStream : public StreamBase {
public:
    RemoteStream(std::weak_ptr<Core> core, std::string peerId);

    const char* id() const override { return m_id.c_str(); }
    void setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface> renderer) override;
    void setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface> renderer) override;

    // Hands a received picture or sound block to the renderer, if one is set
    // (sound only while enabled). On the media thread.
    void deliver(const TandroWire::Frame& frame);

private:
    const std::string m_id;
    std::mutex m_mutex;
    std::shared_ptr<Tandro::VideoRenderInterface> m_video;
    std::shared_ptr<Tandro::AudioRenderInterface> m_audio;
};
