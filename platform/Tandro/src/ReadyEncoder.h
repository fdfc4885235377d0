#pragma once
// A VP8 encoder set up ahead of the next connection. Setting one up fills its
// frame buffers (about a second for 1280x720 on a busy machine); done once a
// connection starts, that second would stand between the answer and the
// first picture. The instance keeps one ready for the pictures it sends and
// hands it to the next connection that sends VP8.

#include "WarmElement.h"

#include <gst/gst.h>

#include <cstdint>
#include <mutex>

class ReadyEncoder {
public:
    // A VP8 encoder with this library's settings (not added to any bin).
    static GstElement* makeVp8();

    // Whether none is ready or being set up for pictures of this size and rate.
    bool wants(int width, int height, int frameRate);
    // Sets one up for such pictures with this one (packed I420), in place of
    // any other.
    void prepare(const uint8_t* i420, int width, int height, int frameRate);
    // The encoder once set up, with its next picture a key frame; null when
    // none is ready. Its state stays locked at playing: the taker adds it to
    // its pipeline and unlocks it before that pipeline stops.
    GstElement* take();

private:
    std::mutex m_mutex;
    WarmElement m_warm;
    int m_width = 0;
    int m_height = 0;
    int m_rate = 0;
};
