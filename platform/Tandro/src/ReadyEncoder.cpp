/*
 * Keeps one VP8 encoder warmed up through a WarmElement. prepare gives it a recipe and a copy of
 * the first picture. The recipe builds appsrc, queue, encoder and fakesink, with caps for the
 * given size and rate. wants is true when the kept recipe does not match, and take pulls the
 * warmed encoder out and asks it for a key frame.
 */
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

bool ReadyEncoder::wants(int width, int height, int frameRate) const
{
    return !m_warm.keeps(width, height, frameRate);
}

void ReadyEncoder::prepare(const uint8_t* i420, int width, int height, int frameRate)
{
    WarmElement::Recipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.frameRate = frameRate;
    // Copies one packed I420 picture: full-size luma plus two chroma planes rounded up. For
    // example, 1280x720 gives 921600 + 2*640*360 = 1382400 bytes, so the caller's buffer must hold
    // that many.
    recipe.picture.assign(i420, i420 + size_t(width) * size_t(height)
                                    + 2 * size_t((width + 1) / 2) * size_t((height + 1) / 2));
    // The values are captured by value because the recipe runs later, on the warm element's own
    // thread.
    recipe.make = [width, height, frameRate](GstElement*& element, GstElement*& source) {
        source = gst_element_factory_make("appsrc", nullptr);
        element = makeVp8();
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        GstElement* pipeline = WarmElement::chain({source, gst_element_factory_make("queue", nullptr), element, sink});
        if (!pipeline)
            return pipeline;
        // An unsynced, non-async sink lets pictures pass as fast as the encoder takes them, and
        // lets the pipeline reach playing without waiting for a picture.
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                            width, "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION,
                                            frameRate, 1, nullptr);
        g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "caps", caps, nullptr);
        gst_caps_unref(caps);
        return pipeline;
    };
    m_warm.keepReady(std::move(recipe));
}

GstElement* ReadyEncoder::take()
{
    GstElement* encoder = m_warm.take();
    if (!encoder)
        return nullptr;
    // The new connection's receiver needs a key frame to begin with.
    GstPad* src = gst_element_get_static_pad(encoder, "src");
    // Sent into the encoder's own output pad, the upstream event reaches the encoder as if it came
    // from downstream.
    gst_pad_send_event(src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    gst_object_unref(src);
    return encoder;
}
