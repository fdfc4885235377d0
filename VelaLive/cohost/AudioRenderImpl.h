#pragma once

#include <ITandro.h>

// Forwards a co-host's sound to the engine's co-host source "mevoz". Called
// on the media-chat library's threads.
class AudioRenderImpl : public Tandro::AudioRenderInterface
{
public:
    void onAudioData(const void *data, int bitsPerSample, int sampleRate, int channels, int frames) override;
};
