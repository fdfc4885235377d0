#pragma once
// What the library sends when the program gives it no pictures or no
// microphone: a test picture and a tone; the conversion of the program's NV12
// frames; and the copies between packed I420 and planes with row strides.

#include <gst/gst.h>

#include <cstdint>

namespace TandroPicture {

constexpr int kToneRate = 48000;

// Luma of the eight colour bars, left to right.
constexpr uint8_t kBarLuma[8] = {235, 210, 170, 145, 106, 81, 41, 16};

// Packed I420 of width x height: eight vertical colour bars, a light block
// moving along with the frame number in the upper half, and the frame
// number's 16 low bits as a row of light (1) and dark (0) cells along the top,
// most significant first, each cell counterSide() wide and high.
void drawTestPicture(uint8_t* i420, int width, int height, uint32_t frameNumber);
int counterSide(int width);
// The counter read back from a picture that went through a lossy codec.
uint32_t readFrameNumber(const uint8_t* i420, int width, int height);

// NV12 (luma, then interleaved chroma) of even sides into packed I420.
void nv12ToI420(const uint8_t* nv12, int width, int height, uint8_t* i420);

// Packed I420 of width x height into three planes with the given row strides,
// and back.
void packedToPlanes(const uint8_t* i420, int width, int height, uint8_t* const planes[3], const int strides[3]);
// A new buffer holding that packed I420 picture in GStreamer's layout; null
// when it cannot be mapped.
GstBuffer* toBuffer(const uint8_t* i420, int width, int height);
void planesToPacked(const uint8_t* const planes[3], const int strides[3], int width, int height, uint8_t* i420);

} // namespace TandroPicture
