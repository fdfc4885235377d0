#pragma once
// The media back end on libobs: the main and the template scene as libobs
// scenes, x264 and AAC encoders, an RTMP output to the ingest node, a muxer
// output for local recordings, displays for the preview and source previews.

#include "MediaBackend.h"

#include <obs.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

class ObsBackend final : public MediaBackend {
public:
    ObsBackend(MediaBackendEvents* events, _XDisplay* display);
    ~ObsBackend() override;
    ObsBackend(const ObsBackend&) = delete;
    ObsBackend& operator=(const ObsBackend&) = delete;

    // Loads the modules and sets video and audio up; false with the reason.
    bool start(const MediaVideoSettings& settings, const std::string& programDir, std::string* error);

    void syncScenes(const std::vector<SceneSource>& main, const std::vector<SceneSource>& templ) override;
    bool offers(Vela::VelaSourceType kind) override;
    std::vector<MediaDevice> devices(MediaDeviceKind kind) override;
    bool mediaPlayback(const std::string& source, MediaPlayback* out) override;
    std::vector<std::string> resolutions(const std::string& source) override;
    void seekMedia(const std::string& source, int64_t positionMs) override;
    void playMedia(const std::string& source, bool paused) override;
    void setRenderWindow(uint64_t window, int width, int height) override;
    void addSourcePreview(const std::string& name, uint64_t window, int width, int height) override;
    void removeSourcePreview(const std::string& name) override;
    bool resetVideo(const MediaVideoSettings& settings) override;
    void startPublish(const std::string& server, const std::string& key, const MediaEncoderSettings& settings) override;
    void stopPublish() override;
    bool startRecording(const std::string& path, const MediaEncoderSettings& settings) override;
    void stopRecording() override;
    bool pushVideo(const std::string& source, const Vela::VideoFrame& frame) override;
    bool pushAudio(const std::string& source, const Vela::AudioFrame& frame) override;
    MediaStatus status() override;

private:
    struct MeterContext {
        ObsBackend* backend;
        std::string name;
        int64_t lastLevelNs = 0; // the meter's own thread only
    };
    struct Item {
        Vela::VelaSourceType kind = Vela::SourceNone;
        bool inTemplate = false;
        bool paused = false;    // a media source's pause last applied
        int64_t durationMs = 0; // and the length its file was last seen with
        obs_source_t* source = nullptr;
        obs_sceneitem_t* item = nullptr;
        obs_volmeter_t* meter = nullptr;
        std::unique_ptr<MeterContext> meterContext;
        std::string applied; // the source's settings last applied
        std::map<std::string, obs_source_t*> filters;
    };
    struct Preview {
        obs_display_t* display = nullptr;
        obs_source_t* source = nullptr; // null: the main picture
    };
    void syncScene(obs_scene_t* scene, const std::vector<SceneSource>& sources, bool inTemplate);
    void applyItem(Item& item, const SceneSource& src);
    // The source of that name once libobs made it; null otherwise. m_mutex held.
    Item* madeItem(const std::string& source);
    // Pauses or plays a media source; restartEnded: play starts a file that ended again.
    void applyPlayback(Item& item, bool paused, bool restartEnded);
    static bool ended(obs_source_t* media);
    // Hands a frame or sound record to a co-host source's plug-in procedure.
    bool callCoHost(const std::string& source, const char* procedure, const char* name, void* record);
    void applyFilters(Item& item, const SceneSource& src);
    void applyNoiseSuppression(Item& item, bool on);
    void dropItem(Item& item);
    bool makeEncoders(const MediaEncoderSettings& settings);
    obs_display_t* makeDisplay(uint64_t window, int width, int height, Preview* preview);
    void closePreview(Preview& preview);

    static void drawPreview(void* param, uint32_t cx, uint32_t cy);
    static void meterUpdated(void* param, const float magnitude[MAX_AUDIO_CHANNELS],
                             const float peak[MAX_AUDIO_CHANNELS], const float inputPeak[MAX_AUDIO_CHANNELS]);
    static void rawVideo(void* param, video_data* frame);
    static void streamStarted(void* param, calldata_t* data);
    static void streamStopped(void* param, calldata_t* data);
    static void streamReconnecting(void* param, calldata_t* data);
    static void streamReconnected(void* param, calldata_t* data);

    MediaBackendEvents* m_events;
    _XDisplay* m_display;
    bool m_started = false;
    std::mutex m_mutex;
    obs_scene_t* m_scene = nullptr;
    obs_scene_t* m_template = nullptr;
    // Sources kept only to read their device lists, by source id.
    std::map<std::string, obs_source_t*> m_listers;
    // Sources already reported as impossible here, so the log says it once.
    std::map<std::string, Vela::VelaSourceType> m_refused;
    std::map<std::string, Item> m_items;
    Preview m_main;
    uint64_t m_mainWindow = 0;
    std::map<std::string, Preview> m_previews;
    MediaVideoSettings m_video;
    // The output size (width << 32 | height) the mixed-picture callback reads.
    std::atomic<uint64_t> m_mixedSize{0};

    obs_encoder_t* m_videoEncoder = nullptr;
    obs_encoder_t* m_audioEncoder = nullptr;
    obs_service_t* m_service = nullptr;
    obs_output_t* m_stream = nullptr;
    obs_output_t* m_recording = nullptr;
    // Set on the output's threads.
    std::atomic<bool> m_streamUp{false};
    std::atomic<bool> m_stopAsked{false};
    std::atomic<bool> m_startReported{false};
    std::atomic<bool> m_lostReported{false};
    // When the stream began to reconnect (0: it is not): a watchdog ends
    // reconnects that go nowhere as a lost stream.
    std::atomic<int64_t> m_reconnectingSince{0};
    std::atomic<bool> m_watchdogStop{false};
    std::thread m_watchdog;
    void watchStream();
    void reportLost(int code);
};
