#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TandroPicture {

namespace {

const uint8_t kBarU[8] = {128, 16, 166, 54, 202, 90, 240, 128};
const uint8_t kBarV[8] = {128, 146, 16, 34, 222, 240, 110, 128};

} // namespace

void drawTestPicture(uint8_t* i420, int width, int height, uint32_t frameNumber)
{
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    uint8_t* y = i420;
    uint8_t* u = y + size_t(width) * size_t(height);
    uint8_t* v = u + size_t(cw) * size_t(ch);
    for (int x = 0; x < width; ++x) {
        const int bar = int(int64_t(x) * 8 / width);
        y[x] = kBarLuma[bar];
    }
    for (int row = 1; row < height; ++row)
        std::memcpy(y + size_t(row) * size_t(width), y, size_t(width));
    for (int x = 0; x < cw; ++x) {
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
    const int left = int((uint64_t(frameNumber) * 8) % uint64_t(span));
    const int top = std::max(1, height / 4 - side / 2);
    for (int row = top; row < std::min(height / 2, top + side); ++row)
        std::memset(y + size_t(row) * size_t(width) + size_t(left), 250, size_t(std::min(side, width - left)));
    const uint8_t number[4] = {uint8_t(frameNumber >> 24), uint8_t(frameNumber >> 16), uint8_t(frameNumber >> 8),
                               uint8_t(frameNumber)};
    std::memcpy(y, number, size_t(std::min(width, 4)));
}

void nv12ToI420(const uint8_t* nv12, int width, int height, uint8_t* i420)
{
    const size_t lumaBytes = size_t(width) * size_t(height);
    std::memcpy(i420, nv12, lumaBytes);
    const size_t chromaBytes = lumaBytes / 4;
    const uint8_t* uv = nv12 + lumaBytes;
    uint8_t* u = i420 + lumaBytes;
    uint8_t* v = u + chromaBytes;
    for (size_t i = 0; i < chromaBytes; ++i) {
        u[i] = uv[2 * i];
        v[i] = uv[2 * i + 1];
    }
}

void tone(int16_t* samples, int frames, uint64_t& index)
{
    const double step = 2.0 * M_PI * 440.0 / kToneRate;
    for (int i = 0; i < frames; ++i, ++index)
        samples[i] = int16_t(std::lround(8000.0 * std::sin(step * double(index % kToneRate))));
}

} // namespace TandroPicture
