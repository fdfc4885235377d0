#pragma once
// Our broadcast engine: a scene model with JSON scene files, devices from a
// replaceable list, sign-in over HTTP, node tests and publishing over TCP, a
// mixer thread and a report thread. Split by concern over Engine*.cpp.

#include "IBroadcastEngine.h"
#include "MediaBackend.h"
#include "ReportQueue.h"
#include "SceneSource.h"
#include "VelaEngine2Control.h"
#include "WindowPresenter.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Text from a C string of the interface; null reads as empty.
inline std::string str(const char* text)
{
    return text ? text : "";
}

class Engine final : public IBroadcastEngine, private MediaBackendEvents {
public:
    explicit Engine(IBroadcastEngineObserver* observer);
    ~Engine() override;

    // The engine the property objects write to: the newest one not released.
    static Engine* current();
    static std::mutex& currentMutex();

    // Start-up and session
    int initialize() override;
    int login(const char* roomId, const char* userId, const char* name, const char* password) override;
    void notifyRoomAuthorized(const char* viewerId) override;
    void setClientVersion(const char* version) override;
    void setSystemInfo(const char* os, const char* cpu) override;
    void reportData(const char* text) override;
    void getStatusBarValue(Vela::StatusBarValue* out) override;
    int64_t getClockNs() override;

    // Scenes
    void loadScene(const char* folder, int kind) override;
    void saveScene(const char* folder, int kind) override;
    void loadTemplateScene(const char* folder) override;
    void saveTemplateScene(const char* folder) override;

    // Sources
    int addSource(const char* name, Vela::VelaSourceType kind) override;
    int addTemplateSource(const char* name, Vela::VelaSourceType kind) override;
    void removeSource(const char* name) override;
    void removeTemplateSource(const char* name) override;
    bool hasSource(const char* name) override;
    const char* getSourceNameAt(int index) override;
    Vela::VelaSourceType getSourceTypeAt(int index) override;
    Vela::VelaSourceType getSourceType(const char* name) override;
    void enumSources(SourceCallback callback) override;
    int getCameraCount() override;
    void moveSource(const char* name, int op) override;
    void swapSources(const char* nameA, const char* nameB) override;
    void setSourceTransform(const char* name, const Vela::SourceTransform& transform) override;
    void setSourceDisplayName(const char* name, const char* displayName) override;
    bool isSourceVisible(const char* name) override;
    void setSourceVisible(const char* name, bool visible) override;
    void showSource(const char* name, bool show) override;
    void showTemplateSource(const char* name, bool show) override;
    bool isSourceActive(const char* name) override;
    void setSourceActive(const char* name, bool active) override;
    bool getSourceState(const char* name) override;
    void setSourceState(const char* name, bool state) override;
    void setSourceEditing(const char* name, bool editing) override;
    void showSourceProperties(const char* name) override;
    void commitSourceChange() override;
    void addSourcePreview(const char* name, uint64_t windowId, int width, int height) override;
    void removeSourcePreview(const char* name) override;
    float getSourceVolume(const char* name) override;
    void setSourceVolume(const char* name, int percent) override;
    bool isLocalMedia(const char* name) override;
    int getVideoBitrateLimit(int limit) override;

    // Preview
    void setRenderWindow(int windowId, int width, int height) override;
    void updatePreview() override;
    const char* previewMousePress(const Vela::PreviewMouseEvent* event) override;
    void previewMouseRelease(const Vela::PreviewMouseEvent* event) override;
    void previewMouseMove(const Vela::PreviewMouseEvent* event) override;
    void getMaskData(std::shared_ptr<Vela::_MaskData>& out) override;
    void setMaskData(std::shared_ptr<Vela::_MaskData> mask) override;

    // Capture properties
    void getAreaCaptureRect(const char* name, int out[4]) override;
    void setAreaCaptureRect(const char* name, const int rect[4]) override;
    const char* getMonitorAt(int index) override;
    const char* getCaptureMonitor(const char* name) override;
    void setCaptureMonitor(const char* name, const char* monitor) override;
    void enumCaptureWindows(WindowCallback callback) override;
    const char* getCaptureWindow(const char* name) override;
    int setCaptureWindow(const char* name, const char* window) override;
    bool getCaptureCursor(const char* name) override;
    void setCaptureCursor(const char* name, bool capture) override;
    bool getCaptureCompatibility(const char* name) override;
    void setCaptureCompatibility(const char* name, bool compatible) override;
    const char* getStreamUrl(const char* name) override;
    void setStreamUrl(const char* name, const char* url) override;
    const char* getImageFile(const char* name, int index) override;
    void setImageFile(const char* name, const char* path) override;
    void setCameraDevice(const char* name, const char* device) override;

    // Filters
    bool hasSourceFilter(const char* name, const char* filter) override;
    void addSourceFilter(const char* name, const char* filter) override;
    bool isFilterEnabled(const char* name, const char* filter) override;
    void setFilterEnabled(const char* name, const char* filter, bool enabled) override;
    const char* getColorKeyColor(const char* name, const char* filter) override;
    void setColorKeyColor(const char* name, const char* filter, const char* color) override;
    int getColorKeySimilarity(const char* name, const char* filter) override;
    void setColorKeySimilarity(const char* name, const char* filter, int similarity) override;

    // Media
    const char* getMediaFile(const char* name) override;
    void setMediaFile(const char* name, const char* file) override;
    const char* getMediaPlaylist(const char* name) override;
    void setMediaPlaylist(const char* name, const char* joined) override;
    bool getMediaPlayState(const char* name) override;
    void setMediaPlayState(const char* name, bool paused) override;
    void setMediaPlayMode(const char* name, bool repeat) override;
    int64_t getMediaDuration(const char* name) override;
    int getMediaPosition(const char* name) override;
    void seekMedia(const char* name, double seconds) override;
    bool isValidMediaFile(const char* name, const char* file) override;
    bool getMediaSaveFlag(const char* name) override;
    void setMediaSaveFlag(const char* name, bool save) override;
    void setMediaPicture(const char* name, const char* path) override;
    void setMediaAudioDevice(const char* name, const char* deviceName) override;

    // Audio
    void enumAudioInputDevices(DeviceCallback callback) override;
    void enumAudioOutputDevices(DeviceCallback callback) override;
    bool getCurrentAudioInputDevice(CurrentDeviceCallback callback) override;
    bool getCurrentAudioOutputDevice(CurrentDeviceCallback callback) override;
    void setAudioInputDevice(const char* sourceName, const char* deviceName, const char* deviceId) override;
    void setAudioOutputDevice(const char* sourceName, const char* deviceName, const char* deviceId) override;
    int64_t getAudioSyncOffset(const char* sourceName) override;
    void setAudioSyncOffset(const char* sourceName, int64_t offset) override;
    void setNoiseSuppression(bool enabled) override;
    void setOSAudioCapture(bool enabled) override;

    // Video and encoding
    void getBaseResolution(int* cx, int* cy) override;
    void setBaseResolution(int cx, int cy) override;
    void getOutputResolution(int* cx, int* cy) override;
    void setOutputResolution(int cx, int cy) override;
    int getFrameRate() override;
    void setFrameRate(int fps) override;
    void applyVideoSettings() override;
    void setDesktopOptimization(bool enabled) override;
    void setAudioBitrate(int kbps) override;
    void setAudioSampleRate(int hz) override;
    void setAudioChannels(int channels) override;

    // Publishing, recording and nodes
    int createLiveId() override;
    int startPublish() override;
    void stopPublish() override;
    void abortPublish() override;
    void setRecordLive(bool record) override;
    int startRecord() override;
    void stopRecord() override;
    void setLocalRecordEnabled(bool enabled) override;
    void setLocalRecordFolder(const char* folder) override;
    int startNodeSpeedTest() override;
    void cancelNodeSpeedTest() override;
    const char* getBestNode(int* nodeId) override;
    void setPublishNode(int nodeId) override;
    void setUseMasterLine(bool master) override;

    // Pushed sources
    int pushVideoFrame(const char* name, const Vela::VideoFrame* frame) override;
    int pushAudioFrame(const char* name, const Vela::AudioFrame* frame) override;

    // Reached through the property objects
    void encoderSet(const char* what, int value);
    void encoderSetPreset(const char* preset);
    void encoderSetQp(int qp, int minQp, int maxQp);
    void withSource(const std::string& name, const std::function<void(SceneSource&)>& edit);
    bool readSource(const std::string& name, const std::function<void(const SceneSource&)>& read);
    // One field of the named source; the fallback when there is no such source.
    template <typename T>
    T sourceValue(const std::string& name, T SceneSource::*field, T fallback = T())
    {
        readSource(name, [&](const SceneSource& s) { fallback = s.*field; });
        return fallback;
    }
    std::vector<VelaEngine2Control::Camera> cameras();
    // The sizes the named camera source's device offers.
    std::vector<std::string> cameraResolutions(const std::string& source);
    std::vector<VelaEngine2Control::Device> audioInputs();
    std::map<std::string, std::string> mediaAudioDevices();
    void record(const std::string& name, std::vector<std::string> args);

    // Reached through the control header
    struct Script {
        bool login = false;
        int loginResult = 0;
        std::string loginText;
        bool start = false;
        int startResult = 0;
        std::string startText;
        bool stop = false;
        int stopCode = 0;
        bool stopReport = true;
        bool liveId = false;
        std::string liveIdText;
    };
    void control(const std::function<void(Engine&)>& edit);
    // Posts a report to the observer on the report thread.
    void raise(const char* callback, std::function<void(IBroadcastEngineObserver&)> report);
    Script m_script;
    std::map<std::string, VelaEngine2Control::NodeFigures> m_nodeFigures;
    std::vector<VelaEngine2Control::Device> m_audioInputs;
    std::vector<VelaEngine2Control::Device> m_audioOutputs;
    VelaEngine2Control::CurrentDevice m_currentInputMode = VelaEngine2Control::CurrentDevice::FollowList;
    VelaEngine2Control::Device m_currentInput;
    VelaEngine2Control::CurrentDevice m_currentOutputMode = VelaEngine2Control::CurrentDevice::FollowList;
    VelaEngine2Control::Device m_currentOutput;
    std::vector<VelaEngine2Control::Camera> m_cameras;
    std::vector<std::string> m_monitors;
    std::vector<VelaEngine2Control::Window> m_windows;
    // Under m_mutex: the lists above are the stand-in's, not the system's.
    bool m_standInDevices = false;
    std::map<std::string, int64_t> m_mediaDurations;
    void holdMediaClock(bool hold);
    void setMediaPositionMs(const std::string& name, int64_t milliseconds);
    bool m_clockFixed = false;
    int64_t m_clockNs = 0;
    // Ends the stream as a lost connection whose reconnects failed.
    void loseStream();
    VelaEngine2Control::EncoderState m_encoder{};
    std::vector<VelaEngine2Control::Call> calls();
    void clearCalls();
    std::vector<std::string> logLines();
    ReportQueue& reports() { return m_reports; }
    // What the render window was last given, and how many pictures it got.
    QImage renderedPicture(int* count);
    std::vector<uint8_t> lastMaskPixels();
    bool publishing();
    bool recording();
    VelaEngine2Control::PushedSource pushedSource(const std::string& name);
    // "obs" or "standin" once the media back end is chosen; waits up to
    // waitMs while libobs is still starting ("starting" then).
    std::string backendName(int waitMs);
    // Calls fellBack once with the reason when libobs could not start.
    void onBackendFallback(std::function<void(const std::string&)> fellBack);

private:
    enum class Backend { Starting, Obs, StandIn };
    // The libobs back end; null while starting and on the stand-in. The
    // holder keeps it alive.
    std::shared_ptr<MediaBackend> obs();
    void startObs();
    void fallBack(const std::string& reason);
    // The stand-in's own device lists; m_mutex held or not yet shared.
    void standInDevices();
    // Hands both scenes to the libobs back end when they changed (or always).
    void syncBackendScene(bool always);
    // A device list from what libobs's capture sources offer now.
    void refreshDevices(MediaDeviceKind kind);
    // Where a media source's file stands in libobs; false on the stand-in.
    bool backendMedia(const std::string& name, MediaPlayback* out);
    // False, with a log line, for a kind of source the back end cannot make.
    bool offered(const std::string& name, Vela::VelaSourceType kind);
    // How long a source creation waits for libobs to finish starting.
    static constexpr int kBackendWaitMs = 10000;
    MediaVideoSettings videoSettings() const;
    MediaEncoderSettings encoderSettings() const;
    // A video setting changed: the worker hands it to libobs at once while
    // not live, and at the next start otherwise.
    void videoChanged();
    // Worker only: resets libobs's video when the settings differ from those
    // it runs with and no broadcast is live.
    void applyVideo();
    void startLocalRecording();

    // MediaBackendEvents
    void mediaPublishStarted(int result, const std::string& text) override;
    void mediaReconnecting() override;
    void mediaReconnected() override;
    void mediaPublishLost(int code) override;
    void mediaAudioLevel(const std::string& source, float magnitude, float peak, float peakHold) override;
    void mediaMixedFrame(const Vela::VideoFrame& frame) override;
    void mediaLog(const std::string& line) override;
    void mediaPost(int delayMs, std::function<void()> step) override;

    struct Node {
        std::string host;
        int nodeId = 0;
        std::string publishUrl; // "rtmp://host/app/stream"; may be absent
    };
    struct Session {
        bool valid = false;
        std::string liveId;
        int status = 0;
        bool mainSpeaker = false;
        long long pitId = 0;
        std::vector<Node> master;
        std::vector<Node> spare;
    };
    struct PushedVideo {
        int width = 0;
        int height = 0;
        // Packed I420, shared with the mixer, which reads it outside m_mutex.
        std::shared_ptr<const std::vector<uint8_t>> planes;
        uint64_t generation = 0;
    };

    template <typename... Args>
    void rec(const char* name, const Args&... args)
    {
        std::vector<std::string> texts;
        (texts.push_back(argText(args)), ...);
        record(name, std::move(texts));
    }
    // Records the call, then stores the value under the lock.
    template <typename T>
    void recordAndStore(const char* name, T& field, const T& value)
    {
        rec(name, value);
        std::lock_guard<std::mutex> lock(m_mutex);
        field = value;
    }
    static std::string argText(const char* text) { return text ? text : "(null)"; }
    static std::string argText(const std::string& text) { return text; }
    static std::string argText(bool value) { return value ? "true" : "false"; }
    template <typename T>
    static std::string argText(const T& value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    // Sets the visibility of every source of the scene with that name.
    void showIn(std::vector<SceneSource>& scene, const std::string& name, bool show);

    // Scene helpers; m_mutex held.
    SceneSource* find(const std::string& name);
    std::vector<SceneSource>* sceneOf(const std::string& name);
    int addTo(std::vector<SceneSource>& scene, bool inTemplate, const std::string& name, Vela::VelaSourceType kind);
    void removeFrom(std::vector<SceneSource>& scene, const std::string& name);
    void announceActive(const SceneSource& src, bool active);
    int64_t mediaDurationOf(const std::string& file);
    int64_t mediaPositionMs(SceneSource& src);
    void restartMedia(SceneSource& src);
    std::string sceneFile(const std::string& folder, const char* file) const;
    void writeScene(const std::string& path, const std::vector<const SceneSource*>& sources);
    std::vector<SceneSource> readScene(const std::string& path);
    void replaceScene(std::vector<SceneSource>& scene, bool inTemplate, std::vector<SceneSource> loaded,
                      const std::function<bool(const SceneSource&)>& part);
    // The current microphone or speaker; false when there is none. m_mutex held.
    bool currentDevice(bool input, VelaEngine2Control::Device& out) const;
    std::vector<SceneSource> defaultAudioSources() const;
    void setAudioDevice(const char* sourceName, const char* deviceName, const char* deviceId,
                        Vela::VelaSourceType kind);
    const char* text(std::string value);
    void log(const std::string& line);

    // Network; run on the worker thread.
    void runWorker();
    void queueTask(std::function<void()> task);
    void queueTaskAfter(int delayMs, std::function<void()> task);
    void doLogin(std::string roomId, std::string userId, std::string name, std::string password);
    void doNodeTest(bool master, int generation);
    void doStartPublish();
    void streamLoop(std::string host, int fd);
    void closeStream(bool join);
    std::string liveInfoJson(int status, const std::string& liveId);
    const Node* publishNode();

    // Mixer thread
    void runMixer();
    void meterAudio(std::chrono::steady_clock::time_point now);
    // Picture side of the mixer (Engine_Render.cpp): composes the main scene
    // into m_picture when it changed (true then), writes it as NV12, and
    // draws it into the render window.
    bool composePicture(int width, int height);
    void writeNv12(std::vector<uint8_t>& frame) const;
    void presentPicture(std::chrono::steady_clock::time_point now, bool changed);
    QImage sourceImage(const std::string& path);

    IBroadcastEngineObserver* m_observer;
    ReportQueue m_reports;
    std::atomic<bool> m_stopping{false};
    std::chrono::steady_clock::time_point m_started;

    std::mutex m_mutex;
    std::vector<SceneSource> m_main;
    std::vector<SceneSource> m_template;
    bool m_mediaClockHeld = false;
    int m_baseWidth = 1280;
    int m_baseHeight = 720;
    int m_outputWidth = 1280;
    int m_outputHeight = 720;
    int m_fps = 15;
    bool m_desktopOptimization = false;
    int m_audioBitrate = 64;
    int m_audioSampleRate = 44100;
    int m_audioChannels = 2;
    bool m_noiseSuppression = false;
    bool m_osAudioCapture = true;
    int m_bitrateLimit = 0;
    std::string m_clientVersion;
    std::string m_os;
    std::string m_cpu;
    std::shared_ptr<Vela::_MaskData> m_mask;
    int m_renderWindow = 0;
    int m_renderWidth = 0;
    int m_renderHeight = 0;
    // Held from reading the render window to handing it to the back end, so
    // that the back end always ends with the last one given.
    std::mutex m_renderWindowMutex;
    std::string m_dragged;
    int m_dragX = 0;
    int m_dragY = 0;
    std::map<std::string, PushedVideo> m_pushedVideo;
    std::map<std::string, float> m_pushedLevel;
    std::map<std::string, VelaEngine2Control::PushedSource> m_pushedCounts;
    bool m_initialized = false;

    Session m_session;
    bool m_useMaster = true;
    int m_publishNodeId = 0;
    std::string m_bestHost;
    int m_bestNodeId = 0;
    bool m_publishing = false;
    bool m_recordLive = false;
    bool m_recording = false;
    bool m_localRecord = false;
    std::string m_localRecordFolder;
    std::atomic<int> m_testGeneration{0};

    std::mutex m_workerMutex;
    std::condition_variable m_workerWake;
    std::deque<std::function<void()>> m_tasks;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> m_timedTasks;
    std::thread m_worker;

    std::mutex m_streamMutex;
    std::thread m_streamThread;
    std::atomic<bool> m_streamStop{false};
    std::atomic<uint64_t> m_streamBytes{0};
    uint64_t m_lastStatusBytes = 0;
    std::chrono::steady_clock::time_point m_lastStatusTime;
    double m_lastCpuSeconds = 0;

    std::mutex m_mixerMutex;
    std::condition_variable m_mixerWake;
    std::thread m_mixer;

    // Mixer thread only
    QImage m_picture;
    QImage m_shown;
    bool m_shownStale = true;
    std::string m_pictureKey;
    std::map<std::string, QImage> m_imageCache;
    std::chrono::steady_clock::time_point m_nextPresent;
    WindowPresenter m_presenter;
    // Under m_mutex: the render window was given or asked to update.
    bool m_presentNow = false;

    std::mutex m_renderMutex;
    QImage m_rendered;
    int m_renderedCount = 0;
    std::vector<uint8_t> m_maskPixels;

    std::mutex m_backendMutex;
    std::condition_variable m_backendChosen;
    Backend m_backendKind = Backend::Starting;
    std::string m_fallbackReason;
    std::vector<std::function<void(const std::string&)>> m_fallbackListeners;
    std::shared_ptr<MediaBackend> m_backend;
    std::thread m_backendStarter;
    // What libobs's video runs with: set by the starter before the back end is
    // shared, then by the worker alone.
    MediaVideoSettings m_appliedVideo;
    std::atomic<bool> m_videoApplyQueued{false};
    std::mutex m_syncMutex;
    std::string m_syncedScene;
    // Under m_mutex: the stop code of a stream that was lost, for the stop report.
    int m_lostCode = 0;

    std::mutex m_callsMutex;
    std::vector<VelaEngine2Control::Call> m_calls;
    std::vector<std::string> m_log;
};
