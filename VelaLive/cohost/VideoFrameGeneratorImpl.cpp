/*
 * Keeps a packed copy of the newest NV12 picture from the engine's mixer for the media-chat
 * library to pull. The mixer thread writes through slotVideoMixerCallback, which is connected
 * directly at construction; the library reads through copyFrame and the size getters. One mutex
 * guards the shared frame, so a reader sees either the whole previous copy or the whole new one.
 */
#include "VideoFrameGeneratorImpl.h"

#include "CBroadcastEngine.h"

#include <cstring>

namespace {

// Sides of an NV12 frame the copy can take: positive, even, and small
// enough that the byte size fits an int.
bool acceptedSides(int width, int height)
{
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0 && width <= 16384 && height <= 16384;
}

} // namespace

VideoFrameGeneratorImpl::VideoFrameGeneratorImpl()
{
    // Direct, so the copy is made on the mixer thread while the frame pointer is still valid; a
    // queued call would read it after the engine moved on.
    connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalVideoMixerCallback, this,
            &VideoFrameGeneratorImpl::slotVideoMixerCallback, Qt::DirectConnection);
}

VideoFrameGeneratorImpl::~VideoFrameGeneratorImpl()
{
    disconnect(CBroadcastEngine::instance(), nullptr, this, nullptr);
    // Lets a copy the mixer thread is making end before the buffer goes.
    std::lock_guard<std::mutex> lock(m_mutex);
}

void VideoFrameGeneratorImpl::slotVideoMixerCallback(const Vela::VideoFrame *frame)
{
    if (!frame || frame->format != Vela::VideoFormatNV12 || !acceptedSides(frame->width, frame->height))
        return;
    const int w = frame->width;
    const int h = frame->height;
    if (!frame->data[0] || !frame->data[1] || frame->lineSize[0] < w || frame->lineSize[1] < w)
        return;
    // The luma plane plus an interleaved chroma plane of half the rows: 1280x720 gives 921600 +
    // 460800 = 1382400 bytes.
    const int size = w * h * 3 / 2;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The buffer is reallocated only when the byte size changes, so a steady picture size reuses
    // one allocation.
    if (!m_frame.buffer || m_frame.byteSize != size) {
        m_frame.buffer.reset(new uint8_t[size_t(size)]);
        m_frame.byteSize = size;
    }
    m_frame.width = w;
    m_frame.height = h;
    uint8_t *out = m_frame.buffer.get();
    // Rows are copied one at a time so any padding beyond w bytes per source line is dropped and
    // the output is tightly packed.
    for (int row = 0; row < h; ++row, out += w)
        std::memcpy(out, frame->data[0] + size_t(row) * size_t(frame->lineSize[0]), size_t(w));
    for (int row = 0; row < h / 2; ++row, out += w)
        std::memcpy(out, frame->data[1] + size_t(row) * size_t(frame->lineSize[1]), size_t(w));
}

int VideoFrameGeneratorImpl::copyFrame(uint8_t *destination, int capacity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Zero means nothing was copied: no frame has arrived yet, the destination is null, or the
    // capacity is below the frame's size.
    if (!destination || !m_frame.buffer || m_frame.byteSize > capacity)
        return 0;
    std::memcpy(destination, m_frame.buffer.get(), size_t(m_frame.byteSize));
    return m_frame.byteSize;
}

int VideoFrameGeneratorImpl::frameSize()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frame.byteSize;
}

int VideoFrameGeneratorImpl::height()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frame.height;
}

int VideoFrameGeneratorImpl::width()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frame.width;
}

int VideoFrameGeneratorImpl::frameRate()
{
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    return engine ? engine->getFrameRate() : 0;
}

int VideoFrameGeneratorImpl::reservedValue()
{
    return 0;
}
