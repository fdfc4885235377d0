// The property objects. They hold no engine pointer: each call goes to the
// current engine, so an object that outlives its engine does nothing.

#include "Engine.h"

#include <algorithm>

namespace {

template <typename Fn>
void onEngine(Fn fn)
{
    std::lock_guard<std::mutex> lock(Engine::currentMutex());
    if (Engine* engine = Engine::current())
        fn(*engine);
}

std::string str(const char* text)
{
    return text ? text : "";
}

class EncodeParam final : public VideoEncodeParam {
public:
    void setEncodeMode(int mode) override { set("setEncodeMode", mode); }
    void setKeyframeInterval(int seconds) override { set("setKeyframeInterval", seconds); }
    void setVideoBitrate(int kbps) override { set("setVideoBitrate", kbps); }
    void setRateControl(int mode) override { set("setRateControl", mode); }
    void setQuality(int quality) override { set("setQuality", quality); }
    void setPreset(const char* preset) override
    {
        onEngine([&](Engine& e) { e.encoderSetPreset(preset); });
    }
    void setQPConstantParam(std::shared_ptr<QPConstantParam> param) override
    {
        if (param)
            onEngine([&](Engine& e) { e.encoderSetQp(param->qp, param->minQp, param->maxQp); });
    }

private:
    static void set(const char* what, int value)
    {
        onEngine([&](Engine& e) { e.encoderSet(what, value); });
    }
};

class CameraProperty final : public VideoSourceProperty {
public:
    explicit CameraProperty(std::string name)
        : m_name(std::move(name))
    {
    }

    void enumDevices(DeviceCallback callback) override
    {
        std::vector<VelaEngine2Control::Camera> cameras;
        onEngine([&](Engine& e) { cameras = e.cameras(); });
        for (const auto& camera : cameras)
            if (!callback || !callback(camera.name.c_str(), camera.id.c_str()))
                break;
    }

    void setDevice(const char* id, bool activate) override
    {
        onEngine([&](Engine& e) {
            e.record("VideoSourceProperty::setDevice", {str(id), activate ? "true" : "false"});
            const auto cameras = e.cameras();
            e.withSource(m_name, [&](SceneSource& s) {
                auto it = std::find_if(cameras.begin(), cameras.end(), [&](const auto& c) { return c.id == str(id); });
                s.deviceId = str(id);
                s.deviceName = it != cameras.end() ? it->name : str(id);
                if (it == cameras.end()
                    || std::find(it->resolutions.begin(), it->resolutions.end(), s.resolution) == it->resolutions.end())
                    s.resolution.clear();
            });
        });
    }

    void getCurrentDevice(CurrentCallback callback) override
    {
        std::string name;
        std::string id;
        onEngine([&](Engine& e) {
            e.readSource(m_name, [&](const SceneSource& s) {
                name = s.deviceName;
                id = s.deviceId;
            });
        });
        if (callback)
            callback(name.c_str(), id.c_str());
    }

    void enumAudioDevices(DeviceCallback callback) override
    {
        std::vector<VelaEngine2Control::Device> devices;
        onEngine([&](Engine& e) { devices = e.audioInputs(); });
        for (const auto& device : devices)
            if (!callback || !callback(device.name.c_str(), device.id.c_str()))
                break;
    }

    void setAudioDevice(const char* id) override
    {
        onEngine([&](Engine& e) {
            e.record("VideoSourceProperty::setAudioDevice", {str(id)});
            e.withSource(m_name, [&](SceneSource& s) { s.cameraAudioDeviceId = str(id); });
        });
    }

    void getCurrentAudioDevice(CurrentCallback callback) override
    {
        std::string name;
        std::string id;
        onEngine([&](Engine& e) {
            e.readSource(m_name, [&](const SceneSource& s) { id = s.cameraAudioDeviceId; });
            for (const auto& device : e.audioInputs())
                if (device.id == id)
                    name = device.name;
        });
        if (callback)
            callback(name.c_str(), id.c_str());
    }

    void setAudioOutputMode(int mode) override
    {
        onEngine([&](Engine& e) {
            e.record("VideoSourceProperty::setAudioOutputMode", {std::to_string(mode)});
            e.withSource(m_name, [&](SceneSource& s) { s.audioOutputMode = mode; });
        });
    }

    int getAudioOutputMode() override
    {
        int mode = 0;
        onEngine([&](Engine& e) { e.readSource(m_name, [&](const SceneSource& s) { mode = s.audioOutputMode; }); });
        return mode;
    }

    void setCustomAudioDevice(bool custom) override
    {
        onEngine([&](Engine& e) {
            e.record("VideoSourceProperty::setCustomAudioDevice", {custom ? "true" : "false"});
            e.withSource(m_name, [&](SceneSource& s) { s.customAudioDevice = custom; });
        });
    }

    bool isCustomAudioDevice() override
    {
        bool custom = false;
        onEngine([&](Engine& e) { e.readSource(m_name, [&](const SceneSource& s) { custom = s.customAudioDevice; }); });
        return custom;
    }

    void showDeviceConfig(uint64_t windowHandle) override
    {
        onEngine([&](Engine& e) { e.record("VideoSourceProperty::showDeviceConfig", {std::to_string(windowHandle)}); });
    }

    void setCustomResolution(bool custom) override
    {
        onEngine([&](Engine& e) {
            e.record("VideoSourceProperty::setCustomResolution", {custom ? "true" : "false"});
            e.withSource(m_name, [&](SceneSource& s) { s.customResolution = custom; });
        });
    }

    bool isCustomResolution() override
    {
        bool custom = false;
        onEngine([&](Engine& e) { e.readSource(m_name, [&](const SceneSource& s) { custom = s.customResolution; }); });
        return custom;
    }

    void enumResolutions(std::function<bool(const char*)> callback) override
    {
        std::vector<std::string> resolutions;
        onEngine([&](Engine& e) {
            std::string id;
            e.readSource(m_name, [&](const SceneSource& s) { id = s.deviceId; });
            for (const auto& camera : e.cameras())
                if (camera.id == id)
                    resolutions = camera.resolutions;
        });
        for (const std::string& resolution : resolutions)
            if (!callback || !callback(resolution.c_str()))
                break;
    }

    void setResolution(const char* resolution) override
    {
        onEngine([&](Engine& e) {
            e.record("VideoSourceProperty::setResolution", {str(resolution)});
            e.withSource(m_name, [&](SceneSource& s) { s.resolution = str(resolution); });
        });
    }

    const char* getResolution() override
    {
        onEngine([&](Engine& e) { e.readSource(m_name, [&](const SceneSource& s) { m_resolution = s.resolution; }); });
        return m_resolution.c_str();
    }

private:
    std::string m_name;
    std::string m_resolution;
};

class AudioInputProperty final : public AudioInputSourceProperty {
public:
    explicit AudioInputProperty(std::string name)
        : m_name(std::move(name))
    {
    }

    void enumDevices(std::function<bool(const char*, const char*)> callback) override
    {
        std::vector<VelaEngine2Control::Device> devices;
        onEngine([&](Engine& e) { devices = e.audioInputs(); });
        for (const auto& device : devices)
            if (!callback || !callback(device.name.c_str(), device.id.c_str()))
                break;
    }

    // The bound device while it is present; an unbound source uses the
    // system's current microphone. Empty texts when there is none.
    void getCurrentDevice(std::function<void(const char*, const char*)> callback) override
    {
        std::string name;
        std::string id;
        onEngine([&](Engine& e) {
            std::string bound;
            const bool exists = e.readSource(m_name, [&](const SceneSource& s) { bound = s.deviceId; });
            const auto devices = e.audioInputs();
            if (exists && !bound.empty()) {
                for (const auto& device : devices) {
                    if (device.id == bound) {
                        name = device.name;
                        id = device.id;
                    }
                }
                return;
            }
            e.getCurrentAudioInputDevice([&](const char* n, const char* i) {
                name = n;
                id = i;
            });
        });
        if (callback)
            callback(name.c_str(), id.c_str());
    }

private:
    std::string m_name;
};

} // namespace

std::shared_ptr<VideoEncodeParam> VideoEncodeParam::create()
{
    return std::make_shared<EncodeParam>();
}

std::shared_ptr<VideoSourceProperty> VideoSourceProperty::create(const char* name, bool createIfMissing)
{
    onEngine([&](Engine& e) {
        e.record("VideoSourceProperty::create", {str(name), createIfMissing ? "true" : "false"});
        if (createIfMissing && !e.hasSource(name))
            e.addSource(name, Vela::SourceCamera);
    });
    return std::make_shared<CameraProperty>(str(name));
}

std::shared_ptr<AudioInputSourceProperty> AudioInputSourceProperty::create(const char* sourceName)
{
    return std::make_shared<AudioInputProperty>(str(sourceName));
}
