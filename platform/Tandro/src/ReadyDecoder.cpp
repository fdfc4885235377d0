/*
 * Keeps one VP8 decoder warmed for the size pictures last came in at, through a WarmElement.
 * noteSize records the size under the lock, wants reports whether the kept decoder fits it, and
 * prepare passes a recipe for that size to the WarmElement. The recipe feeds a key frame through
 * an encoder, payloader and depayloader into the decoder; take hands the result on.
 */
#include "ReadyDecoder.h"

#include "ReadyEncoder.h"

namespace {
// Sizes beyond this are not prepared for.
constexpr int kMaxSide = 4096;
// The frame rate used both for the recipe and for the caps of the key-frame source.
constexpr int kRate = 30;
}

void ReadyDecoder::noteSize(int width, int height)
{
    // Rejects sizes the decoder is not prepared for, leaving the previous size in place. For
    // example, 641x480 and 8192x480 are both ignored.
    if (width < 2 || height < 2 || width > kMaxSide || height > kMaxSide || width % 2 || height % 2)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wantWidth = width;
    m_wantHeight = height;
}

bool ReadyDecoder::wants()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_warm.keeps(m_wantWidth, m_wantHeight, kRate);
}

void ReadyDecoder::prepare()
{
    WarmElement::Recipe recipe;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        recipe.width = m_wantWidth;
        recipe.height = m_wantHeight;
    }
    recipe.frameRate = kRate;
    recipe.make = [width = recipe.width, height = recipe.height](GstElement*& element, GstElement*& source) {
        // The key frame goes the way a connection's pictures come: through
        // the RTP payloader and depayloader, so the decoder meets the same
        // stream description later and keeps its set-up.
        source = gst_element_factory_make("appsrc", nullptr);
        element = gst_element_factory_make("vp8dec", nullptr);
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        GstElement* pipeline = WarmElement::chain({source, ReadyEncoder::makeVp8(),
                                                   gst_element_factory_make("rtpvp8pay", nullptr),
                                                   gst_element_factory_make("rtpvp8depay", nullptr), element, sink});
        if (!pipeline)
            return pipeline;
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                            width, "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION,
                                            kRate, 1, nullptr);
        // Time format and fixed I420 caps give the encoder a complete raw stream description for
        // the frame pushed in.
        g_object_set(source, "format", GST_FORMAT_TIME, "caps", caps, nullptr);
        gst_caps_unref(caps);
        // The fakesink neither waits on the clock nor holds back the state change, so the warm-up
        // runs as fast as it can.
        g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
        return pipeline;
    };
    m_warm.keepReady(std::move(recipe));
}

GstElement* ReadyDecoder::take()
{
    return m_warm.take();
}
