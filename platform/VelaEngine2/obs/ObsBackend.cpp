/*
 * Brings up libobs for the media back end on X11 with EGL. The exported factory first routes
 * libobs's log into Qt's message functions, sets the platform and display, and calls obs_startup;
 * only then does it build the backend and call start. start sets up sound and picture, loads the
 * modules on the search path except the ones left out, loads the co-host module from the program
 * directory, and registers the ingest service. It then makes the two private scenes and hooks the
 * mixed-picture callback. The destructor undoes this in reverse, and it always shuts libobs down
 * and closes the display it was given.
 */
#include "ObsBackend.h"

#include <X11/Xlib.h>
#include <obs-nix-platform.h>
#include <util/base.h>
#include <util/platform.h>

#include <QtGlobal>

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// Modules left out: those of the studio's own window, useless without it,
// and the services list, which fetches updates from the internet; the
// engine brings its own service for the ingest node.
bool leftOut(const std::string& name)
{
    return name == "frontend-tools" || name == "obs-websocket" || name == "rtmp-services";
}

// libobs's own lines join the program's: debug and information lines go where
// the program's debug output goes (its log file), warnings and errors reach
// standard error too. Left to itself libobs prints them on standard output.
void logLine(int level, const char* format, va_list args, void*)
{
    // Longer messages are cut to fit this buffer by vsnprintf.
    char line[4096];
    std::vsnprintf(line, sizeof line, format, args);
    switch (level) {
    case LOG_ERROR:
        qCritical("libobs: %s", line);
        break;
    case LOG_WARNING:
        qWarning("libobs: %s", line);
        break;
    case LOG_INFO:
        qInfo("libobs: %s", line);
        break;
    default:
        qDebug("libobs: %s", line);
    }
}

// The ingest node as a libobs service: its server URL and stream key.
struct IngestService {
    // Copied from the service's settings when libobs creates it. get_url and get_key return
    // pointers into these strings, which stay valid until destroy deletes the object.
    std::string url;
    std::string key;
};

void registerIngestService()
{
    // Zero-initialised, so every callback not set below is null.
    obs_service_info info{};
    info.id = "vela_ingest";
    info.get_name = [](void*) { return "Ingest node"; };
    info.create = [](obs_data_t* settings, obs_service_t*) -> void* {
        return new IngestService{obs_data_get_string(settings, "server"), obs_data_get_string(settings, "key")};
    };
    info.destroy = [](void* data) { delete static_cast<IngestService*>(data); };
    info.get_url = [](void* data) { return static_cast<IngestService*>(data)->url.c_str(); };
    info.get_key = [](void* data) { return static_cast<IngestService*>(data)->key.c_str(); };
    info.get_output_type = [](void*) { return "rtmp_output"; };
    obs_register_service(&info);
}

} // namespace

// Only stores its arguments; the backend takes the display over and closes it in the destructor.
ObsBackend::ObsBackend(MediaBackendEvents* events, _XDisplay* display)
    : m_events(events)
    , m_display(display)
{
}

bool ObsBackend::start(const MediaVideoSettings& settings, const std::string& programDir, std::string* error)
{
    // Set before anything can fail, so the destructor's teardown also runs for a backend whose
    // start returned false midway.
    m_started = true;
    obs_audio_info audio{};
    audio.samples_per_sec = uint32_t(settings.audioSampleRate);
    // Every channel count but 1 is set up as stereo.
    audio.speakers = settings.audioChannels == 1 ? SPEAKERS_MONO : SPEAKERS_STEREO;
    if (!obs_reset_audio(&audio)) {
        *error = "libobs could not set the sound up";
        return false;
    }
    if (!resetVideo(settings)) {
        *error = "libobs could not set the picture up (OpenGL)";
        return false;
    }
    // The backend is passed through param; a module that fails to open or initialise is only
    // logged, and start still succeeds.
    obs_find_modules2(
        [](void* param, const obs_module_info2* info) {
            auto* self = static_cast<ObsBackend*>(param);
            if (leftOut(info->name))
                return;
            obs_module_t* module = nullptr;
            if (obs_open_module(&module, info->bin_path, info->data_path) != MODULE_SUCCESS
                || !obs_init_module(module))
                self->m_events->mediaLog(std::string("obs: module ") + info->name + " did not load");
        },
        this);
    // For example, a programDir of "/opt/app" gives the binary "/opt/app/Mevoz.so" with data in
    // "/opt/app/Mevoz"; a failure here is logged, not fatal.
    const std::string mevoz = programDir + "/Mevoz.so";
    obs_module_t* module = nullptr;
    if (obs_open_module(&module, mevoz.c_str(), (programDir + "/Mevoz").c_str()) != MODULE_SUCCESS
        || !obs_init_module(module))
        m_events->mediaLog("obs: the co-host module " + mevoz + " did not load");
    registerIngestService();
    obs_post_load_modules();

    // Private scenes; only the main one is shown on output channel 0, while the template one is
    // never set as an output source.
    m_scene = obs_scene_create_private("main");
    m_template = obs_scene_create_private("template");
    obs_set_output_source(0, obs_scene_get_source(m_scene));
    // A null conversion asks for the mixed frames in the output's own format.
    obs_add_raw_video_callback(nullptr, &ObsBackend::rawVideo, this);
    return true;
}

ObsBackend::~ObsBackend()
{
    if (m_started) {
        // Outputs go first, while the encoders and service they use still exist.
        stopRecording();
        stopPublish();
        {
            // The reaper thread is told to stop and joined before the service is released, as the
            // outputs it still holds keep references to services.
            std::lock_guard<std::mutex> lock(m_reaperMutex);
            m_reaperStop = true;
            m_reaperWake.notify_one();
        }
        if (m_reaper.joinable())
            m_reaper.join();
        obs_service_release(m_service);
        obs_remove_raw_video_callback(&ObsBackend::rawVideo, this);
        closePreview(m_main);
        for (auto& preview : m_previews)
            closePreview(preview.second);
        m_previews.clear();
        for (auto& entry : m_items)
            dropItem(entry.second);
        m_items.clear();
        for (auto& lister : m_listers)
            obs_source_release(lister.second);
        obs_encoder_release(m_videoEncoder);
        obs_encoder_release(m_audioEncoder);
        // The main scene is detached from the output channel before the scenes are released.
        obs_set_output_source(0, nullptr);
        obs_scene_release(m_scene);
        obs_scene_release(m_template);
    }
    // Runs even for a backend never started, since obs_startup succeeded before it was
    // constructed.
    obs_shutdown();
    if (m_display)
        XCloseDisplay(m_display);
}

// C entry point that builds a started backend. It returns nullptr with the reason in *error; on
// success the caller owns the returned backend.
extern "C" __attribute__((visibility("default"))) MediaBackend* velaCreateObsBackend(
    MediaBackendEvents* events, const MediaVideoSettings& settings, const char* programDir, const char* configDir,
    std::string* error)
{
    // Set first, so that libobs's startup lines already go through logLine.
    base_set_log_handler(&logLine, nullptr);
    // libobs must know the windowing system and its display before it starts.
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
    // A null name opens the display named by the DISPLAY environment variable.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        *error = "no X display";
        return nullptr;
    }
    obs_set_nix_platform_display(display);
    if (!obs_startup("en-US", configDir, nullptr)) {
        obs_shutdown();
        XCloseDisplay(display);
        *error = "libobs did not start";
        return nullptr;
    }
    auto backend = std::make_unique<ObsBackend>(events, display);
    // On failure the unique_ptr destroys the backend, whose destructor shuts libobs down and
    // closes the display.
    if (!backend->start(settings, programDir, error))
        return nullptr;
    return backend.release();
}
