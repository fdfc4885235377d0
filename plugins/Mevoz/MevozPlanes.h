#pragma once

#include <cstddef>
#include <cstdint>

// Size checks and plane copies of the co-host picture. Kept free of libobs so
// they can be tested on their own.
namespace MevozPlanes {

// What a co-host sends; a larger side would make every size change
// allocate and clear hundreds of megabytes.
constexpr uint32_t kMaxSide = 4096;
constexpr int kPlaneCount = 3;

// One packed plane: lineSize bytes per row, rows rows.
struct PlaneSize {
    size_t lineSize = 0;
    size_t rows = 0;
    size_t bytes() const { return lineSize * rows; }
};

// Both sides in 1..kMaxSide.
bool sizeAllowed(uint32_t width, uint32_t height);

// Packed size of I420 plane 0 (Y), 1 (U) or 2 (V); chroma planes round odd
// sides up so the last column and row keep their colour.
PlaneSize i420PlaneSize(int plane, uint32_t width, uint32_t height);

// An incoming plane can be read when it exists and each of its rows holds at
// least one packed row.
bool planeReadable(const uint8_t *data, uint32_t lineSize, const PlaneSize &size);

// Copies size.rows rows of size.lineSize bytes from rows srcLineSize apart
// into a packed plane.
void copyPlane(uint8_t *dst, const uint8_t *src, size_t srcLineSize, const PlaneSize &size);

} // namespace MevozPlanes
