/*
 * Wraps each decoded block of co-host sound in an audio frame and pushes it to the engine's
 * co-host source. The block is dropped while no engine exists.
 */
#include "AudioRenderImpl.h"

#include "CBroadcastEngine.h"

void AudioRenderImpl::onAudioData(const void *data, int bitsPerSample, int sampleRate, int channels, int frames)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const Vela::AudioFrame block{data, bitsPerSample, sampleRate, channels, frames};
    engine->pushAudioFrame(CBroadcastEngine::kCoHostSource, &block);
}
