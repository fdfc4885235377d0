#include "Streams.h"

#include "Core.h"

StreamBase::StreamBase(std::weak_ptr<Core> core)
    : m_core(std::move(core))
{
}

void StreamBase::setEnabled(bool enabled)
{
    if (auto core = m_core.lock())
        core->record("stream.setEnabled", {id(), enabled ? "true" : "false"});
    m_enabled = enabled;
}

LocalStream::LocalStream(std::weak_ptr<Core> core)
    : StreamBase(std::move(core))
{
}

void LocalStream::setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface>)
{
    if (auto core = m_core.lock())
        core->record("stream.setVideoRender", {id()});
}

void LocalStream::setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface>)
{
    if (auto core = m_core.lock())
        core->record("stream.setAudioRender", {id()});
}

RemoteStream::RemoteStream(std::weak_ptr<Core> core, std::string peerId)
    : StreamBase(std::move(core))
    , m_id(std::move(peerId))
{
}

void RemoteStream::setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface> renderer)
{
    if (auto core = m_core.lock()) {
        core->record("stream.setVideoRender", {m_id});
        core->noteRenderers(m_id, renderer != nullptr, std::nullopt);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_video = std::move(renderer);
}

void RemoteStream::setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface> renderer)
{
    if (auto core = m_core.lock()) {
        core->record("stream.setAudioRender", {m_id});
        core->noteRenderers(m_id, std::nullopt, renderer != nullptr);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audio = std::move(renderer);
}

void RemoteStream::deliver(const TandroWire::Frame& frame)
{
    std::shared_ptr<Tandro::VideoRenderInterface> video;
    std::shared_ptr<Tandro::AudioRenderInterface> audio;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        video = m_video;
        audio = m_audio;
    }
    auto core = m_core.lock();
    if (frame.type == TandroWire::Video && video) {
        video->render(frame.payload.data(), frame.width, frame.height, int(frame.payload.size()), 0);
        if (core)
            core->noteVideo(m_id, frame.width, frame.height, int(frame.payload.size()));
    } else if (frame.type == TandroWire::Audio && audio && m_enabled) {
        audio->onAudioData(frame.payload.data(), 16, frame.sampleRate, frame.channels, frame.frames);
        if (core)
            core->noteAudio(m_id);
    }
}
