/*
 * Declares the broadcast engine's abstract interface. create builds an engine bound to an
 * observer, initialize and login cover start-up, and the remaining groups edit the main and
 * template scenes, their sources and filters, the preview, audio devices, video and encoder
 * settings, publishing, recording and node tests. Outcomes of longer work such as login,
 * publishing, live ids and node tests come back later as observer reports on engine threads, not
 * as return values. An engine ends only through release, which its protected destructor enforces.
 */
#pragma once
// The broadcast engine: captures, mixes, previews, encodes, publishes and
// records, and tests the ingest nodes.
//
// Conventions:
// - Texts are UTF-8; arguments are valid only during the call. A returned
//   text stays valid at least until the same thread's next engine call.
// - Enumeration callbacks run inside the call and stop when they return false.
// - Sources are known by unique names across the main and the template scene.
// - Reports reach the observer on the engine's own threads, after the call
//   that caused them has returned; none arrives after release() returned.

#include "AudioInputSourceProperty.h"
#include "IBroadcastEngineObserver.h"
#include "VelaEngine2Export.h"
#include "VelaTypes.h"
#include "VideoEncodeParam.h"
#include "VideoSourceProperty.h"

#include <cstdint>
#include <functional>
#include <memory>

// Pure interface with a protected destructor: code outside the engine cannot delete an engine
// directly and must hand it to release.
class VELAENGINE2_API IBroadcastEngine {
public:
    using DeviceCallback = std::function<bool(const char* name, const char* id)>;
    using CurrentDeviceCallback = std::function<void(const char* name, const char* id)>;
    using SourceCallback = std::function<bool(Vela::VelaSourceType kind, const char* name)>;
    using WindowCallback = std::function<bool(const char* text, const char* value)>;

    // Returns a new engine that sends every report to observer; the observer must stay valid until
    // release returns, since reports may arrive on engine threads up to that point.
    static IBroadcastEngine* create(IBroadcastEngineObserver* observer);
    // Stops every thread of the engine and deletes it.
    static void release(IBroadcastEngine* engine);

    // Start-up and session
    virtual int initialize() = 0;
    // The sign-in outcome comes back later as an observer report with a result and a text, after
    // this call has returned.
    virtual int login(const char* roomId, const char* userId, const char* name, const char* password) = 0;
    virtual void notifyRoomAuthorized(const char* viewerId) = 0;
    virtual void setClientVersion(const char* version) = 0;
    virtual void setSystemInfo(const char* os, const char* cpu) = 0;
    virtual void reportData(const char* text) = 0;
    virtual void getStatusBarValue(Vela::StatusBarValue* out) = 0;
    // Nanoseconds from a monotonic clock, unless test control has fixed the value with setClockNs.
    virtual int64_t getClockNs() = 0;

    // Scenes (kind 0 or 1 selects the scene file of the main scene)
    virtual void loadScene(const char* folder, int kind) = 0;
    virtual void saveScene(const char* folder, int kind) = 0;
    // Template sources share one name space with the main scene's sources, so a name already used
    // in either scene must not be used again.
    virtual void loadTemplateScene(const char* folder) = 0;
    virtual void saveTemplateScene(const char* folder) = 0;

    // Sources
    virtual int addSource(const char* name, Vela::VelaSourceType kind) = 0;
    virtual int addTemplateSource(const char* name, Vela::VelaSourceType kind) = 0;
    virtual void removeSource(const char* name) = 0;
    virtual void removeTemplateSource(const char* name) = 0;
    virtual bool hasSource(const char* name) = 0;
    // Walk indices from 0 upward; getSourceTypeAt answers SourceNone (11) past the last source,
    // which ends the walk.
    virtual const char* getSourceNameAt(int index) = 0;
    virtual Vela::VelaSourceType getSourceTypeAt(int index) = 0;
    virtual Vela::VelaSourceType getSourceType(const char* name) = 0;
    // The callback runs inside this call, and enumeration stops as soon as it returns false.
    virtual void enumSources(SourceCallback callback) = 0;
    virtual int getCameraCount() = 0;
    // op takes a Vela::MoveOperation: 0 to 3 move the source up, down, to the top or to the
    // bottom, 10 fits it keeping its aspect and 11 stretches it.
    virtual void moveSource(const char* name, int op) = 0;
    virtual void swapSources(const char* nameA, const char* nameB) = 0;
    // Box values are fractions of the output picture: x 0.5, y 0, width 0.5, height 1 is the right
    // half at any output resolution.
    virtual void setSourceTransform(const char* name, const Vela::SourceTransform& transform) = 0;
    // The text shown for a source where the engine labels it; the source keeps
    // its name. An empty text shows the name again.
    virtual void setSourceDisplayName(const char* name, const char* displayName) = 0;
    virtual bool isSourceVisible(const char* name) = 0;
    virtual void setSourceVisible(const char* name, bool visible) = 0;
    virtual void showSource(const char* name, bool show) = 0;
    virtual void showTemplateSource(const char* name, bool show) = 0;
    virtual bool isSourceActive(const char* name) = 0;
    virtual void setSourceActive(const char* name, bool active) = 0;
    virtual bool getSourceState(const char* name) = 0;
    virtual void setSourceState(const char* name, bool state) = 0;
    virtual void setSourceEditing(const char* name, bool editing) = 0;
    virtual void showSourceProperties(const char* name) = 0;
    virtual void commitSourceChange() = 0;
    virtual void addSourcePreview(const char* name, uint64_t windowId, int width, int height) = 0;
    virtual void removeSourcePreview(const char* name) = 0;
    virtual float getSourceVolume(const char* name) = 0;
    virtual void setSourceVolume(const char* name, int percent) = 0;
    virtual bool isLocalMedia(const char* name) = 0;
    virtual int getVideoBitrateLimit(int limit) = 0;

    // Preview
    virtual void setRenderWindow(int windowId, int width, int height) = 0;
    virtual void updatePreview() = 0;
    // The returned text stays valid only until this thread's next engine call; copy it before
    // calling the engine again.
    virtual const char* previewMousePress(const Vela::PreviewMouseEvent* event) = 0;
    virtual void previewMouseRelease(const Vela::PreviewMouseEvent* event) = 0;
    virtual void previewMouseMove(const Vela::PreviewMouseEvent* event) = 0;
    virtual void getMaskData(std::shared_ptr<Vela::_MaskData>& out) = 0;
    // bits remains owned by the preview widget; a record without pixels may also be handed over.
    virtual void setMaskData(std::shared_ptr<Vela::_MaskData> mask) = 0;

    // Capture properties
    virtual void getAreaCaptureRect(const char* name, int out[4]) = 0;
    virtual void setAreaCaptureRect(const char* name, const int rect[4]) = 0;
    virtual const char* getMonitorAt(int index) = 0;
    virtual const char* getCaptureMonitor(const char* name) = 0;
    virtual void setCaptureMonitor(const char* name, const char* monitor) = 0;
    // Each window arrives as a text and a value; returning false from the callback stops the walk.
    virtual void enumCaptureWindows(WindowCallback callback) = 0;
    virtual const char* getCaptureWindow(const char* name) = 0;
    virtual int setCaptureWindow(const char* name, const char* window) = 0;
    virtual bool getCaptureCursor(const char* name) = 0;
    virtual void setCaptureCursor(const char* name, bool capture) = 0;
    virtual bool getCaptureCompatibility(const char* name) = 0;
    virtual void setCaptureCompatibility(const char* name, bool compatible) = 0;
    virtual const char* getStreamUrl(const char* name) = 0;
    virtual void setStreamUrl(const char* name, const char* url) = 0;
    virtual const char* getImageFile(const char* name, int index) = 0;
    virtual void setImageFile(const char* name, const char* path) = 0;
    virtual void setCameraDevice(const char* name, const char* device) = 0;

    // Filters
    virtual bool hasSourceFilter(const char* name, const char* filter) = 0;
    virtual void addSourceFilter(const char* name, const char* filter) = 0;
    virtual bool isFilterEnabled(const char* name, const char* filter) = 0;
    virtual void setFilterEnabled(const char* name, const char* filter, bool enabled) = 0;
    virtual const char* getColorKeyColor(const char* name, const char* filter) = 0;
    virtual void setColorKeyColor(const char* name, const char* filter, const char* color) = 0;
    virtual int getColorKeySimilarity(const char* name, const char* filter) = 0;
    virtual void setColorKeySimilarity(const char* name, const char* filter, int similarity) = 0;

    // Media sources ("disable" means no file, no picture, no output device)
    virtual const char* getMediaFile(const char* name) = 0;
    virtual void setMediaFile(const char* name, const char* file) = 0;
    virtual const char* getMediaPlaylist(const char* name) = 0;
    virtual void setMediaPlaylist(const char* name, const char* joined) = 0;
    virtual bool getMediaPlayState(const char* name) = 0;
    virtual void setMediaPlayState(const char* name, bool paused) = 0;
    virtual void setMediaPlayMode(const char* name, bool repeat) = 0;
    virtual int64_t getMediaDuration(const char* name) = 0;
    virtual int getMediaPosition(const char* name) = 0;
    // Takes seconds as a double: 1.5 seeks to 1500 ms into the file.
    virtual void seekMedia(const char* name, double seconds) = 0;
    virtual bool isValidMediaFile(const char* name, const char* file) = 0;
    virtual bool getMediaSaveFlag(const char* name) = 0;
    virtual void setMediaSaveFlag(const char* name, bool save) = 0;
    virtual void setMediaPicture(const char* name, const char* path) = 0;
    // "disable" or a device name the engine does not know leaves the source with no output, while
    // a media source never routed plays to the current speaker.
    virtual void setMediaAudioDevice(const char* name, const char* deviceName) = 0;

    // Audio
    virtual void enumAudioInputDevices(DeviceCallback callback) = 0;
    virtual void enumAudioOutputDevices(DeviceCallback callback) = 0;
    // The current device need not appear in the enumerated list, and there may be no current
    // device at all.
    virtual bool getCurrentAudioInputDevice(CurrentDeviceCallback callback) = 0;
    virtual bool getCurrentAudioOutputDevice(CurrentDeviceCallback callback) = 0;
    virtual void setAudioInputDevice(const char* sourceName, const char* deviceName, const char* deviceId) = 0;
    virtual void setAudioOutputDevice(const char* sourceName, const char* deviceName, const char* deviceId) = 0;
    virtual int64_t getAudioSyncOffset(const char* sourceName) = 0;
    virtual void setAudioSyncOffset(const char* sourceName, int64_t offset) = 0;
    virtual void setNoiseSuppression(bool enabled) = 0;
    virtual void setOSAudioCapture(bool enabled) = 0;

    // Video and encoding
    virtual void getBaseResolution(int* cx, int* cy) = 0;
    virtual void setBaseResolution(int cx, int cy) = 0;
    virtual void getOutputResolution(int* cx, int* cy) = 0;
    virtual void setOutputResolution(int cx, int cy) = 0;
    virtual int getFrameRate() = 0;
    virtual void setFrameRate(int fps) = 0;
    virtual void applyVideoSettings() = 0;
    virtual void setDesktopOptimization(bool enabled) = 0;
    virtual void setAudioBitrate(int kbps) = 0;
    virtual void setAudioSampleRate(int hz) = 0;
    virtual void setAudioChannels(int channels) = 0;

    // Publishing, recording and ingest nodes
    virtual int createLiveId() = 0;
    // Its result and text come back later through the observer, as with login; stopPublish
    // likewise reports a stop code afterwards.
    virtual int startPublish() = 0;
    virtual void stopPublish() = 0;
    virtual void abortPublish() = 0;
    virtual void setRecordLive(bool record) = 0;
    virtual int startRecord() = 0;
    virtual void stopRecord() = 0;
    virtual void setLocalRecordEnabled(bool enabled) = 0;
    virtual void setLocalRecordFolder(const char* folder) = 0;
    // Each tested node's figures, such as connect time, bandwidth, loss and mark, are reported
    // through the observer rather than returned.
    virtual int startNodeSpeedTest() = 0;
    virtual void cancelNodeSpeedTest() = 0;
    virtual const char* getBestNode(int* nodeId) = 0;
    virtual void setPublishNode(int nodeId) = 0;
    virtual void setUseMasterLine(bool master) = 0;

    // Pushed sources (callable from any thread)
    virtual int pushVideoFrame(const char* name, const Vela::VideoFrame* frame) = 0;
    // Samples are interleaved, bitsPerSample wide, with channels samples per frame: 480 frames of
    // stereo 16-bit sound take 480 x 2 x 2 = 1920 bytes.
    virtual int pushAudioFrame(const char* name, const Vela::AudioFrame* frame) = 0;

protected:
    virtual ~IBroadcastEngine() = default;
};
