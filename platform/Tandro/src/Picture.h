#pragma once
// What the library sends when the program gives it nothing: a test picture
// and a tone; and the conversion of the program's NV12 frames.

#include <cstdint>

namespace TandroPicture {

constexpr int kToneRate = 48000;
constexpr int kToneBlockFrames = kToneRate / 100;

// Luma of the eight colour bars, left to right.
constexpr uint8_t kBarLuma[8] = {235, 210, 170, 145, 106, 81, 41, 16};

// Packed I420 of width x height: eight vertical colour bars, a light block
// moving along with the frame number in the upper half, and the frame
// number big-endian in the first four luma bytes of the first row.
void drawTestPicture(uint8_t* i420, int width, int height, uint32_t frameNumber);

// NV12 (luma, then interleaved chroma) of even sides into packed I420.
void nv12ToI420(const uint8_t* nv12, int width, int height, uint8_t* i420);

// One block of a 440 Hz sine at kToneRate, mono; index counts on.
void tone(int16_t* samples, int frames, uint64_t& index);

} // namespace TandroPicture
