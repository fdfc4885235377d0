#pragma once
// A VP8 decoder set up ahead of the next connection. A decoder fills its frame
// buffers at its first key frame, a few hundred milliseconds on a busy machine
// where fresh memory is slow to touch; done when a connection's first packet
// arrives, that time would stand between the connection and the first picture
// shown. The instance keeps one that has decoded a key frame of the size
// pictures last came in (their size is set by the sender, not told ahead) and
// hands it to the next connection that receives VP8.

#include "WarmElement.h"

#include <gst/gst.h>

#include <mutex>

class ReadyDecoder {
public:
    // Pictures came in at this size: the next decoder gets ready for it.
    void noteSize(int width, int height);
    // Whether none is kept ready for the size pictures come in.
    bool wants();
    // Keeps one ready for that size, in place of any other; returns at once.
    void prepare();
    // The decoder once it has decoded its key frame; null when none is ready.
    // Its state stays locked at playing: the taker adds it to its pipeline and
    // unlocks it before that pipeline stops.
    GstElement* take();

private:
    std::mutex m_mutex;
    // The size pictures come in at.
    int m_wantWidth = 640;
    int m_wantHeight = 480;
    WarmElement m_warm;
};
