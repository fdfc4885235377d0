#pragma once
// A VP8 encoder set up ahead of the next connection. Setting one up fills its
// frame buffers (about a second for 1280x720 on a busy machine); done once a
// connection starts, that second would stand between the answer and the
// first picture. The instance keeps one ready for the pictures it sends and
// hands it to the next connection that sends VP8.

#include "WarmElement.h"

#include <gst/gst.h>

#include <cstdint>

class ReadyEncoder {
public:
    // A VP8 encoder with this library's settings (not added to any bin).
    static GstElement* makeVp8();

    // Whether none is kept ready for pictures of this size and rate.
    bool wants(int width, int height, int frameRate) const;
    // Keeps one ready for such pictures, set up with this one (packed I420),
    // in place of any other; returns at once.
    void prepare(const uint8_t* i420, int width, int height, int frameRate);
    // The encoder once set up, with its next picture a key frame; null when
    // none is ready. Its state stays locked at playing: the taker adds it to
    // its pipeline and unlocks it before that pipeline stops.
    GstElement* take();

private:
    WarmElement m_warm;
};
