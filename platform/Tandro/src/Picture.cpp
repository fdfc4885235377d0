/*
 * Draws and checks the synthetic test picture and moves pictures between three layouts: packed
 * I420, NV12, and planes with row strides. drawTestPicture paints colour bars, a moving light
 * block and a 16-bit frame counter in the luma row; readFrameNumber reads that counter back after
 * a lossy codec. packedToPlanes and planesToPacked share copyRows, and toBuffer uses
 * packedToPlanes to fill a GStreamer buffer. Chroma sides round up, so odd sizes keep their last
 * column and row.
 */
#include "Picture.h"

#include <gst/video/video.h>

#include <algorithm>
#include <cstring>

namespace TandroPicture {

namespace {

// Chroma of the eight bars, in the same left-to-right order as kBarLuma.
const uint8_t kBarU[8] = {128, 16, 166, 54, 202, 90, 240, 128};
const uint8_t kBarV[8] = {128, 146, 16, 34, 222, 240, 110, 128};
constexpr int kCounterBits = 16;

} // namespace

// Width divided among the 16 cells plus 8 spare, at least 1. For example, 640 gives 26, so the
// counter takes 416 pixels.
int counterSide(int width)
{
    return std::max(1, width / (kCounterBits + 8));
}

void drawTestPicture(uint8_t* i420, int width, int height, uint32_t frameNumber)
{
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    uint8_t* y = i420;
    uint8_t* u = y + size_t(width) * size_t(height);
    uint8_t* v = u + size_t(cw) * size_t(ch);
    for (int x = 0; x < width; ++x) {
        // The 64-bit product keeps x * 8 from overflowing on wide pictures. For example, width 640
        // puts x = 639 in bar 7.
        const int bar = int(int64_t(x) * 8 / width);
        y[x] = kBarLuma[bar];
    }
    // Every row matches the first, so only row 0 is computed.
    for (int row = 1; row < height; ++row)
        std::memcpy(y + size_t(row) * size_t(width), y, size_t(width));
    for (int x = 0; x < cw; ++x) {
        // Each chroma sample covers two luma columns, so its bar comes from 2 * x; the clamp keeps
        // the index within the table.
        const int bar = int(int64_t(2 * x) * 8 / width);
        u[x] = kBarU[std::min(bar, 7)];
        v[x] = kBarV[std::min(bar, 7)];
    }
    for (int row = 1; row < ch; ++row) {
        std::memcpy(u + size_t(row) * size_t(cw), u, size_t(cw));
        std::memcpy(v + size_t(row) * size_t(cw), v, size_t(cw));
    }
    // The block stays within the upper half, so the lower half shows the bars alone.
    const int side = std::max(1, std::min(width, height) / 8);
    const int span = std::max(1, width - side);
    // The block moves 8 pixels per frame and wraps within span. For example, 640x480 gives side 60
    // and span 580, so frame 100 puts it at 800 % 580 = 220.
    const int left = int((uint64_t(frameNumber) * 8) % uint64_t(span));
    const int counter = counterSide(width);
    // The block starts below the counter row. For 640x480 that is max(27, 120 - 30) = 90; only
    // luma is written, so the block keeps the bar's chroma.
    const int top = std::max(counter + 1, height / 4 - side / 2);
    for (int row = top; row < std::min(height / 2, top + side); ++row)
        std::memset(y + size_t(row) * size_t(width) + size_t(left), 250, size_t(std::min(side, width - left)));
    // Cells that would run past the right edge are not drawn.
    for (int bit = 0; bit < kCounterBits && (bit + 1) * counter <= width; ++bit) {
        const uint8_t luma = (frameNumber >> (kCounterBits - 1 - bit)) & 1 ? 235 : 16;
        for (int row = 0; row < std::min(counter, height); ++row)
            std::memset(y + size_t(row) * size_t(width) + size_t(bit * counter), luma, size_t(counter));
    }
}

// Samples the centre of each counter cell. The 128 threshold sits between the drawn levels 16 and
// 235, so codec noise rarely flips a bit. Cells beyond the width read as 0, and the result holds
// at most 16 bits.
uint32_t readFrameNumber(const uint8_t* i420, int width, int height)
{
    const int counter = counterSide(width);
    uint32_t number = 0;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        const int x = bit * counter + counter / 2;
        const int row = std::min(counter / 2, height - 1);
        number = (number << 1) | (x < width && i420[size_t(row) * size_t(width) + size_t(x)] > 128 ? 1 : 0);
    }
    return number;
}

void nv12ToI420(const uint8_t* nv12, int width, int height, uint8_t* i420)
{
    // The chroma size of a quarter of the luma holds for even sides only, as NV12 input is
    // required to have.
    const size_t lumaBytes = size_t(width) * size_t(height);
    std::memcpy(i420, nv12, lumaBytes);
    const size_t chromaBytes = lumaBytes / 4;
    const uint8_t* uv = nv12 + lumaBytes;
    uint8_t* u = i420 + lumaBytes;
    uint8_t* v = u + chromaBytes;
    for (size_t i = 0; i < chromaBytes; ++i) {
        // NV12 interleaves chroma with U at even bytes and V at odd bytes.
        u[i] = uv[2 * i];
        v[i] = uv[2 * i + 1];
    }
}

namespace {

// Templated so the same loop copies from const or writable pointers. Only `bytes` per row are
// copied, so padding beyond it in a wider stride is left untouched.
template <typename From, typename To>
void copyRows(From from, int fromStride, To to, int toStride, int bytes, int rows)
{
    for (int row = 0; row < rows; ++row)
        std::memcpy(to + size_t(row) * size_t(toStride), from + size_t(row) * size_t(fromStride), size_t(bytes));
}

} // namespace

void packedToPlanes(const uint8_t* i420, int width, int height, uint8_t* const planes[3], const int strides[3])
{
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    copyRows(i420, width, planes[0], strides[0], width, height);
    const uint8_t* u = i420 + size_t(width) * size_t(height);
    copyRows(u, cw, planes[1], strides[1], cw, ch);
    copyRows(u + size_t(cw) * size_t(ch), cw, planes[2], strides[2], cw, ch);
}

void planesToPacked(const uint8_t* const planes[3], const int strides[3], int width, int height, uint8_t* i420)
{
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    copyRows(planes[0], strides[0], i420, width, width, height);
    uint8_t* u = i420 + size_t(width) * size_t(height);
    copyRows(planes[1], strides[1], u, cw, cw, ch);
    copyRows(planes[2], strides[2], u + size_t(cw) * size_t(ch), cw, cw, ch);
}


GstBuffer* toBuffer(const uint8_t* i420, int width, int height)
{
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, guint(width), guint(height));
    // The GstVideoInfo size includes GStreamer's own plane alignment, so the planes are copied row
    // by row rather than in one block. The caller owns the returned buffer.
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&info), nullptr);
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE)) {
        gst_buffer_unref(buffer);
        return nullptr;
    }
    uint8_t* planes[3] = {static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                          static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1)),
                          static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 2))};
    const int strides[3] = {GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 1),
                            GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 2)};
    packedToPlanes(i420, width, height, planes, strides);
    gst_video_frame_unmap(&frame);
    return buffer;
}

} // namespace TandroPicture
