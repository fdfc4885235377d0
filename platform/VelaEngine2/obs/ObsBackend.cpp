#include "ObsBackend.h"

#include <X11/Xlib.h>
#include <graphics/graphics.h>
#include <media-io/video-io.h>
#include <obs-nix-platform.h>
#include <util/base.h>
#include <util/platform.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

namespace {

constexpr int kReconnectAttempts = 3;
constexpr int kReconnectDelaySeconds = 1;
// Reconnects that have not succeeded by then end the stream.
constexpr int64_t kStreamTimeoutNs = 10000000000;
constexpr int64_t kLevelPeriodNs = 100000000;
constexpr uint32_t kPreviewBackground = 0x2a221e;

// Start results and stop codes as the publish button reads them.
enum { StartOk = 0, StartNetwork = 2, StartFailed = 3, StartEncoder = 4 };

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
    std::string url;
    std::string key;
};

void registerIngestService()
{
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

const char* sourceId(Vela::VelaSourceType kind)
{
    switch (kind) {
    case Vela::SourceText:
        return "text_ft2_source_v2";
    case Vela::SourcePicture:
        return "image_source";
    case Vela::SourceMedia:
    case Vela::SourceNetStream:
        return "ffmpeg_source";
    case Vela::SourceMonitor:
    case Vela::SourceArea:
        return "xshm_input";
    case Vela::SourceWindow:
        return "xcomposite_input";
    case Vela::SourceCamera:
        return "v4l2_input";
    case Vela::SourceAudioInput:
        return "pulse_input_capture";
    case Vela::SourceSound:
        return "pulse_output_capture";
    case Vela::SourceCoHost:
        return "mevoz_input";
    default:
        return nullptr;
    }
}

// The monitor index from a name such as "Monitor 2: 1920x1080 @ 1920,0".
int monitorIndex(const std::string& monitor)
{
    int index = 1;
    return std::sscanf(monitor.c_str(), "Monitor %d", &index) == 1 && index > 0 ? index - 1 : 0;
}

// What libobs needs for a source of this record; owned by the caller.
obs_data_t* sourceSettings(const SceneSource& src)
{
    obs_data_t* s = obs_data_create();
    switch (src.kind) {
    case Vela::SourceText: {
        obs_data_set_string(s, "text", src.text.c_str());
        obs_data_t* font = obs_data_create();
        obs_data_set_string(font, "face", "Sans");
        obs_data_set_string(font, "style", "Regular");
        obs_data_set_int(font, "size", 96);
        obs_data_set_obj(s, "font", font);
        obs_data_release(font);
        break;
    }
    case Vela::SourcePicture:
        obs_data_set_string(s, "file", src.imageFile.c_str());
        break;
    case Vela::SourceMedia:
        obs_data_set_bool(s, "is_local_file", true);
        obs_data_set_string(s, "local_file", src.mediaFile.c_str());
        obs_data_set_bool(s, "looping", src.repeat);
        // The media window's controls work whether or not the source is shown.
        obs_data_set_bool(s, "restart_on_activate", false);
        break;
    case Vela::SourceNetStream:
        obs_data_set_bool(s, "is_local_file", false);
        obs_data_set_string(s, "input", src.streamUrl.c_str());
        break;
    case Vela::SourceMonitor:
    case Vela::SourceArea:
        obs_data_set_int(s, "screen", monitorIndex(src.monitor));
        obs_data_set_bool(s, "show_cursor", src.captureCursor);
        break;
    case Vela::SourceWindow:
        obs_data_set_string(s, "capture_window", src.window.c_str());
        obs_data_set_bool(s, "show_cursor", src.captureCursor);
        break;
    case Vela::SourceCamera:
        obs_data_set_string(s, "device_id", src.deviceId.c_str());
        break;
    case Vela::SourceAudioInput:
    case Vela::SourceSound:
        obs_data_set_string(s, "device_id", src.deviceId.empty() ? "default" : src.deviceId.c_str());
        break;
    default:
        break;
    }
    return s;
}

std::string settingsText(obs_data_t* settings)
{
    const char* json = obs_data_get_json(settings);
    return json ? json : "";
}

} // namespace

ObsBackend::ObsBackend(MediaBackendEvents* events, _XDisplay* display)
    : m_events(events)
    , m_display(display)
{
}

bool ObsBackend::start(const MediaVideoSettings& settings, const std::string& programDir, std::string* error)
{
    m_started = true;
    obs_audio_info audio{};
    audio.samples_per_sec = uint32_t(settings.audioSampleRate);
    audio.speakers = settings.audioChannels == 1 ? SPEAKERS_MONO : SPEAKERS_STEREO;
    if (!obs_reset_audio(&audio)) {
        *error = "libobs could not set the sound up";
        return false;
    }
    if (!resetVideo(settings)) {
        *error = "libobs could not set the picture up (OpenGL)";
        return false;
    }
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
    const std::string mevoz = programDir + "/Mevoz.so";
    obs_module_t* module = nullptr;
    if (obs_open_module(&module, mevoz.c_str(), (programDir + "/Mevoz").c_str()) != MODULE_SUCCESS
        || !obs_init_module(module))
        m_events->mediaLog("obs: the co-host module " + mevoz + " did not load");
    registerIngestService();
    obs_post_load_modules();

    m_scene = obs_scene_create_private("main");
    m_template = obs_scene_create_private("template");
    obs_set_output_source(0, obs_scene_get_source(m_scene));
    obs_add_raw_video_callback(nullptr, &ObsBackend::rawVideo, this);
    return true;
}

ObsBackend::~ObsBackend()
{
    if (m_started) {
        m_stopAsked = true;
        stopRecording();
        stopPublish();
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
        obs_set_output_source(0, nullptr);
        obs_scene_release(m_scene);
        obs_scene_release(m_template);
    }
    obs_shutdown();
    if (m_display)
        XCloseDisplay(m_display);
}

// Scene

void ObsBackend::syncScenes(const std::vector<SceneSource>& main, const std::vector<SceneSource>& templ)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A source that left its scene goes; one that moved is made again there.
    for (auto it = m_items.begin(); it != m_items.end();) {
        const std::vector<SceneSource>& scene = it->second.inTemplate ? templ : main;
        auto keep = std::find_if(scene.begin(), scene.end(), [&](const SceneSource& s) {
            return s.name == it->first && s.kind == it->second.kind;
        });
        if (keep == scene.end()) {
            dropItem(it->second);
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    syncScene(m_scene, main, false);
    syncScene(m_template, templ, true);
}

void ObsBackend::syncScene(obs_scene_t* scene, const std::vector<SceneSource>& sources, bool inTemplate)
{
    int position = 0;
    for (const SceneSource& src : sources) {
        Item& item = m_items[src.name];
        if (!item.source) {
            const char* id = sourceId(src.kind);
            if (!id || !obs_source_get_display_name(id)) {
                auto refused = m_refused.find(src.name);
                if (refused == m_refused.end() || refused->second != src.kind)
                    m_events->mediaLog("obs: no source of kind " + std::string(id ? id : "?") + " for \"" + src.name
                                       + "\"");
                m_refused[src.name] = src.kind;
                m_items.erase(src.name);
                continue;
            }
            item.kind = src.kind;
            item.inTemplate = inTemplate;
            obs_data_t* settings = sourceSettings(src);
            item.applied = settingsText(settings);
            item.source = obs_source_create(id, src.name.c_str(), settings, nullptr);
            obs_data_release(settings);
            if (!item.source) {
                m_events->mediaLog("obs: could not create \"" + src.name + "\"");
                m_items.erase(src.name);
                continue;
            }
            item.item = obs_scene_add(scene, item.source);
            if (obs_source_get_output_flags(item.source) & OBS_SOURCE_AUDIO) {
                item.meter = obs_volmeter_create(OBS_FADER_LOG);
                item.meterContext = std::make_unique<MeterContext>(MeterContext{this, src.name, 0});
                obs_volmeter_add_callback(item.meter, &ObsBackend::meterUpdated, item.meterContext.get());
                obs_volmeter_attach_source(item.meter, item.source);
            }
        }
        applyItem(item, src);
        obs_sceneitem_set_order_position(item.item, position++);
    }
}

void ObsBackend::applyItem(Item& item, const SceneSource& src)
{
    obs_data_t* settings = sourceSettings(src);
    const std::string text = settingsText(settings);
    if (text != item.applied) {
        obs_source_update(item.source, settings);
        item.applied = text;
    }
    obs_data_release(settings);
    obs_sceneitem_set_visible(item.item, src.visible);
    obs_source_set_volume(item.source, src.volume);
    if (src.kind == Vela::SourceAudioInput || src.kind == Vela::SourceSound)
        obs_source_set_muted(item.source, !src.active);
    if (src.kind == Vela::SourceMedia || src.kind == Vela::SourceNetStream)
        applyPlayback(item, src.paused, item.paused);
    const vec2 pos{{{float(src.transform.x * m_video.baseWidth), float(src.transform.y * m_video.baseHeight)}}};
    const vec2 bounds{
        {{float(src.transform.width * m_video.baseWidth), float(src.transform.height * m_video.baseHeight)}}};
    obs_sceneitem_defer_update_begin(item.item);
    obs_sceneitem_set_pos(item.item, &pos);
    // Every source keeps its proportions inside its box.
    obs_sceneitem_set_bounds_type(item.item, OBS_BOUNDS_SCALE_INNER);
    obs_sceneitem_set_bounds(item.item, &bounds);
    obs_sceneitem_set_bounds_alignment(item.item,
                                       src.transform.anchor == 2 ? OBS_ALIGN_RIGHT | OBS_ALIGN_BOTTOM : OBS_ALIGN_CENTER);
    obs_sceneitem_defer_update_end(item.item);
    applyFilters(item, src);
}

bool ObsBackend::ended(obs_source_t* media)
{
    const obs_media_state state = obs_source_media_get_state(media);
    return state == OBS_MEDIA_STATE_ENDED || state == OBS_MEDIA_STATE_STOPPED;
}

void ObsBackend::applyPlayback(Item& item, bool paused, bool restartEnded)
{
    const obs_media_state state = obs_source_media_get_state(item.source);
    if (paused) {
        // Also while the file still opens, so that it never starts playing.
        if (state != OBS_MEDIA_STATE_PAUSED && !ended(item.source))
            obs_source_media_play_pause(item.source, true);
    } else if (state == OBS_MEDIA_STATE_PAUSED) {
        obs_source_media_play_pause(item.source, false);
    } else if (restartEnded && ended(item.source)) {
        // Play after the end starts the file again.
        obs_source_media_restart(item.source);
    }
    item.paused = paused;
}

ObsBackend::Item* ObsBackend::madeItem(const std::string& source)
{
    auto item = m_items.find(source);
    return item != m_items.end() && item->second.source ? &item->second : nullptr;
}

void ObsBackend::playMedia(const std::string& source, bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Item* item = madeItem(source))
        applyPlayback(*item, paused, true);
}

bool ObsBackend::mediaPlayback(const std::string& source, MediaPlayback* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Item* item = madeItem(source);
    if (!item)
        return false;
    Item& media = *item;
    const int64_t duration = obs_source_media_get_duration(media.source);
    // A file that ended is closed and has no length any more: it keeps the
    // one it had, and its position is its end.
    if (duration > 0)
        media.durationMs = duration;
    out->ended = ended(media.source);
    out->failed = obs_source_media_get_state(media.source) == OBS_MEDIA_STATE_ERROR;
    out->durationMs = duration > 0 ? duration : out->ended ? media.durationMs : 0;
    out->positionMs = out->ended ? out->durationMs : obs_source_media_get_time(media.source);
    return true;
}

void ObsBackend::seekMedia(const std::string& source, int64_t positionMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Item* item = madeItem(source);
    if (!item)
        return;
    obs_source_t* media = item->source;
    // A file that ended has closed: it opens again at the position asked.
    if (ended(media)) {
        obs_source_media_restart(media);
        if (item->paused)
            obs_source_media_play_pause(media, true);
    }
    obs_source_media_set_time(media, std::max<int64_t>(0, positionMs));
}

bool ObsBackend::offers(Vela::VelaSourceType kind)
{
    const char* id = sourceId(kind);
    return id && obs_source_get_display_name(id);
}

std::vector<MediaDevice> ObsBackend::devices(MediaDeviceKind kind)
{
    const char* id = nullptr;
    const char* property = "device_id";
    switch (kind) {
    case MediaDeviceKind::Camera:
        id = "v4l2_input";
        break;
    case MediaDeviceKind::Microphone:
        id = "pulse_input_capture";
        break;
    case MediaDeviceKind::Speaker:
        id = "pulse_output_capture";
        break;
    case MediaDeviceKind::Window:
        id = "xcomposite_input";
        property = "capture_window";
        break;
    }
    std::vector<MediaDevice> out;
    if (!obs_source_get_display_name(id))
        return out;
    obs_properties_t* properties = nullptr;
    if (kind == MediaDeviceKind::Microphone || kind == MediaDeviceKind::Speaker) {
        properties = obs_get_source_properties(id);
    } else {
        // These list their devices only through a source of their own; one
        // without a device is kept for it, so that it is made once.
        std::lock_guard<std::mutex> lock(m_mutex);
        obs_source_t*& lister = m_listers[id];
        if (!lister) {
            obs_data_t* settings = obs_data_create();
            obs_data_set_string(settings, property, "");
            lister = obs_source_create_private(id, "device list", settings);
            obs_data_release(settings);
        }
        if (lister)
            properties = obs_source_properties(lister);
    }
    obs_property_t* list = properties ? obs_properties_get(properties, property) : nullptr;
    const size_t count = list ? obs_property_list_item_count(list) : 0;
    for (size_t i = 0; i < count; ++i) {
        const char* name = obs_property_list_item_name(list, i);
        const char* value = obs_property_list_item_string(list, i);
        if (!obs_property_list_item_disabled(list, i) && name && value && *value)
            out.push_back({name, value});
    }
    obs_properties_destroy(properties);
    return out;
}

void ObsBackend::applyFilters(Item& item, const SceneSource& src)
{
    std::map<std::string, SourceFilter> wanted = src.filters;
    if (src.kind == Vela::SourceArea) {
        SourceFilter crop;
        wanted["\ncrop"] = crop;
    }
    for (const auto& entry : wanted) {
        const bool isCrop = entry.first == "\ncrop";
        obs_data_t* s = obs_data_create();
        if (isCrop) {
            obs_data_set_bool(s, "relative", false);
            obs_data_set_int(s, "left", src.area[0]);
            obs_data_set_int(s, "top", src.area[1]);
            obs_data_set_int(s, "cx", src.area[2]);
            obs_data_set_int(s, "cy", src.area[3]);
        } else {
            const std::string& color = entry.second.color;
            const bool named = color == "green" || color == "blue" || color == "magenta";
            obs_data_set_string(s, "key_color_type", named ? color.c_str() : "custom");
            if (!named && color.size() == 7 && color[0] == '#') {
                const long rgb = std::strtol(color.c_str() + 1, nullptr, 16);
                // libobs keeps colours as 0xAABBGGRR.
                obs_data_set_int(s, "key_color",
                                 0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff));
            }
            obs_data_set_int(s, "similarity", std::clamp(entry.second.similarity, 1, 1000));
        }
        obs_source_t*& filter = item.filters[entry.first];
        if (!filter) {
            filter = obs_source_create_private(isCrop ? "crop_filter" : "chroma_key_filter_v2",
                                               entry.first.c_str(), s);
            if (filter)
                obs_source_filter_add(item.source, filter);
        } else {
            obs_source_update(filter, s);
        }
        obs_data_release(s);
        if (filter)
            obs_source_set_enabled(filter, isCrop || entry.second.enabled);
    }
}

void ObsBackend::dropItem(Item& item)
{
    if (item.meter) {
        obs_volmeter_detach_source(item.meter);
        obs_volmeter_destroy(item.meter);
        item.meter = nullptr;
    }
    for (auto& preview : m_previews)
        if (preview.second.source == item.source)
            closePreview(preview.second);
    for (auto& filter : item.filters) {
        if (filter.second) {
            obs_source_filter_remove(item.source, filter.second);
            obs_source_release(filter.second);
        }
    }
    item.filters.clear();
    if (item.item)
        obs_sceneitem_remove(item.item);
    obs_source_release(item.source);
    item.source = nullptr;
    item.item = nullptr;
}

// Displays

obs_display_t* ObsBackend::makeDisplay(uint64_t window, int width, int height, Preview* preview)
{
    gs_init_data info{};
    info.window.id = uint32_t(window);
    info.window.display = m_display;
    info.cx = uint32_t(std::max(1, width));
    info.cy = uint32_t(std::max(1, height));
    info.format = GS_BGRA;
    info.zsformat = GS_ZS_NONE;
    obs_display_t* display = obs_display_create(&info, kPreviewBackground);
    if (display)
        obs_display_add_draw_callback(display, &ObsBackend::drawPreview, preview);
    else
        m_events->mediaLog("obs: no display on window " + std::to_string(window));
    return display;
}

void ObsBackend::closePreview(Preview& preview)
{
    if (preview.display) {
        obs_display_remove_draw_callback(preview.display, &ObsBackend::drawPreview, &preview);
        obs_display_destroy(preview.display);
    }
    preview.display = nullptr;
    obs_source_release(preview.source);
    preview.source = nullptr;
}

void ObsBackend::setRenderWindow(uint64_t window, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_main.display && window == m_mainWindow) {
        obs_display_resize(m_main.display, uint32_t(std::max(1, width)), uint32_t(std::max(1, height)));
        return;
    }
    closePreview(m_main);
    m_mainWindow = window;
    if (window != 0)
        m_main.display = makeDisplay(window, width, height, &m_main);
}

void ObsBackend::addSourcePreview(const std::string& name, uint64_t window, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto item = m_items.find(name);
    if (item == m_items.end() || window == 0)
        return;
    Preview& preview = m_previews[name];
    closePreview(preview);
    preview.source = obs_source_get_ref(item->second.source);
    preview.display = makeDisplay(window, width, height, &preview);
}

void ObsBackend::removeSourcePreview(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto preview = m_previews.find(name);
    if (preview == m_previews.end())
        return;
    closePreview(preview->second);
    m_previews.erase(preview);
}

void ObsBackend::drawPreview(void* param, uint32_t cx, uint32_t cy)
{
    const auto* preview = static_cast<const Preview*>(param);
    uint32_t width = 0;
    uint32_t height = 0;
    if (preview->source) {
        width = obs_source_get_width(preview->source);
        height = obs_source_get_height(preview->source);
    } else {
        obs_video_info video{};
        if (obs_get_video_info(&video)) {
            width = video.base_width;
            height = video.base_height;
        }
    }
    if (width == 0 || height == 0 || cx == 0 || cy == 0)
        return;
    // The main picture fills the window, as the mouse edits map the window
    // onto the canvas; a source keeps its proportions.
    int x = 0;
    int y = 0;
    int w = int(cx);
    int h = int(cy);
    if (preview->source) {
        const double scale = std::min(double(cx) / width, double(cy) / height);
        w = int(width * scale);
        h = int(height * scale);
        x = (int(cx) - w) / 2;
        y = (int(cy) - h) / 2;
    }
    gs_projection_push();
    gs_viewport_push();
    gs_ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    gs_set_viewport(x, y, w, h);
    if (preview->source)
        obs_source_video_render(preview->source);
    else
        obs_render_main_texture();
    gs_viewport_pop();
    gs_projection_pop();
}

// Video and sound

bool ObsBackend::resetVideo(const MediaVideoSettings& settings)
{
    if ((m_stream && obs_output_active(m_stream)) || (m_recording && obs_output_active(m_recording)))
        return false;
    // The mixed-picture callback holds the video active; it comes back after.
    if (m_scene)
        obs_remove_raw_video_callback(&ObsBackend::rawVideo, this);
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
    if (m_videoEncoder && obs_encoder_active(m_videoEncoder))
        return true;
    obs_encoder_release(m_videoEncoder);
    obs_encoder_release(m_audioEncoder);
    obs_data_t* v = obs_data_create();
    static const char* const rateControls[] = {"CRF", "CBR", "VBR"};
    obs_data_set_string(v, "rate_control", rateControls[std::clamp(settings.rateControl, 0, 2)]);
    obs_data_set_int(v, "bitrate", std::max(1, settings.videoBitrate));
    obs_data_set_int(v, "crf", std::clamp(settings.quality, 0, 51));
    obs_data_set_int(v, "keyint_sec", std::max(1, settings.keyframeInterval));
    obs_data_set_string(v, "preset", settings.preset.empty() ? "veryfast" : settings.preset.c_str());
    obs_data_set_string(v, "profile", "main");
    if (settings.encodeMode == 1)
        obs_data_set_string(v, "tune", "zerolatency");
    if (settings.hasQp) {
        char options[96];
        std::snprintf(options, sizeof options, "qpmin=%d qpmax=%d", std::clamp(settings.minQp, 0, 51),
                      std::clamp(settings.maxQp, 0, 51));
        obs_data_set_string(v, "x264opts", options);
    }
    m_videoEncoder = obs_video_encoder_create("obs_x264", "video", v, nullptr);
    obs_data_release(v);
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

// Publishing and recording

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

// Pushed sources, levels and the mixed picture

bool ObsBackend::callCoHost(const std::string& source, const char* procedure, const char* name, void* record)
{
    obs_source_t* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto item = m_items.find(source);
        if (item == m_items.end() || item->second.kind != Vela::SourceCoHost)
            return false;
        target = obs_source_get_ref(item->second.source);
    }
    calldata_t call;
    calldata_init(&call);
    calldata_set_ptr(&call, name, record);
    const bool done = proc_handler_call(obs_source_get_proc_handler(target), procedure, &call);
    calldata_free(&call);
    obs_source_release(target);
    return done;
}

bool ObsBackend::pushVideo(const std::string& source, const Vela::VideoFrame& frame)
{
    obs_source_frame out{};
    for (int p = 0; p < 3; ++p) {
        out.data[p] = const_cast<uint8_t*>(frame.data[p]);
        out.linesize[p] = uint32_t(frame.lineSize[p]);
    }
    out.width = uint32_t(frame.width);
    out.height = uint32_t(frame.height);
    out.format = frame.format == Vela::VideoFormatNV12 ? VIDEO_FORMAT_NV12 : VIDEO_FORMAT_I420;
    out.timestamp = os_gettime_ns();
    video_format_get_parameters(VIDEO_CS_DEFAULT, VIDEO_RANGE_PARTIAL, out.color_matrix, out.color_range_min,
                                out.color_range_max);
    return callCoHost(source, "mevoz_output_video", "frame", &out);
}

bool ObsBackend::pushAudio(const std::string& source, const Vela::AudioFrame& frame)
{
    // libobs has a layout for every channel count but seven.
    if (frame.channels == 7)
        return false;
    obs_source_audio out{};
    out.data[0] = static_cast<const uint8_t*>(frame.data);
    out.frames = uint32_t(frame.frames);
    out.speakers = speaker_layout(frame.channels);
    out.format = AUDIO_FORMAT_16BIT;
    out.samples_per_sec = uint32_t(frame.sampleRate);
    out.timestamp = os_gettime_ns();
    return callCoHost(source, "mevoz_output_audio", "audio", &out);
}

void ObsBackend::meterUpdated(void* param, const float magnitude[MAX_AUDIO_CHANNELS],
                              const float peak[MAX_AUDIO_CHANNELS], const float inputPeak[MAX_AUDIO_CHANNELS])
{
    auto* context = static_cast<MeterContext*>(param);
    const int64_t now = int64_t(os_gettime_ns());
    // A few levels a second are enough for a meter.
    if (now - context->lastLevelNs < kLevelPeriodNs)
        return;
    context->lastLevelNs = now;
    float level[3] = {0, 0, 0};
    const float* const inputs[3] = {magnitude, peak, inputPeak};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < MAX_AUDIO_CHANNELS; ++c)
            level[k] = std::max(level[k], std::min(1.0f, obs_db_to_mul(inputs[k][c])));
    context->backend->m_events->mediaAudioLevel(context->name, level[0], level[1], level[2]);
}

void ObsBackend::rawVideo(void* param, video_data* frame)
{
    auto* self = static_cast<ObsBackend*>(param);
    const int width = self->m_video.outputWidth;
    const int height = self->m_video.outputHeight;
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

extern "C" __attribute__((visibility("default"))) MediaBackend* velaCreateObsBackend(
    MediaBackendEvents* events, const MediaVideoSettings& settings, const char* programDir, const char* configDir,
    std::string* error)
{
    base_set_log_handler(&logLine, nullptr);
    // libobs must know the windowing system and its display before it starts.
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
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
    if (!backend->start(settings, programDir, error))
        return nullptr;
    return backend.release();
}
