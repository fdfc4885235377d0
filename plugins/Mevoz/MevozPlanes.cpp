/*
 * Size arithmetic and copying for three-plane I420 pictures: limits on the sides, the packed size
 * of each plane, a check that an incoming plane exists with wide enough rows, and a copy that
 * packs padded rows.
 */
#include "MevozPlanes.h"

#include <cstring>

namespace MevozPlanes {

bool sizeAllowed(uint32_t width, uint32_t height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

PlaneSize i420PlaneSize(int plane, uint32_t width, uint32_t height)
{
    PlaneSize size;
    if (plane == 0) {
        size.lineSize = width;
        size.rows = height;
    } else {
        // Example: width 641 gives (641 + 1) / 2 = 321 chroma bytes per row.
        size.lineSize = (size_t(width) + 1) / 2;
        size.rows = (size_t(height) + 1) / 2;
    }
    return size;
}

bool planeReadable(const uint8_t *data, uint32_t lineSize, const PlaneSize &size)
{
    return data != nullptr && lineSize >= size.lineSize;
}

void copyPlane(uint8_t *dst, const uint8_t *src, size_t srcLineSize, const PlaneSize &size)
{
    // Equal strides mean the source is already packed, so one block copy does it.
    if (srcLineSize == size.lineSize) {
        std::memcpy(dst, src, size.bytes());
        return;
    }
    for (size_t row = 0; row < size.rows; ++row)
        std::memcpy(dst + row * size.lineSize, src + row * srcLineSize, size.lineSize);
}

} // namespace MevozPlanes
