#include "ObsBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

// Video, sound and encoders; the mixed picture

bool ObsBackend::resetVideo(const MediaVideoSettings& settings)
{
    // An output just stopped still holds the video until the reaper releases it.
    waitForReaper();
    if ((m_stream && obs_output_active(m_stream)) || (m_recording && obs_output_active(m_recording)))
        return false;
    // The mixed-picture callback holds the video active; it comes back after.
    if (m_scene) {
        obs_remove_raw_video_callback(&ObsBackend::rawVideo, this);
        // libobs's reset destroys the video's lock before it stops its
        // drawing thread, which takes that lock for each picture it hands to
        // such a callback: the thread first draws two pictures without one.
        const uint32_t drawn = obs_get_total_frames();
        for (int waited = 0; waited < 1000 && obs_get_total_frames() - drawn < 2; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Encoders point at the old video and sound; they are made again per start.
    obs_encoder_release(m_videoEncoder);
    obs_encoder_release(m_audioEncoder);
    m_videoEncoder = nullptr;
    m_audioEncoder = nullptr;
    obs_video_info video{};
    video.graphics_module = "libobs-opengl";
    video.fps_num = uint32_t(settings.fps);
    video.fps_den = 1;
    video.base_width = uint32_t(settings.baseWidth);
    video.base_height = uint32_t(settings.baseHeight);
    video.output_width = uint32_t(settings.outputWidth);
    video.output_height = uint32_t(settings.outputHeight);
    video.output_format = VIDEO_FORMAT_NV12;
    video.adapter = 0;
    video.gpu_conversion = true;
    video.colorspace = VIDEO_CS_709;
    video.range = VIDEO_RANGE_PARTIAL;
    video.scale_type = OBS_SCALE_BICUBIC;
    const int result = obs_reset_video(&video);
    // libobs may narrow the output (its width to a multiple of 4). The
    // mixed-picture callback is off here, so it never sees a size other than
    // that of the frames it gets.
    obs_video_info made{};
    if (result == OBS_VIDEO_SUCCESS && obs_get_video_info(&made))
        m_mixedSize = uint64_t(made.output_width) << 32 | made.output_height;
    if (m_scene)
        obs_add_raw_video_callback(nullptr, &ObsBackend::rawVideo, this);
    if (result != OBS_VIDEO_SUCCESS) {
        m_events->mediaLog("obs: video reset failed with " + std::to_string(result));
        return false;
    }
    if (settings.audioSampleRate != m_video.audioSampleRate || settings.audioChannels != m_video.audioChannels) {
        obs_audio_info audio{};
        audio.samples_per_sec = uint32_t(settings.audioSampleRate);
        audio.speakers = settings.audioChannels == 1 ? SPEAKERS_MONO : SPEAKERS_STEREO;
        if (!obs_reset_audio(&audio))
            m_events->mediaLog("obs: sound reset refused");
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool resized = settings.baseWidth != m_video.baseWidth || settings.baseHeight != m_video.baseHeight;
    m_video = settings;
    if (resized)
        for (auto& entry : m_items)
            entry.second.applied.clear();
    return true;
}

bool ObsBackend::makeEncoders(const MediaEncoderSettings& settings)
{
    // A stream or recording going on shares its encoders with the new one.
    // Outputs still being retired do not count, though libobs reads their
    // encoders as active until they have stopped: a new broadcast goes out
    // with its own settings, and libobs frees the old encoders once stopped.
    bool inUse = m_recording != nullptr;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        inUse = inUse || m_stream != nullptr;
    }
    if (m_videoEncoder && inUse)
        return true;
    obs_encoder_release(m_videoEncoder);
    obs_encoder_release(m_audioEncoder);
    obs_data_t* v = obs_data_create();
    const int bitrate = std::max(1, settings.videoBitrate);
    obs_data_set_int(v, "bitrate", bitrate);
    obs_data_set_int(v, "keyint_sec", std::max(1, settings.keyframeInterval));
    obs_data_set_string(v, "preset", settings.preset.empty() ? "veryfast" : settings.preset.c_str());
    obs_data_set_string(v, "profile", "main");
    if (settings.encodeMode == 1)
        obs_data_set_string(v, "tune", "zerolatency");
    switch (settings.rateControl) {
    case 0:
        // The quality decides, the bitrate caps: a one-second buffer of the
        // bitrate keeps a busy picture within it.
        obs_data_set_string(v, "rate_control", "VBR");
        obs_data_set_int(v, "crf", std::clamp(settings.quality, 0, 51));
        obs_data_set_bool(v, "use_bufsize", true);
        obs_data_set_int(v, "buffer_size", bitrate);
        break;
    case 3: {
        // Constant QP: the encoder takes it from its own options.
        obs_data_set_string(v, "rate_control", "CRF");
        char options[96] = "qp=33";
        if (settings.hasQp)
            std::snprintf(options, sizeof options, "qp=%d qpmin=%d qpmax=%d", std::clamp(settings.qp, 0, 51),
                          std::clamp(settings.minQp, 0, 51), std::clamp(settings.maxQp, 0, 51));
        obs_data_set_string(v, "x264opts", options);
        break;
    }
    default:
        obs_data_set_string(v, "rate_control", "CBR");
        break;
    }
    m_videoEncoder = obs_video_encoder_create("obs_x264", "video", v, nullptr);
    obs_data_release(v);
    // A size libobs narrowed goes out at the size asked for, scaled.
    int width = 0;
    int height = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        width = m_video.outputWidth;
        height = m_video.outputHeight;
    }
    const uint64_t made = m_mixedSize;
    if (m_videoEncoder && (int(made >> 32) != width || int(made & 0xffffffffu) != height))
        obs_encoder_set_scaled_size(m_videoEncoder, uint32_t(width), uint32_t(height));
    obs_data_t* a = obs_data_create();
    obs_data_set_int(a, "bitrate", std::max(8, settings.audioBitrate));
    m_audioEncoder = obs_audio_encoder_create("ffmpeg_aac", "audio", a, 0, nullptr);
    obs_data_release(a);
    if (!m_videoEncoder || !m_audioEncoder)
        return false;
    obs_encoder_set_video(m_videoEncoder, obs_get_video());
    obs_encoder_set_audio(m_audioEncoder, obs_get_audio());
    return true;
}

void ObsBackend::rawVideo(void* param, video_data* frame)
{
    auto* self = static_cast<ObsBackend*>(param);
    const uint64_t size = self->m_mixedSize;
    const int width = int(size >> 32);
    const int height = int(size & 0xffffffffu);
    Vela::VideoFrame out{};
    out.data[0] = frame->data[0];
    out.data[1] = frame->data[1];
    out.lineSize[0] = int(frame->linesize[0]);
    out.lineSize[1] = int(frame->linesize[1]);
    out.byteSize = out.lineSize[0] * height + out.lineSize[1] * height / 2;
    out.width = width;
    out.height = height;
    out.format = Vela::VideoFormatNV12;
    out.timestamp = int64_t(frame->timestamp);
    self->m_events->mediaMixedFrame(out);
}
