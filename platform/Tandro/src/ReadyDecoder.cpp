#include "ReadyDecoder.h"

#include "Picture.h"
#include "ReadyEncoder.h"

#include <gst/app/gstappsrc.h>

#include <vector>

namespace {
// Sizes beyond this are not prepared for.
constexpr int kMaxSide = 4096;
}

ReadyDecoder::~ReadyDecoder()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    release();
}

void ReadyDecoder::noteSize(int width, int height)
{
    if (width < 2 || height < 2 || width > kMaxSide || height > kMaxSide || width % 2 || height % 2)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wantWidth = width;
    m_wantHeight = height;
}

bool ReadyDecoder::wants()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pipeline || m_width != m_wantWidth || m_height != m_wantHeight;
}

void ReadyDecoder::release()
{
    if (!m_pipeline)
        return;
    // Joins the streaming thread, so no set-up of this one reports later.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_decoder = nullptr;
    m_width = m_height = 0;
    m_ready = false;
}

void ReadyDecoder::prepare()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    release();
    const int width = m_wantWidth;
    const int height = m_wantHeight;
    // The key frame goes the way a connection's pictures come: through the
    // RTP payloader and depayloader, so the decoder meets the same stream
    // description later and keeps its set-up.
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* encoder = ReadyEncoder::makeVp8();
    GstElement* payloader = gst_element_factory_make("rtpvp8pay", nullptr);
    GstElement* depayloader = gst_element_factory_make("rtpvp8depay", nullptr);
    GstElement* decoder = gst_element_factory_make("vp8dec", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    for (GstElement* element : {source, encoder, payloader, depayloader, decoder, sink}) {
        if (element)
            gst_bin_add(GST_BIN(pipeline), element);
    }
    if (!source || !encoder || !payloader || !depayloader || !decoder || !sink
        || !gst_element_link_many(source, encoder, payloader, depayloader, decoder, sink, nullptr)) {
        gst_object_unref(pipeline);
        return;
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, 30, 1, nullptr);
    g_object_set(source, "format", GST_FORMAT_TIME, "caps", caps, nullptr);
    gst_caps_unref(caps);
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    GstPad* decoded = gst_element_get_static_pad(decoder, "src");
    gst_pad_add_probe(decoded, GST_PAD_PROBE_TYPE_BUFFER, &ReadyDecoder::onDecoded, this, nullptr);
    gst_object_unref(decoded);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return;
    }
    m_pipeline = pipeline;
    m_decoder = decoder;
    m_width = width;
    m_height = height;

    std::vector<uint8_t> picture(size_t(width) * size_t(height) + 2 * size_t(width / 2) * size_t(height / 2));
    TandroPicture::drawTestPicture(picture.data(), width, height, 0);
    if (GstBuffer* buffer = TandroPicture::toBuffer(picture.data(), width, height)) {
        GST_BUFFER_PTS(buffer) = 0;
        GST_BUFFER_DURATION(buffer) = GST_SECOND / 30;
        gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    }
}

GstPadProbeReturn ReadyDecoder::onDecoded(GstPad*, GstPadProbeInfo*, gpointer self)
{
    static_cast<ReadyDecoder*>(self)->m_ready = true;
    return GST_PAD_PROBE_REMOVE;
}

GstElement* ReadyDecoder::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_ready)
        return nullptr;
    GstElement* decoder = GST_ELEMENT(gst_object_ref(m_decoder));
    // Out of its pipeline it keeps its set-up; the pipeline's end must not
    // stop it.
    gst_element_set_locked_state(decoder, TRUE);
    gst_bin_remove(GST_BIN(m_pipeline), decoder);
    release();
    return decoder;
}
