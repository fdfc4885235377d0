#include "ReadyEncoder.h"

#include <gst/video/video.h>

GstElement* ReadyEncoder::makeVp8()
{
    GstElement* encoder = gst_element_factory_make("vp8enc", nullptr);
    if (!encoder)
        return nullptr;
    // One thread: the encoder's threads wait for each other's rows by
    // spinning, which on a busy machine burns the time the waited-for thread
    // needs; one thread keeps up with 1280x720 at 30 per second.
    g_object_set(encoder, "deadline", gint64(1), "cpu-used", 16, "lag-in-frames", 0, "keyframe-max-dist", 60,
                 "end-usage", 1 /* cbr */, "target-bitrate", 2000000, "error-resilient", 1, "threads", 1, nullptr);
    return encoder;
}

bool ReadyEncoder::wants(int width, int height, int frameRate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_warm.isSet() || width != m_width || height != m_height || frameRate != m_rate;
}

void ReadyEncoder::prepare(const uint8_t* i420, int width, int height, int frameRate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warm.release();
    m_width = m_height = m_rate = 0;
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* encoder = makeVp8();
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    GstElement* pipeline = WarmElement::chain({source, gst_element_factory_make("queue", nullptr), encoder, sink});
    if (!pipeline)
        return;
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, frameRate, 1,
                                        nullptr);
    g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "caps", caps, nullptr);
    gst_caps_unref(caps);
    if (!m_warm.start(pipeline, encoder))
        return;
    m_width = width;
    m_height = height;
    m_rate = frameRate;
    WarmElement::pushFirstPicture(source, i420, width, height, frameRate);
}

GstElement* ReadyEncoder::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    GstElement* encoder = m_warm.take();
    if (!encoder)
        return nullptr;
    m_width = m_height = m_rate = 0;
    // The new connection's receiver needs a key frame to begin with.
    GstPad* src = gst_element_get_static_pad(encoder, "src");
    gst_pad_send_event(src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    gst_object_unref(src);
    return encoder;
}
