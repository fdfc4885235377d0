#pragma once
// The media back end on libobs: the main and the template scene as libobs
// scenes, x264 and AAC encoders, an RTMP output to the ingest node, a muxer
// output for local recordings, displays for the preview and source previews.

#include "MediaBackend.h"
#include "ReconnectSchedule.h"

#include <obs.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
    void holdPausedMedia() override;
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
        std::string mediaFile;  // the file last handed to libobs
        // libobs takes a video source's settings on a later video tick, and
        // may take older ones first: until it starts the file handed over
        // ("media_started" signals, counted), the source reports the last.
        std::unique_ptr<std::atomic<uint64_t>> starts;
        uint64_t startsBeforeApply = 0;
        bool awaitingStart = false;
        int64_t heldAtMs = -1; // where a paused file stood at the last beat
        obs_source_t* source = nullptr;
        obs_sceneitem_t* item = nullptr;
        obs_volmeter_t* meter = nullptr;
        std::unique_ptr<MeterContext> meterContext;
        std::string applied; // the source's settings last applied
        std::map<std::string, obs_source_t*> filters;
        // A co-host's name drawn over the bottom left of its picture.
        obs_source_t* label = nullptr;
        obs_sceneitem_t* labelItem = nullptr;
        std::string labelText;
        Vela::SourceTransform transform{0.0, 0.0, 1.0, 1.0, 0, 0};
        int contentWidth = 0; // the size of the last picture pushed
        int contentHeight = 0;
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
    void applyLabel(Item& item, obs_scene_t* scene, const SceneSource& src);
    void placeLabel(Item& item);
    void applyNoiseSuppression(Item& item, bool on);
    void dropItem(Item& item);
    bool makeEncoders(const MediaEncoderSettings& settings);
    obs_display_t* makeDisplay(uint64_t window, int width, int height, Preview* preview);
    void closePreview(Preview& preview);

    static void drawPreview(void* param, uint32_t cx, uint32_t cy);
    static void meterUpdated(void* param, const float magnitude[MAX_AUDIO_CHANNELS],
                             const float peak[MAX_AUDIO_CHANNELS], const float inputPeak[MAX_AUDIO_CHANNELS]);
    static void rawVideo(void* param, video_data* frame);
    static void mediaStarted(void* param, calldata_t* data);
    static void streamStarted(void* param, calldata_t* data);
    static void streamStopped(void* param, calldata_t* data);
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
    obs_output_t* m_recording = nullptr;

    // Publishing (ObsBackend_Output.cpp). The stream's state belongs to the
    // thread that makes the publishing calls; libobs's reports and the
    // stream's checks are posted to it. status() takes m_streamMutex, under
    // which that thread changes m_stream and the figures below.
    enum class StreamState { Idle, Starting, Live, Reconnecting };
    // Frames of the canvas the viewer does not get, counted from the start of a live.
    struct LossFigures {
        uint64_t renderedAtStart = 0; // frames drawn and lagged
        uint64_t laggedAtStart = 0;
        uint64_t skippedAtStart = 0;
        uint64_t droppedByGoneOutputs = 0;
        uint64_t outageFrames = 0;    // of outages that ended
        bool counting = false;        // from a start to its stop
        bool inOutage = false;
        uint64_t outageFrom = 0;      // rendered count where the running outage began
    };
    void beginOutput();
    // Hands the current output to the reaper; cut: close its connection first.
    void retireOutput(bool cut);
    // Shuts every connection to the ingest server down, also one still
    // connecting.
    void cutIngestConnections() const;
    void connectTimedOut(uint64_t run);
    void onStreamStarted(uint64_t id);
    void onStreamStopped(uint64_t id, int code);
    void checkStream(uint64_t run);
    void beginOutage(uint64_t fromFrames);
    void attemptReconnect(uint64_t run);
    void runReaper();
    // The output's connect has ended (it started or failed); any thread.
    void noteSettled(obs_output_t* output);
    // Until the outputs handed to the reaper are released, for ms at most.
    void waitForReaper(int ms = 4000);
    // Whether every output handed to the reaper is released.
    bool reaperIdle();
    // The stream's TCP connections to the ingest server (libobs's sockets),
    // in any state.
    std::vector<int> ingestSockets() const;
    static uint64_t renderedFrames();
    void post(int delayMs, void (ObsBackend::*step)(uint64_t), uint64_t arg);

    std::mutex m_streamMutex;
    obs_output_t* m_stream = nullptr;
    uint64_t m_streamId = 0; // of m_stream; 0 with none
    LossFigures m_loss;
    // The publishing thread only.
    StreamState m_state = StreamState::Idle;
    uint64_t m_run = 0;      // a new start or stop makes posted checks stale
    uint64_t m_outputs = 0;
    std::vector<std::vector<unsigned char>> m_ingestAddresses; // sockaddr of the server
    int m_bitrateKbps = 0;
    int m_streamSocket = -1; // of the live output
    std::vector<int> m_socketsBefore; // connections to the server before the output's own
    uint64_t m_lastBytes = 0;     // the stream's progress: bytes to the kernel,
    uint64_t m_progressAcked = 0; // or, where its connection is known, what
    uint64_t m_progressEnd = 0;   // the server had acknowledged and offered
                                  // when it last read
    int64_t m_lastProgressNs = 0;
    uint64_t m_lastProgressFrames = 0;
    bool m_slowTold = false; // the log has said the server is slow
    ReconnectSchedule m_reconnects;

    // Stops and releases outputs, which can take libobs as long as a
    // connect's time-out, away from the publishing thread. A new output is
    // made only while it holds none.
    std::mutex m_reaperMutex;
    std::condition_variable m_reaperWake;
    struct Reaped {
        obs_output_t* output;
        bool cut; // its connections may be cut: nothing of it is worth sending
        obs_service_t* service;
    };
    std::vector<Reaped> m_reaped;
    std::set<obs_output_t*> m_settled; // outputs whose connect has ended
    bool m_reaperStop = false;
    bool m_flushGivesWay = false; // a new live starts: a stopped one sends no more
    bool m_reaping = false;
    std::condition_variable m_reaperIdle;
    std::thread m_reaper;
};
