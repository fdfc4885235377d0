#include "VideoRenderImpl.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"

namespace {

// The co-host source takes no larger picture; a larger one is refused here,
// before the engine copies any of it.
constexpr int kMaxSide = 4096;

} // namespace

bool VideoRenderImpl::makeFrame(const uint8_t *buffer, int width, int height, int byteSize, Vela::VideoFrame &frame)
{
    frame = Vela::VideoFrame{};
    if (!buffer || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    const qint64 luma = qint64(width) * height;
    const qint64 chromaWidth = (width + 1) / 2;
    const qint64 chroma = chromaWidth * ((height + 1) / 2);
    if (byteSize < luma + 2 * chroma)
        return false;
    frame.data[0] = buffer;
    frame.data[1] = buffer + luma;
    frame.data[2] = buffer + luma + chroma;
    frame.lineSize[0] = width;
    frame.lineSize[1] = int(chromaWidth);
    frame.lineSize[2] = int(chromaWidth);
    frame.byteSize = byteSize;
    frame.width = width;
    frame.height = height;
    frame.format = Vela::VideoFormatI420;
    frame.timestamp = 0;
    return true;
}

void VideoRenderImpl::render(const uint8_t *buffer, int width, int height, int byteSize, int)
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    Vela::VideoFrame frame;
    if (!engine || !makeFrame(buffer, width, height, byteSize, frame))
        return;
    engine->pushVideoFrame(CBroadcastEngine::kCoHostSource, &frame);

    CRoomInfo *room = CRoomInfo::instance();
    if (room->coHostVideoSize() == QSize(width, height))
        return;
    if (room->previewSwapped()) {
        // The stored size stays, so every frame of this size places it again while swapped.
        engine->setSourceTransform(CBroadcastEngine::kCoHostSource, Vela::SourceTransform{0.0, 0.0, 1.0, 1.0, 2, 0});
        return;
    }
    room->setCoHostVideoSize(width, height);
    if (width < height)
        engine->setSourceTransform(CBroadcastEngine::kCoHostSource, Vela::SourceTransform{0.475, 0.6, 0.5, 0.375, 2, 2});
}
