/*
 * Feeds pictures and sound pushed from outside into co-host sources. Each push is handed to a
 * named procedure on the source's proc handler through callCoHost. That function looks the source
 * up under m_mutex and takes a reference, so the call itself runs without the lock. After a
 * picture is accepted, the co-host's name label is placed again whenever the picture size changes.
 */
#include "ObsBackend.h"

#include <media-io/video-io.h>
#include <util/platform.h>

// Pushed co-host pictures and sound

bool ObsBackend::callCoHost(const std::string& source, const char* procedure, const char* name, void* record)
{
    obs_source_t* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto item = m_items.find(source);
        if (item == m_items.end() || item->second.kind != Vela::SourceCoHost)
            return false;
        // The reference keeps the source alive even if the item is dropped while the procedure
        // runs; it is released after the call.
        target = obs_source_get_ref(item->second.source);
    }
    calldata_t call;
    calldata_init(&call);
    calldata_set_ptr(&call, name, record);
    // False when the handler has no procedure of that name, and then the push counts as not done.
    const bool done = proc_handler_call(obs_source_get_proc_handler(target), procedure, &call);
    calldata_free(&call);
    obs_source_release(target);
    return done;
}

bool ObsBackend::pushVideo(const std::string& source, const Vela::VideoFrame& frame)
{
    obs_source_frame out{};
    // All three planes are copied as given; for NV12 only the first two carry data.
    for (int p = 0; p < 3; ++p) {
        out.data[p] = const_cast<uint8_t*>(frame.data[p]);
        out.linesize[p] = uint32_t(frame.lineSize[p]);
    }
    out.width = uint32_t(frame.width);
    out.height = uint32_t(frame.height);
    // Any format other than NV12 is handed over as I420.
    out.format = frame.format == Vela::VideoFormatNV12 ? VIDEO_FORMAT_NV12 : VIDEO_FORMAT_I420;
    // Timestamped at the moment of the push, not with a time from the frame.
    out.timestamp = os_gettime_ns();
    video_format_get_parameters(VIDEO_CS_DEFAULT, VIDEO_RANGE_PARTIAL, out.color_matrix, out.color_range_min,
                                out.color_range_max);
    if (!callCoHost(source, "mevoz_output_video", "frame", &out))
        return false;
    // The name follows the picture when its size changes.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looked up again, because the lock was released during the call and the item may have gone.
    Item* item = madeItem(source);
    if (item && (item->contentWidth != frame.width || item->contentHeight != frame.height)) {
        item->contentWidth = frame.width;
        item->contentHeight = frame.height;
        placeLabel(*item);
    }
    return true;
}

bool ObsBackend::pushAudio(const std::string& source, const Vela::AudioFrame& frame)
{
    // libobs has a layout for every channel count but seven.
    if (frame.channels == 7)
        return false;
    obs_source_audio out{};
    out.data[0] = static_cast<const uint8_t*>(frame.data);
    out.frames = uint32_t(frame.frames);
    // The cast relies on libobs's layout value equalling the channel count, e.g. 2 gives stereo
    // and 6 gives 5.1.
    out.speakers = speaker_layout(frame.channels);
    out.format = AUDIO_FORMAT_16BIT;
    out.samples_per_sec = uint32_t(frame.sampleRate);
    out.timestamp = os_gettime_ns();
    return callCoHost(source, "mevoz_output_audio", "audio", &out);
}
