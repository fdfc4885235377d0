#pragma once

#include <ITandro.h>
#include <VelaTypes.h>

// Pushes a co-host's pictures into the engine's co-host source "mevoz" and
// places the source when the picture's size changes. Called on the
// media-chat library's threads.
class VideoRenderImpl : public Tandro::VideoRenderInterface
{
public:
    void render(const uint8_t *buffer, int width, int height, int byteSize, int reserved) override;

    // The engine's frame over a packed I420 buffer: chroma planes of
    // (w+1)/2 x (h+1)/2. False when the buffer cannot hold the picture.
    static bool makeFrame(const uint8_t *buffer, int width, int height, int byteSize, Vela::VideoFrame &frame);
};
