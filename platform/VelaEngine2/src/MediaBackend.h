#pragma once
// The seam below the scene model: what does pictures, sound, encoding,
// publishing and local recording. The engine keeps the scene model and hands
// the back end the main and the template scene whenever they changed; the
// back end reports through MediaBackendEvents on its own threads.

#include "SceneSource.h"
#include "VelaTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MediaVideoSettings {
    int baseWidth = 1280;
    int baseHeight = 720;
    int outputWidth = 1280;
    int outputHeight = 720;
    int fps = 15;
    int audioSampleRate = 44100;
    int audioChannels = 2;

    bool operator==(const MediaVideoSettings& o) const
    {
        return baseWidth == o.baseWidth && baseHeight == o.baseHeight && outputWidth == o.outputWidth
               && outputHeight == o.outputHeight && fps == o.fps && audioSampleRate == o.audioSampleRate
               && audioChannels == o.audioChannels;
    }
    bool operator!=(const MediaVideoSettings& o) const { return !(*this == o); }
};

struct MediaEncoderSettings {
    int videoBitrate = 450;
    int keyframeInterval = 2;
    // 1 constant bitrate; 0 variable rate at the quality, capped at the
    // bitrate; 3 constant QP (qp)
    int rateControl = 1;
    int quality = 23;
    int encodeMode = 0;  // 1: low delay
    std::string preset = "veryfast";
    bool hasQp = false;
    int qp = 0;
    int minQp = 0;
    int maxQp = 0;
    int audioBitrate = 64;
};

// Devices the capture sources can take, as the system lists them.
enum class MediaDeviceKind { Camera, Microphone, Speaker, Window };

struct MediaDevice {
    std::string name;
    std::string id;
};

// Where a media source's file stands, in milliseconds.
struct MediaPlayback {
    int64_t durationMs = 0;
    int64_t positionMs = 0;
    bool ended = false;
    bool failed = false; // the file could not be played
    std::string file;    // the file these figures are of
};

struct MediaStatus {
    double fps = 0;
    int droppedFrames = 0;
    int totalFrames = 0;
    uint64_t bytesSent = 0;
};

class MediaBackendEvents {
public:
    virtual ~MediaBackendEvents() = default;
    // The stream started (0) or could not start (a publish start result).
    virtual void mediaPublishStarted(int result, const std::string& text) = 0;
    virtual void mediaReconnecting() = 0;
    virtual void mediaReconnected() = 0;
    // The stream ended without being asked to: code is a publish stop code.
    virtual void mediaPublishLost(int code) = 0;
    virtual void mediaAudioLevel(const std::string& source, float magnitude, float peak, float peakHold) = 0;
    virtual void mediaMixedFrame(const Vela::VideoFrame& frame) = 0;
    virtual void mediaLog(const std::string& line) = 0;
    // Runs the step after delayMs on the thread that makes the publishing
    // calls, which owns the back end's publishing state.
    virtual void mediaPost(int delayMs, std::function<void()> step) = 0;
};

class MediaBackend {
public:
    virtual ~MediaBackend() = default;

    // Both scenes in drawing order (index 0 at the bottom): sources are
    // created, changed, shown, hidden, moved and removed to match them. The
    // main scene is the broadcast picture; the template scene's sources are
    // seen through their source previews.
    virtual void syncScenes(const std::vector<SceneSource>& main, const std::vector<SceneSource>& templ) = 0;
    // False for a kind of source that cannot be made here.
    virtual bool offers(Vela::VelaSourceType kind) = 0;
    // What the capture sources offer now; empty when there is nothing.
    virtual std::vector<MediaDevice> devices(MediaDeviceKind kind) = 0;
    // The picture sizes ("640x480") a camera source's device offers now.
    virtual std::vector<std::string> resolutions(const std::string& source) = 0;
    // Where a media source's file stands; false while the source is not known here.
    virtual bool mediaPlayback(const std::string& source, MediaPlayback* out) = 0;
    // Keeps every paused media file where it stands; called on each beat.
    virtual void holdPausedMedia() = 0;
    virtual void seekMedia(const std::string& source, int64_t positionMs) = 0;
    // Play after the end starts the file again.
    virtual void playMedia(const std::string& source, bool paused) = 0;
    virtual void setRenderWindow(uint64_t window, int width, int height) = 0;
    virtual void addSourcePreview(const std::string& name, uint64_t window, int width, int height) = 0;
    virtual void removeSourcePreview(const std::string& name) = 0;
    // False while an output runs: video cannot change then.
    virtual bool resetVideo(const MediaVideoSettings& settings) = 0;
    // Asynchronous: the result arrives through mediaPublishStarted.
    virtual void startPublish(const std::string& server, const std::string& key,
                              const MediaEncoderSettings& settings) = 0;
    virtual void stopPublish() = 0;
    virtual bool startRecording(const std::string& path, const MediaEncoderSettings& settings) = 0;
    virtual void stopRecording() = 0;
    virtual bool pushVideo(const std::string& source, const Vela::VideoFrame& frame) = 0;
    virtual bool pushAudio(const std::string& source, const Vela::AudioFrame& frame) = 0;
    virtual MediaStatus status() = 0;
};

// The entry point of the libobs back-end module, found by name.
using CreateMediaBackend = MediaBackend* (*)(MediaBackendEvents* events, const MediaVideoSettings& settings,
                                             const char* programDir, const char* configDir, std::string* error);
