/*
 * Mirrors the program's two scene lists, main and template, into libobs scenes. It keeps one Item
 * per source name in m_items, which holds the libobs source, its scene item, filters, volume meter
 * and an optional name label. syncScenes first drops items whose name and kind left their scene;
 * syncScene then makes missing sources, and applyItem pushes settings, visibility, volume,
 * playback, placement and filters to every listed one. Media items count "media_started" signals
 * so that mediaPlayback can ignore the old file's state after a change, and holdPausedMedia,
 * called again and again, pauses files that moved on. Device lists, camera resolutions and audio
 * levels are also read from libobs here.
 */
#include "ObsBackend.h"
#include "SourcePlacement.h"

#include <util/platform.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// 100 ms between two level reports of one source, so at most ten a second.
constexpr int64_t kLevelPeriodNs = 100000000;
// Names of the filters the back end adds itself start with a line break, so
// they never meet a filter name of the program.
constexpr const char* kNoiseFilter = "\nnoise suppression";

// Maps a source kind to the libobs source type id, or null for a kind with no mapping. Callers
// also check that the id is registered, since the plugin may not be loaded. Area shares the screen
// capture with Monitor and is cut down later by a crop filter.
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
    // "Monitor 2: 1920x1080 @ 1920,0" gives index 1; text that does not parse, or an index of 0 or
    // below, gives 0.
    int index = 1;
    return std::sscanf(monitor.c_str(), "Monitor %d", &index) == 1 && index > 0 ? index - 1 : 0;
}

// What libobs needs for a source of this record; owned by the caller.
obs_data_t* sourceSettings(const SceneSource& src)
{
    // The returned data carries one reference, which the caller releases.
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
        // "disable" is the media window's mark for no file, not a file name.
        obs_data_set_string(s, "local_file", src.mediaFile == "disable" ? "" : src.mediaFile.c_str());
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
    case Vela::SourceCamera: {
        obs_data_set_string(s, "device_id", src.deviceId.c_str());
        // The chosen size, width and height packed as the capture source
        // keeps them; -1 leaves the device at its own.
        int width = 0;
        int height = 0;
        // Each side must fit in 16 bits. "1280x720" packs as 1280 << 16 | 720 = 83886800; a bad or
        // unchosen size gives -1.
        const bool sized = src.customResolution && std::sscanf(src.resolution.c_str(), "%dx%d", &width, &height) == 2
                           && width > 0 && height > 0 && width <= 0xffff && height <= 0xffff;
        obs_data_set_int(s, "resolution", sized ? int64_t(width) << 16 | height : -1);
        break;
    }
    case Vela::SourceAudioInput:
    case Vela::SourceSound:
        // An empty device id asks for the system default device.
        obs_data_set_string(s, "device_id", src.deviceId.empty() ? "default" : src.deviceId.c_str());
        break;
    default:
        break;
    }
    return s;
}

std::string settingsText(obs_data_t* settings)
{
    // The JSON text serves as a fingerprint, so applyItem can tell whether settings changed. A
    // null result compares as an empty string.
    const char* json = obs_data_get_json(settings);
    return json ? json : "";
}

} // namespace

// Scene, media playback, devices and levels

void ObsBackend::syncScenes(const std::vector<SceneSource>& main, const std::vector<SceneSource>& templ)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A source that left its scene goes; one that moved is made again there.
    for (auto it = m_items.begin(); it != m_items.end();) {
        // An item is checked only against the scene its inTemplate flag names.
        const std::vector<SceneSource>& scene = it->second.inTemplate ? templ : main;
        auto keep = std::find_if(scene.begin(), scene.end(), [&](const SceneSource& s) {
            // Both name and kind must match, so a kind change counts as a removal, and syncScene
            // makes the source again with its new type.
            return s.name == it->first && s.kind == it->second.kind;
        });
        if (keep == scene.end()) {
            dropItem(it->second);
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    // Main goes before template. Each call sets the stacking order of its scene from list order.
    syncScene(m_scene, main, false);
    syncScene(m_template, templ, true);
}

void ObsBackend::syncScene(obs_scene_t* scene, const std::vector<SceneSource>& sources, bool inTemplate)
{
    // Counts every scene item placed, labels included, so stacking follows list order with a
    // co-host's label just above its picture.
    int position = 0;
    for (const SceneSource& src : sources) {
        // operator[] makes an empty Item; each failure path below erases it again, so no
        // sourceless Item stays in the map.
        Item& item = m_items[src.name];
        if (!item.source) {
            const char* id = sourceId(src.kind);
            if (!id || !obs_source_get_display_name(id)) {
                auto refused = m_refused.find(src.name);
                // m_refused makes the log line appear once per name and kind, not on every sync.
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
            // The creation settings are recorded, so the applyItem call below finds no change and
            // neither updates the source again nor waits for a media start.
            item.applied = settingsText(settings);
            item.source = obs_source_create(id, src.name.c_str(), settings, nullptr);
            obs_data_release(settings);
            if (!item.source) {
                m_events->mediaLog("obs: could not create \"" + src.name + "\"");
                m_items.erase(src.name);
                continue;
            }
            item.item = obs_scene_add(scene, item.source);
            if (src.kind == Vela::SourceMedia) {
                item.mediaFile = src.mediaFile;
                // The counter is owned by the Item, and its address goes to the signal handler;
                // dropItem disconnects it before the source goes.
                item.starts = std::make_unique<std::atomic<uint64_t>>(0);
                signal_handler_connect(obs_source_get_signal_handler(item.source), "media_started",
                                       &ObsBackend::mediaStarted, item.starts.get());
            }
            // Only sources with audio get a meter. lastLevelNs starts at 0, so the first level is
            // reported at once.
            if (obs_source_get_output_flags(item.source) & OBS_SOURCE_AUDIO) {
                item.meter = obs_volmeter_create(OBS_FADER_LOG);
                item.meterContext = std::make_unique<MeterContext>(MeterContext{this, src.name, 0});
                obs_volmeter_add_callback(item.meter, &ObsBackend::meterUpdated, item.meterContext.get());
                obs_volmeter_attach_source(item.meter, item.source);
            }
        }
        // Runs for new and existing items alike on every sync.
        applyItem(item, src);
        obs_sceneitem_set_order_position(item.item, position++);
        if (src.kind == Vela::SourceCoHost) {
            applyLabel(item, scene, src);
            if (item.labelItem)
                obs_sceneitem_set_order_position(item.labelItem, position++);
        }
    }
}

// Also stores the transform, which placeLabel reads whenever it places the label again.
void ObsBackend::applyLabel(Item& item, obs_scene_t* scene, const SceneSource& src)
{
    item.transform = src.transform;
    const char* id = "text_ft2_source_v2";
    // With no name to show, or no text source type registered, any existing label is taken off the
    // scene and released.
    if (src.displayName.empty() || !obs_source_get_display_name(id)) {
        if (item.labelItem)
            obs_sceneitem_remove(item.labelItem);
        obs_source_release(item.label);
        item.label = nullptr;
        item.labelItem = nullptr;
        item.labelText.clear();
        return;
    }
    // The text source is updated or made only when the shown name changed, not on every sync.
    if (!item.label || item.labelText != src.displayName) {
        obs_data_t* settings = obs_data_create();
        obs_data_set_string(settings, "text", src.displayName.c_str());
        obs_data_t* font = obs_data_create();
        obs_data_set_string(font, "face", "Sans");
        obs_data_set_string(font, "style", "Regular");
        // Scales with the canvas: a base height of 720 gives 24, and 1080 gives 36, clamped to 32.
        obs_data_set_int(font, "size", std::clamp(m_video.baseHeight / 30, 11, 32));
        obs_data_set_obj(settings, "font", font);
        obs_data_release(font);
        // Light text with a dark edge reads on any picture.
        obs_data_set_int(settings, "color1", 0xffebebeb);
        obs_data_set_int(settings, "color2", 0xffebebeb);
        obs_data_set_bool(settings, "outline", true);
        if (item.label) {
            obs_source_update(item.label, settings);
        } else {
            // A private source named after the co-host plus " name", added only to this scene. If
            // creation fails, labelItem stays null and placement is skipped.
            item.label = obs_source_create_private(id, (src.name + " name").c_str(), settings);
            item.labelItem = item.label ? obs_scene_add(scene, item.label) : nullptr;
        }
        obs_data_release(settings);
        item.labelText = src.displayName;
    }
    if (!item.labelItem)
        return;
    obs_sceneitem_set_visible(item.labelItem, src.visible);
    placeLabel(item);
}

void ObsBackend::placeLabel(Item& item)
{
    if (!item.labelItem)
        return;
    // The box is the transform's fraction of the canvas. SourcePlacement::picture narrows it to
    // the rectangle the content takes inside it, using the content size kept on the item.
    const double width = m_video.baseWidth;
    const double height = m_video.baseHeight;
    const Vela::SourceTransform& t = item.transform;
    const SourcePlacement::Rect box{t.x * width, t.y * height, t.width * width, t.height * height};
    const SourcePlacement::Rect shown = SourcePlacement::picture(box, t, item.contentWidth, item.contentHeight);
    const double margin = 8;
    // Bottom left inside the picture; a long name shrinks to the picture's width.
    const vec2 pos{{{float(shown.x + margin), float(shown.y + shown.height - margin)}}};
    // At least 1 on each side. The height is also capped at a fifteenth of the canvas, which is 72
    // on a 1080 canvas, so a tall picture does not get a huge name.
    const vec2 bounds{{{float(std::max(1.0, shown.width - 2 * margin)),
                        float(std::max(1.0, std::min(shown.height - 2 * margin, height / 15)))}}};
    // The changes are grouped, so libobs recomputes the label's transform once.
    obs_sceneitem_defer_update_begin(item.labelItem);
    obs_sceneitem_set_alignment(item.labelItem, OBS_ALIGN_LEFT | OBS_ALIGN_BOTTOM);
    obs_sceneitem_set_pos(item.labelItem, &pos);
    obs_sceneitem_set_bounds_type(item.labelItem, OBS_BOUNDS_MAX_ONLY);
    obs_sceneitem_set_bounds_alignment(item.labelItem, OBS_ALIGN_LEFT | OBS_ALIGN_BOTTOM);
    obs_sceneitem_set_bounds(item.labelItem, &bounds);
    obs_sceneitem_defer_update_end(item.labelItem);
}

void ObsBackend::applyItem(Item& item, const SceneSource& src)
{
    obs_data_t* settings = sourceSettings(src);
    const std::string text = settingsText(settings);
    // Only changed settings reach the source, so an unchanged media file is not opened again on
    // each sync.
    if (text != item.applied) {
        if (item.starts) {
            // Records the start count before the update; mediaPlayback reports nothing until
            // libobs has started the file once more.
            item.startsBeforeApply = item.starts->load();
            item.awaitingStart = true;
            item.mediaFile = src.mediaFile;
        }
        obs_source_update(item.source, settings);
        item.applied = text;
        // A new file has no length until it opens.
        item.durationMs = 0;
    }
    obs_data_release(settings);
    obs_sceneitem_set_visible(item.item, src.visible);
    obs_source_set_volume(item.source, src.volume);
    if (src.kind == Vela::SourceAudioInput || src.kind == Vela::SourceSound) {
        obs_source_set_muted(item.source, !src.active);
        // libobs takes the sync offset in nanoseconds, so syncOffset is scaled from milliseconds.
        obs_source_set_sync_offset(item.source, src.syncOffset * 1000000);
    }
    if (src.kind == Vela::SourceMedia || src.kind == Vela::SourceNetStream)
        applyPlayback(item, src.paused, item.paused);
    // Transform values are fractions of the canvas: x of 0.5 on a 1920 wide canvas places the item
    // at 960.
    const vec2 pos{{{float(src.transform.x * m_video.baseWidth), float(src.transform.y * m_video.baseHeight)}}};
    const vec2 bounds{
        {{float(src.transform.width * m_video.baseWidth), float(src.transform.height * m_video.baseHeight)}}};
    obs_sceneitem_defer_update_begin(item.item);
    obs_sceneitem_set_pos(item.item, &pos);
    // Bounds keep the picture's proportions inside the box, or stretch it to fill, as
    // SourcePlacement decides for this transform.
    obs_sceneitem_set_bounds_type(item.item, SourcePlacement::keepsProportions(src.transform) ? OBS_BOUNDS_SCALE_INNER
                                                                                               : OBS_BOUNDS_STRETCH);
    obs_sceneitem_set_bounds(item.item, &bounds);
    obs_sceneitem_set_bounds_alignment(item.item, SourcePlacement::anchoredBottomRight(src.transform)
                                                      ? OBS_ALIGN_RIGHT | OBS_ALIGN_BOTTOM
                                                      : OBS_ALIGN_CENTER);
    obs_sceneitem_defer_update_end(item.item);
    applyFilters(item, src);
}

// A stopped source counts as ended, so both restart and report alike.
bool ObsBackend::ended(obs_source_t* media)
{
    const obs_media_state state = obs_source_media_get_state(media);
    return state == OBS_MEDIA_STATE_ENDED || state == OBS_MEDIA_STATE_STOPPED;
}

// Changes the media state only when it differs from what was asked, since play_pause on an ended
// file would do nothing useful.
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

// Null for an unknown name, or for an entry whose source was never made.
ObsBackend::Item* ObsBackend::madeItem(const std::string& source)
{
    auto item = m_items.find(source);
    return item != m_items.end() && item->second.source ? &item->second : nullptr;
}

void ObsBackend::playMedia(const std::string& source, bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // restartEnded is true here, so play on a file that ended starts it from the beginning.
    if (Item* item = madeItem(source))
        applyPlayback(*item, paused, true);
}

// Returns false, leaving out untouched, for an unknown source or while a new file has not yet
// started.
bool ObsBackend::mediaPlayback(const std::string& source, MediaPlayback* out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Item* item = madeItem(source);
    if (!item)
        return false;
    Item& media = *item;
    // Until libobs has started the new file, its state is the old file's: an
    // ended old file would read as the new one ended, or failed to open. Not
    // an "update" count: libobs may apply settings it read before the last
    // hand-over (no file, while the file is handed over again), which leaves
    // the old file's end in place and starts nothing.
    if (media.awaitingStart) {
        if (media.starts->load() == media.startsBeforeApply)
            return false;
        media.awaitingStart = false;
    }
    const int64_t duration = obs_source_media_get_duration(media.source);
    // A file that ended is closed and has no length any more: it keeps the
    // one it had, and its position is its end.
    if (duration > 0)
        media.durationMs = duration;
    out->ended = ended(media.source);
    // A file that ended without ever having a length never opened: libobs
    // could not read or decode it.
    out->failed = obs_source_media_get_state(media.source) == OBS_MEDIA_STATE_ERROR
                  || (out->ended && media.durationMs <= 0);
    // A file that ended keeps the length it last had: with a stored 90000 ms it reports a length
    // and position of 90000. A playing file with no length yet reports 0.
    out->durationMs = duration > 0 ? duration : out->ended ? media.durationMs : 0;
    out->positionMs = out->ended ? out->durationMs : obs_source_media_get_time(media.source);
    out->file = media.mediaFile;
    return true;
}

// The first call only notes each paused file's time. A later call that finds the time moved on
// pauses the file again, so this must run repeatedly.
void ObsBackend::holdPausedMedia()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_items) {
        Item& item = entry.second;
        if (!item.starts || !item.paused || !item.source) {
            // -1 means no time noted, so a file that just became paused is not paused again on its
            // first check.
            item.heldAtMs = -1;
            continue;
        }
        // libobs starts every file it opens, and its media thread drops a
        // pause asked before the file was open: a paused file that moved on
        // is paused again.
        const int64_t now = obs_source_media_get_time(item.source);
        if (item.heldAtMs >= 0 && now > item.heldAtMs && !ended(item.source))
            obs_source_media_play_pause(item.source, true);
        item.heldAtMs = now;
    }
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
        // A paused item is paused right after the restart, so the seek does not start playback.
        obs_source_media_restart(media);
        if (item->paused)
            obs_source_media_play_pause(media, true);
    }
    // Negative positions are clamped to the start.
    obs_source_media_set_time(media, std::max<int64_t>(0, positionMs));
}

// Uses the same test as syncScene, so a kind offered here can be made there.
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
    // An unregistered source type yields an empty list.
    if (!obs_source_get_display_name(id))
        return out;
    obs_properties_t* properties = nullptr;
    if (kind == MediaDeviceKind::Microphone || kind == MediaDeviceKind::Speaker) {
        properties = obs_get_source_properties(id);
    } else {
        // These list their devices only through a source of their own; one
        // without a device is kept for it, so that it is made once.
        std::lock_guard<std::mutex> lock(m_mutex);
        // One lister per source type, made on first use and kept in m_listers for later calls.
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
        // Disabled entries and entries with no value are left out, since they cannot be chosen.
        if (!obs_property_list_item_disabled(list, i) && name && value && *value)
            out.push_back({name, value});
    }
    obs_properties_destroy(properties);
    return out;
}

void ObsBackend::applyNoiseSuppression(Item& item, bool on)
{
    // operator[] inserts an empty slot; it is erased whenever no filter was made, so item.filters
    // holds only live filters.
    obs_source_t*& filter = item.filters[kNoiseFilter];
    if (!filter && on) {
        filter = obs_source_create_private("noise_suppress_filter_v2", kNoiseFilter, nullptr);
        if (!filter) {
            item.filters.erase(kNoiseFilter);
            m_events->mediaLog("obs: no noise suppression filter here");
            return;
        }
        // An existing filter is only switched on or off, so the suppression state is not reset.
        obs_source_filter_add(item.source, filter);
    }
    if (filter)
        obs_source_set_enabled(filter, on);
    else
        item.filters.erase(kNoiseFilter);
}

std::vector<std::string> ObsBackend::resolutions(const std::string& source)
{
    std::vector<std::string> out;
    std::lock_guard<std::mutex> lock(m_mutex);
    Item* item = madeItem(source);
    if (!item || item->kind != Vela::SourceCamera)
        return out;
    // The capture source lists what its device offers in the chosen format.
    obs_properties_t* properties = obs_source_properties(item->source);
    obs_property_t* list = properties ? obs_properties_get(properties, "resolution") : nullptr;
    const size_t count = list ? obs_property_list_item_count(list) : 0;
    for (size_t i = 0; i < count; ++i) {
        // Unpacks the form sourceSettings packs: 83886800 gives "1280x720". Non-positive entries
        // are skipped.
        const long long packed = obs_property_list_item_int(list, i);
        if (packed > 0)
            out.push_back(std::to_string(packed >> 16) + "x" + std::to_string(packed & 0xffff));
    }
    obs_properties_destroy(properties);
    return out;
}

void ObsBackend::applyFilters(Item& item, const SceneSource& src)
{
    if (src.kind == Vela::SourceAudioInput)
        applyNoiseSuppression(item, src.noiseSuppression);
    // A copy, so the crop filter of an Area source can be added without touching the record.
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
            // src.area holds left, top, width and height in absolute pixels of the capture.
            obs_data_set_int(s, "left", src.area[0]);
            obs_data_set_int(s, "top", src.area[1]);
            obs_data_set_int(s, "cx", src.area[2]);
            obs_data_set_int(s, "cy", src.area[3]);
        } else {
            const std::string& color = entry.second.color;
            const bool named = color == "green" || color == "blue" || color == "magenta";
            obs_data_set_string(s, "key_color_type", named ? color.c_str() : "custom");
            if (!named && color.size() == 7 && color[0] == '#') {
                // "#102030" reads as 0x102030, and its red and blue bytes swap to give 0xff302010.
                // Colours not in "#rrggbb" form keep the key filter's own default.
                const long rgb = std::strtol(color.c_str() + 1, nullptr, 16);
                // libobs keeps colours as 0xAABBGGRR.
                obs_data_set_int(s, "key_color",
                                 0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff));
            }
            // Similarity is clamped to 1 through 1000, whatever the record holds.
            obs_data_set_int(s, "similarity", std::clamp(entry.second.similarity, 1, 1000));
        }
        obs_source_t*& filter = item.filters[entry.first];
        // A filter is made once under its name and then only updated.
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

// Takes down everything the item holds and leaves the Item empty, but does not erase it from
// m_items; that is left to the caller. The meter, previews, filters and signal are all let go
// before the source reference is released.
void ObsBackend::dropItem(Item& item)
{
    if (item.meter) {
        obs_volmeter_detach_source(item.meter);
        obs_volmeter_destroy(item.meter);
        item.meter = nullptr;
    }
    // Previews that share this source are closed, so none keeps drawing a source that left the
    // scene.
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
    if (item.starts)
        signal_handler_disconnect(obs_source_get_signal_handler(item.source), "media_started",
                                  &ObsBackend::mediaStarted, item.starts.get());
    if (item.labelItem)
        obs_sceneitem_remove(item.labelItem);
    obs_source_release(item.label);
    item.label = nullptr;
    item.labelItem = nullptr;
    if (item.item)
        obs_sceneitem_remove(item.item);
    obs_source_release(item.source);
    item.source = nullptr;
    item.item = nullptr;
}

// Called from libobs's media thread, hence the atomic counter.
void ObsBackend::mediaStarted(void* param, calldata_t*)
{
    static_cast<std::atomic<uint64_t>*>(param)->fetch_add(1);
}

// Called on libobs's audio thread without m_mutex. Each MeterContext keeps its own time of last
// report.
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
