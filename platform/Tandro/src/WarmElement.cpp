#include "WarmElement.h"

#include "Picture.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>

WarmElement::~WarmElement()
{
    release();
}

GstElement* WarmElement::chain(std::initializer_list<GstElement*> elements)
{
    GstElement* pipeline = gst_pipeline_new(nullptr);
    bool whole = true;
    for (GstElement* element : elements) {
        if (element)
            gst_bin_add(GST_BIN(pipeline), element);
        else
            whole = false;
    }
    GstElement* previous = nullptr;
    for (GstElement* element : elements) {
        if (whole && previous)
            whole = gst_element_link(previous, element);
        previous = element;
    }
    if (!whole) {
        gst_object_unref(pipeline);
        return nullptr;
    }
    return pipeline;
}

void WarmElement::pushFirstPicture(GstElement* appsrc, const uint8_t* i420, int width, int height, int frameRate)
{
    // Stamped at the start: an encoder measures later pictures' times from
    // its first, and the connection's pictures are stamped from their own
    // start, which a later stamp here would put before it.
    if (GstBuffer* buffer = TandroPicture::toBuffer(i420, width, height)) {
        GST_BUFFER_PTS(buffer) = 0;
        GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(GST_SECOND, 1, std::max(1, frameRate));
        gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
    }
}

bool WarmElement::start(GstElement* pipeline, GstElement* element)
{
    release();
    GstPad* out = gst_element_get_static_pad(element, "src");
    gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_BUFFER, &WarmElement::onPassed, this, nullptr);
    gst_object_unref(out);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        return false;
    }
    m_pipeline = pipeline;
    m_element = element;
    return true;
}

void WarmElement::release()
{
    if (!m_pipeline)
        return;
    // Joins the streaming thread, so no set-up of this one reports later.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
    m_element = nullptr;
    m_ready = false;
}

GstPadProbeReturn WarmElement::onPassed(GstPad*, GstPadProbeInfo*, gpointer self)
{
    static_cast<WarmElement*>(self)->m_ready = true;
    return GST_PAD_PROBE_REMOVE;
}

GstElement* WarmElement::take()
{
    if (!m_ready)
        return nullptr;
    GstElement* element = GST_ELEMENT(gst_object_ref(m_element));
    // Out of its pipeline it keeps its set-up; the pipeline's end must not
    // stop it.
    gst_element_set_locked_state(element, TRUE);
    gst_bin_remove(GST_BIN(m_pipeline), element);
    release();
    return element;
}
