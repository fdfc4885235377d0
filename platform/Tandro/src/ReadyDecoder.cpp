#include "ReadyDecoder.h"

#include "Picture.h"
#include "ReadyEncoder.h"

#include <vector>

namespace {
// Sizes beyond this are not prepared for.
constexpr int kMaxSide = 4096;
constexpr int kRate = 30;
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
    return !m_warm.isSet() || m_width != m_wantWidth || m_height != m_wantHeight;
}

void ReadyDecoder::prepare()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_warm.release();
    m_width = m_height = 0;
    const int width = m_wantWidth;
    const int height = m_wantHeight;
    // The key frame goes the way a connection's pictures come: through the
    // RTP payloader and depayloader, so the decoder meets the same stream
    // description later and keeps its set-up.
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* decoder = gst_element_factory_make("vp8dec", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    GstElement* pipeline = WarmElement::chain({source, ReadyEncoder::makeVp8(),
                                               gst_element_factory_make("rtpvp8pay", nullptr),
                                               gst_element_factory_make("rtpvp8depay", nullptr), decoder, sink});
    if (!pipeline)
        return;
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT, width,
                                        "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, kRate, 1, nullptr);
    g_object_set(source, "format", GST_FORMAT_TIME, "caps", caps, nullptr);
    gst_caps_unref(caps);
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    if (!m_warm.start(pipeline, decoder))
        return;
    m_width = width;
    m_height = height;
    std::vector<uint8_t> picture(size_t(width) * size_t(height) + 2 * size_t(width / 2) * size_t(height / 2));
    TandroPicture::drawTestPicture(picture.data(), width, height, 0);
    WarmElement::pushFirstPicture(source, picture.data(), width, height, kRate);
}

GstElement* ReadyDecoder::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    GstElement* decoder = m_warm.take();
    if (decoder)
        m_width = m_height = 0;
    return decoder;
}
