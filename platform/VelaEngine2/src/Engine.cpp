#include "IBroadcastEngine.h"

#include <chrono>

namespace {

class StubEngine final : public IBroadcastEngine {
public:
    explicit StubEngine(IBroadcastEngineObserver* observer) : m_observer(observer) {}
    int initialize() override { return 0; }
    int login(const char* /*roomId*/, const char* /*userId*/, const char* /*name*/, const char* /*password*/) override { return 0; }
    void notifyRoomAuthorized(const char* /*viewerId*/) override {  }
    void setClientVersion(const char* /*version*/) override {  }
    void setSystemInfo(const char* /*os*/, const char* /*cpu*/) override {  }
    void reportData(const char* /*text*/) override {  }
    void getStatusBarValue(Vela::StatusBarValue* /*out*/) override {  }
    int64_t getClockNs() override { return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
    void loadScene(const char* /*folder*/, int /*kind*/) override {  }
    void saveScene(const char* /*folder*/, int /*kind*/) override {  }
    void loadTemplateScene(const char* /*folder*/) override {  }
    void saveTemplateScene(const char* /*folder*/) override {  }
    int addSource(const char* /*name*/, Vela::VelaSourceType /*kind*/) override { return 0; }
    int addTemplateSource(const char* /*name*/, Vela::VelaSourceType /*kind*/) override { return 0; }
    void removeSource(const char* /*name*/) override {  }
    void removeTemplateSource(const char* /*name*/) override {  }
    bool hasSource(const char* /*name*/) override { return false; }
    const char* getSourceNameAt(int /*index*/) override { return ""; }
    Vela::VelaSourceType getSourceTypeAt(int /*index*/) override { return Vela::SourceNone; }
    Vela::VelaSourceType getSourceType(const char* /*name*/) override { return Vela::SourceNone; }
    void enumSources(SourceCallback /*callback*/) override {  }
    int getCameraCount() override { return 0; }
    void moveSource(const char* /*name*/, int /*op*/) override {  }
    void swapSources(const char* /*nameA*/, const char* /*nameB*/) override {  }
    void setSourceTransform(const char* /*name*/, const Vela::SourceTransform& /*transform*/) override {  }
    bool isSourceVisible(const char* /*name*/) override { return false; }
    void setSourceVisible(const char* /*name*/, bool /*visible*/) override {  }
    void showSource(const char* /*name*/, bool /*show*/) override {  }
    void showTemplateSource(const char* /*name*/, bool /*show*/) override {  }
    bool isSourceActive(const char* /*name*/) override { return false; }
    void setSourceActive(const char* /*name*/, bool /*active*/) override {  }
    bool getSourceState(const char* /*name*/) override { return false; }
    void setSourceState(const char* /*name*/, bool /*state*/) override {  }
    void setSourceEditing(const char* /*name*/, bool /*editing*/) override {  }
    void showSourceProperties(const char* /*name*/) override {  }
    void commitSourceChange() override {  }
    void addSourcePreview(const char* /*name*/, uint64_t /*windowId*/, int /*width*/, int /*height*/) override {  }
    void removeSourcePreview(const char* /*name*/) override {  }
    float getSourceVolume(const char* /*name*/) override { return 1.0f; }
    void setSourceVolume(const char* /*name*/, int /*percent*/) override {  }
    bool isLocalMedia(const char* /*name*/) override { return false; }
    int getVideoBitrateLimit(int /*limit*/) override { return 0; }
    void setRenderWindow(int /*windowId*/, int /*width*/, int /*height*/) override {  }
    void updatePreview() override {  }
    const char* previewMousePress(const Vela::PreviewMouseEvent* /*event*/) override { return ""; }
    void previewMouseRelease(const Vela::PreviewMouseEvent* /*event*/) override {  }
    void previewMouseMove(const Vela::PreviewMouseEvent* /*event*/) override {  }
    void getMaskData(std::shared_ptr<Vela::_MaskData>& /*out*/) override {  }
    void setMaskData(std::shared_ptr<Vela::_MaskData> /*mask*/) override {  }
    void getAreaCaptureRect(const char* /*name*/, int /*out*/[4]) override {  }
    void setAreaCaptureRect(const char* /*name*/, const int /*rect*/[4]) override {  }
    const char* getMonitorAt(int /*index*/) override { return ""; }
    const char* getCaptureMonitor(const char* /*name*/) override { return ""; }
    void setCaptureMonitor(const char* /*name*/, const char* /*monitor*/) override {  }
    void enumCaptureWindows(WindowCallback /*callback*/) override {  }
    const char* getCaptureWindow(const char* /*name*/) override { return ""; }
    int setCaptureWindow(const char* /*name*/, const char* /*window*/) override { return 0; }
    bool getCaptureCursor(const char* /*name*/) override { return false; }
    void setCaptureCursor(const char* /*name*/, bool /*capture*/) override {  }
    bool getCaptureCompatibility(const char* /*name*/) override { return false; }
    void setCaptureCompatibility(const char* /*name*/, bool /*compatible*/) override {  }
    const char* getStreamUrl(const char* /*name*/) override { return ""; }
    void setStreamUrl(const char* /*name*/, const char* /*url*/) override {  }
    const char* getImageFile(const char* /*name*/, int /*index*/) override { return ""; }
    void setImageFile(const char* /*name*/, const char* /*path*/) override {  }
    void setCameraDevice(const char* /*name*/, const char* /*device*/) override {  }
    bool hasSourceFilter(const char* /*name*/, const char* /*filter*/) override { return false; }
    void addSourceFilter(const char* /*name*/, const char* /*filter*/) override {  }
    bool isFilterEnabled(const char* /*name*/, const char* /*filter*/) override { return false; }
    void setFilterEnabled(const char* /*name*/, const char* /*filter*/, bool /*enabled*/) override {  }
    const char* getColorKeyColor(const char* /*name*/, const char* /*filter*/) override { return ""; }
    void setColorKeyColor(const char* /*name*/, const char* /*filter*/, const char* /*color*/) override {  }
    int getColorKeySimilarity(const char* /*name*/, const char* /*filter*/) override { return 0; }
    void setColorKeySimilarity(const char* /*name*/, const char* /*filter*/, int /*similarity*/) override {  }
    const char* getMediaFile(const char* /*name*/) override { return ""; }
    void setMediaFile(const char* /*name*/, const char* /*file*/) override {  }
    const char* getMediaPlaylist(const char* /*name*/) override { return ""; }
    void setMediaPlaylist(const char* /*name*/, const char* /*joined*/) override {  }
    bool getMediaPlayState(const char* /*name*/) override { return false; }
    void setMediaPlayState(const char* /*name*/, bool /*paused*/) override {  }
    void setMediaPlayMode(const char* /*name*/, bool /*repeat*/) override {  }
    int64_t getMediaDuration(const char* /*name*/) override { return 0; }
    int getMediaPosition(const char* /*name*/) override { return 0; }
    void seekMedia(const char* /*name*/, double /*seconds*/) override {  }
    bool isValidMediaFile(const char* /*name*/, const char* /*file*/) override { return false; }
    bool getMediaSaveFlag(const char* /*name*/) override { return false; }
    void setMediaSaveFlag(const char* /*name*/, bool /*save*/) override {  }
    void setMediaPicture(const char* /*name*/, const char* /*path*/) override {  }
    void setMediaAudioDevice(const char* /*name*/, const char* /*deviceName*/) override {  }
    void enumAudioInputDevices(DeviceCallback /*callback*/) override {  }
    void enumAudioOutputDevices(DeviceCallback /*callback*/) override {  }
    bool getCurrentAudioInputDevice(CurrentDeviceCallback /*callback*/) override { return false; }
    bool getCurrentAudioOutputDevice(CurrentDeviceCallback /*callback*/) override { return false; }
    void setAudioInputDevice(const char* /*sourceName*/, const char* /*deviceName*/, const char* /*deviceId*/) override {  }
    void setAudioOutputDevice(const char* /*sourceName*/, const char* /*deviceName*/, const char* /*deviceId*/) override {  }
    int64_t getAudioSyncOffset(const char* /*sourceName*/) override { return 0; }
    void setAudioSyncOffset(const char* /*sourceName*/, int64_t /*offset*/) override {  }
    void setNoiseSuppression(bool /*enabled*/) override {  }
    void setOSAudioCapture(bool /*enabled*/) override {  }
    void getBaseResolution(int* /*cx*/, int* /*cy*/) override {  }
    void setBaseResolution(int /*cx*/, int /*cy*/) override {  }
    void getOutputResolution(int* /*cx*/, int* /*cy*/) override {  }
    void setOutputResolution(int /*cx*/, int /*cy*/) override {  }
    int getFrameRate() override { return 0; }
    void setFrameRate(int /*fps*/) override {  }
    void applyVideoSettings() override {  }
    void setDesktopOptimization(bool /*enabled*/) override {  }
    void setAudioBitrate(int /*kbps*/) override {  }
    void setAudioSampleRate(int /*hz*/) override {  }
    void setAudioChannels(int /*channels*/) override {  }
    int createLiveId() override { return 0; }
    int startPublish() override { return 0; }
    void stopPublish() override {  }
    void abortPublish() override {  }
    void setRecordLive(bool /*record*/) override {  }
    int startRecord() override { return 0; }
    void stopRecord() override {  }
    void setLocalRecordEnabled(bool /*enabled*/) override {  }
    void setLocalRecordFolder(const char* /*folder*/) override {  }
    int startNodeSpeedTest() override { return 0; }
    void cancelNodeSpeedTest() override {  }
    const char* getBestNode(int* /*nodeId*/) override { return ""; }
    void setPublishNode(int /*nodeId*/) override {  }
    void setUseMasterLine(bool /*master*/) override {  }
    int pushVideoFrame(const char* /*name*/, const Vela::VideoFrame* /*frame*/) override { return 0; }
    int pushAudioFrame(const char* /*name*/, const Vela::AudioFrame* /*frame*/) override { return 0; }
    IBroadcastEngineObserver* m_observer;
};

} // namespace

IBroadcastEngine* IBroadcastEngine::create(IBroadcastEngineObserver* observer)
{
    return new StubEngine(observer);
}

void IBroadcastEngine::release(IBroadcastEngine* engine)
{
    delete engine;
}

std::shared_ptr<VideoEncodeParam> VideoEncodeParam::create()
{
    struct Param final : VideoEncodeParam {
        void setEncodeMode(int) override {}
        void setKeyframeInterval(int) override {}
        void setVideoBitrate(int) override {}
        void setQPConstantParam(std::shared_ptr<QPConstantParam>) override {}
        void setRateControl(int) override {}
        void setPreset(const char*) override {}
        void setQuality(int) override {}
    };
    return std::make_shared<Param>();
}

std::shared_ptr<VideoSourceProperty> VideoSourceProperty::create(const char*, bool)
{
    struct Property final : VideoSourceProperty {
        void enumDevices(DeviceCallback) override {}
        void setDevice(const char*, bool) override {}
        void getCurrentDevice(CurrentCallback) override {}
        void enumAudioDevices(DeviceCallback) override {}
        void setAudioDevice(const char*) override {}
        void getCurrentAudioDevice(CurrentCallback) override {}
        void setAudioOutputMode(int) override {}
        int getAudioOutputMode() override { return 1; }
        void setCustomAudioDevice(bool) override {}
        bool isCustomAudioDevice() override { return false; }
        void showDeviceConfig(uint64_t) override {}
        void setCustomResolution(bool) override {}
        bool isCustomResolution() override { return false; }
        void enumResolutions(std::function<bool(const char*)>) override {}
        void setResolution(const char*) override {}
        const char* getResolution() override { return ""; }
    };
    return std::make_shared<Property>();
}

std::shared_ptr<AudioInputSourceProperty> AudioInputSourceProperty::create(const char*)
{
    struct Property final : AudioInputSourceProperty {
        void enumDevices(std::function<bool(const char*, const char*)>) override {}
        void getCurrentDevice(std::function<void(const char*, const char*)>) override {}
    };
    return std::make_shared<Property>();
}
