/*
 * Carries the switch and the renderers of the local and remote streams. setEnabled stores the flag
 * and calls the switched hook. For the local stream the hook turns the microphone on or off; for a
 * remote one it mutes the speaker's volume element. Decoded remote media goes through deliverVideo
 * and deliverAudio to whichever renderer is set.
 */
#include "Streams.h"

#include "Core.h"

#include <gst/gst.h>

StreamBase::StreamBase(std::weak_ptr<Core> core)
    : m_core(std::move(core))
{
}

void StreamBase::setEnabled(bool enabled)
{
    m_enabled = enabled;
    switched(enabled);
}

LocalStream::LocalStream(std::weak_ptr<Core> core)
    : StreamBase(std::move(core))
{
}

// The local stream renders nothing.
void LocalStream::setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface>) {}

void LocalStream::setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface>) {}

void LocalStream::switched(bool enabled)
{
    // Does nothing once the core is gone.
    if (auto core = m_core.lock())
        core->setMicrophoneOn(enabled);
}

RemoteStream::RemoteStream(std::weak_ptr<Core> core, std::string peerId)
    : StreamBase(std::move(core))
    , m_id(std::move(peerId))
{
}

RemoteStream::~RemoteStream()
{
    if (m_speakerVolume)
        gst_object_unref(m_speakerVolume);
}

void RemoteStream::setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface> renderer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_video = std::move(renderer);
}

void RemoteStream::setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface> renderer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audio = std::move(renderer);
}

void RemoteStream::setSpeakerVolume(GstElement* volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_speakerVolume)
        gst_object_unref(m_speakerVolume);
    // Holds its own reference, released on replacement or in the destructor, and starts out muted
    // to match the current switch.
    m_speakerVolume = GST_ELEMENT(gst_object_ref(volume));
    g_object_set(m_speakerVolume, "mute", !m_enabled.load(), nullptr);
}

void RemoteStream::switched(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_speakerVolume)
        g_object_set(m_speakerVolume, "mute", !enabled, nullptr);
}

void RemoteStream::deliverVideo(const uint8_t* i420, int width, int height, int byteSize)
{
    std::shared_ptr<Tandro::VideoRenderInterface> video;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The renderer is copied under the lock and called outside it, so one swapped meanwhile
        // stays alive until this call returns, and setVideoRender never waits on a render.
        video = m_video;
    }
    if (!video)
        return;
    video->render(i420, width, height, byteSize, 0);
}

void RemoteStream::deliverAudio(const void* samples, int sampleRate, int channels, int frames)
{
    std::shared_ptr<Tandro::AudioRenderInterface> audio;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        audio = m_audio;
    }
    if (!audio || !m_enabled)
        return;
    audio->onAudioData(samples, 16, sampleRate, channels, frames);
}
