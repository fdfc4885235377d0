#include "ObsBackend.h"

#include <util/platform.h>

#include <chrono>
#include <thread>

namespace {

constexpr int kReconnectAttempts = 3;
constexpr int kReconnectDelaySeconds = 1;
// Reconnects that have not succeeded by then end the stream.
constexpr int64_t kStreamTimeoutNs = 10000000000;

// Start results and stop codes as the publish button reads them.
enum { StartOk = 0, StartNetwork = 2, StartFailed = 3, StartEncoder = 4 };

} // namespace

// Publishing, recording and the stream's status

void ObsBackend::startPublish(const std::string& server, const std::string& key, const MediaEncoderSettings& settings)
{
    stopPublish();
    if (!makeEncoders(settings)) {
        m_events->mediaPublishStarted(StartEncoder, "");
        return;
    }
    obs_data_t* s = obs_data_create();
    obs_data_set_string(s, "server", server.c_str());
    obs_data_set_string(s, "key", key.c_str());
    obs_service_release(m_service);
    m_service = obs_service_create("vela_ingest", "ingest", s, nullptr);
    obs_data_release(s);
    m_stream = obs_output_create("rtmp_output", "stream", nullptr, nullptr);
    if (!m_service || !m_stream) {
        m_events->mediaPublishStarted(StartFailed, "");
        return;
    }
    signal_handler_t* handler = obs_output_get_signal_handler(m_stream);
    signal_handler_connect(handler, "start", &ObsBackend::streamStarted, this);
    signal_handler_connect(handler, "stop", &ObsBackend::streamStopped, this);
    signal_handler_connect(handler, "reconnect", &ObsBackend::streamReconnecting, this);
    signal_handler_connect(handler, "reconnect_success", &ObsBackend::streamReconnected, this);
    obs_output_set_video_encoder(m_stream, m_videoEncoder);
    obs_output_set_audio_encoder(m_stream, m_audioEncoder, 0);
    obs_output_set_service(m_stream, m_service);
    obs_output_set_reconnect_settings(m_stream, kReconnectAttempts, kReconnectDelaySeconds);
    m_streamUp = false;
    m_stopAsked = false;
    m_startReported = false;
    m_lostReported = false;
    m_reconnectingSince = 0;
    m_watchdogStop = false;
    m_watchdog = std::thread(&ObsBackend::watchStream, this);
    if (!obs_output_start(m_stream) && !m_startReported.exchange(true)) {
        const char* error = obs_output_get_last_error(m_stream);
        m_events->mediaPublishStarted(StartFailed, error ? error : "");
    }
}

void ObsBackend::stopPublish()
{
    if (!m_stream)
        return;
    m_stopAsked = true;
    m_watchdogStop = true;
    if (m_watchdog.joinable())
        m_watchdog.join();
    obs_output_stop(m_stream);
    // The output stops on its own thread; its reports must not outlive it.
    for (int waited = 0; waited < 3000 && obs_output_active(m_stream); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    signal_handler_t* handler = obs_output_get_signal_handler(m_stream);
    signal_handler_disconnect(handler, "start", &ObsBackend::streamStarted, this);
    signal_handler_disconnect(handler, "stop", &ObsBackend::streamStopped, this);
    signal_handler_disconnect(handler, "reconnect", &ObsBackend::streamReconnecting, this);
    signal_handler_disconnect(handler, "reconnect_success", &ObsBackend::streamReconnected, this);
    obs_output_release(m_stream);
    m_stream = nullptr;
    m_streamUp = false;
}

bool ObsBackend::startRecording(const std::string& path, const MediaEncoderSettings& settings)
{
    stopRecording();
    if (!makeEncoders(settings))
        return false;
    obs_data_t* s = obs_data_create();
    obs_data_set_string(s, "path", path.c_str());
    m_recording = obs_output_create("ffmpeg_muxer", "recording", s, nullptr);
    obs_data_release(s);
    if (!m_recording)
        return false;
    obs_output_set_video_encoder(m_recording, m_videoEncoder);
    obs_output_set_audio_encoder(m_recording, m_audioEncoder, 0);
    if (!obs_output_start(m_recording)) {
        const char* error = obs_output_get_last_error(m_recording);
        m_events->mediaLog("obs: recording to " + path + " did not start: " + (error ? error : ""));
        obs_output_release(m_recording);
        m_recording = nullptr;
        return false;
    }
    return true;
}

void ObsBackend::stopRecording()
{
    if (!m_recording)
        return;
    obs_output_stop(m_recording);
    for (int waited = 0; waited < 5000 && obs_output_active(m_recording); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    obs_output_release(m_recording);
    m_recording = nullptr;
}

void ObsBackend::streamStarted(void* param, calldata_t*)
{
    auto* self = static_cast<ObsBackend*>(param);
    self->m_streamUp = true;
    self->m_startReported = true;
    self->m_events->mediaPublishStarted(StartOk, "");
}

void ObsBackend::streamStopped(void* param, calldata_t* data)
{
    auto* self = static_cast<ObsBackend*>(param);
    const int code = int(calldata_int(data, "code"));
    if (!self->m_streamUp) {
        if (self->m_stopAsked || self->m_startReported.exchange(true))
            return;
        const char* error = self->m_stream ? obs_output_get_last_error(self->m_stream) : nullptr;
        const bool network = code == OBS_OUTPUT_CONNECT_FAILED || code == OBS_OUTPUT_BAD_PATH
                             || code == OBS_OUTPUT_INVALID_STREAM || code == OBS_OUTPUT_DISCONNECTED;
        self->m_events->mediaPublishStarted(code == OBS_OUTPUT_ENCODE_ERROR ? StartEncoder
                                            : network                      ? StartNetwork
                                                                           : StartFailed,
                                            error ? error : "");
        return;
    }
    self->m_streamUp = false;
    if (!self->m_stopAsked)
        self->reportLost(code);
}

void ObsBackend::reportLost(int code)
{
    if (!m_lostReported.exchange(true))
        m_events->mediaPublishLost(code);
}

void ObsBackend::streamReconnecting(void* param, calldata_t*)
{
    auto* self = static_cast<ObsBackend*>(param);
    // Each failed attempt reports again; the time-out counts from the first.
    int64_t idle = 0;
    if (self->m_reconnectingSince.compare_exchange_strong(idle, int64_t(os_gettime_ns())))
        self->m_events->mediaReconnecting();
}

void ObsBackend::streamReconnected(void* param, calldata_t*)
{
    auto* self = static_cast<ObsBackend*>(param);
    self->m_reconnectingSince = 0;
    self->m_events->mediaReconnected();
}

void ObsBackend::watchStream()
{
    while (!m_watchdogStop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int64_t since = m_reconnectingSince;
        if (since != 0 && int64_t(os_gettime_ns()) - since > kStreamTimeoutNs && !m_stopAsked) {
            reportLost(OBS_OUTPUT_DISCONNECTED);
            return;
        }
    }
}

MediaStatus ObsBackend::status()
{
    MediaStatus out;
    out.fps = obs_get_active_fps();
    if (m_stream) {
        out.droppedFrames = obs_output_get_frames_dropped(m_stream);
        out.totalFrames = obs_output_get_total_frames(m_stream);
        out.bytesSent = obs_output_get_total_bytes(m_stream);
    }
    return out;
}
