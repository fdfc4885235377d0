#include "ReadyEncoder.h"

#include "Picture.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <algorithm>

ReadyEncoder::~ReadyEncoder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    release();
}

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
    return !m_pipeline || width != m_width || height != m_height || frameRate != m_rate;
}

void ReadyEncoder::release()
{
    if (!m_pipeline)
        return;
    // Joins the streaming thread, so no set-up of this one reports later.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_encoder = nullptr;
    m_width = m_height = m_rate = 0;
    m_ready = false;
}

void ReadyEncoder::prepare(const uint8_t* i420, int width, int height, int frameRate)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    release();
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* queue = gst_element_factory_make("queue", nullptr);
    GstElement* encoder = makeVp8();
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    for (GstElement* element : {source, queue, encoder, sink}) {
        if (element)
            gst_bin_add(GST_BIN(pipeline), element);
    }
    if (!source || !queue || !encoder || !sink || !gst_element_link_many(source, queue, encoder, sink, nullptr)) {
        gst_object_unref(pipeline);
        return;
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, frameRate, 1,
                                        nullptr);
    g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "caps", caps, nullptr);
    gst_caps_unref(caps);
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    GstPad* encoded = gst_element_get_static_pad(encoder, "src");
    gst_pad_add_probe(encoded, GST_PAD_PROBE_TYPE_BUFFER, &ReadyEncoder::onEncoded, this, nullptr);
    gst_object_unref(encoded);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return;
    }
    m_pipeline = pipeline;
    m_encoder = encoder;
    m_width = width;
    m_height = height;
    m_rate = frameRate;

    // Stamped at the start: the encoder measures later pictures' times from
    // its first, and the connection's pictures are stamped from their own
    // start, which a later stamp here would put before it.
    if (GstBuffer* buffer = TandroPicture::toBuffer(i420, width, height)) {
        GST_BUFFER_PTS(buffer) = 0;
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(GST_SECOND, 1, std::max(1, frameRate));
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    }
}

GstPadProbeReturn ReadyEncoder::onEncoded(GstPad*, GstPadProbeInfo*, gpointer self)
{
    static_cast<ReadyEncoder*>(self)->m_ready = true;
    return GST_PAD_PROBE_REMOVE;
}

GstElement* ReadyEncoder::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ready)
        return nullptr;
    GstElement* encoder = GST_ELEMENT(gst_object_ref(m_encoder));
    // Out of its pipeline it keeps its set-up; the pipeline's end must not
    // stop it.
    gst_element_set_locked_state(encoder, TRUE);
    gst_bin_remove(GST_BIN(m_pipeline), encoder);
    release();
    // The new connection's receiver needs a key frame to begin with.
    GstPad* src = gst_element_get_static_pad(encoder, "src");
    gst_pad_send_event(src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    gst_object_unref(src);
    return encoder;
}
