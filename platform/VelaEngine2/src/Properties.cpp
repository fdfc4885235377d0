// The property objects. They hold no engine pointer: each call goes to the
// current engine, so an object that outlives its engine does nothing.

#include "Engine.h"

#include <algorithm>

namespace {

// Holds the engine's current mutex for the whole call, so the engine cannot be swapped or torn
// down while fn runs. Without a current engine, fn is skipped and nothing happens. Because the
// mutex is a plain std::mutex, fn must not reach onEngine again.
template <typename Fn>
void onEngine(Fn fn)
{
    std::lock_guard<std::mutex> lock(Engine::currentMutex());
    if (Engine* engine = Engine::current())
        fn(*engine);
}

// Every integer setter forwards a call name and the value through encoderSet. The object keeps no
// settings of its own, so a setting made while no engine is current is simply lost.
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
        // A null param is ignored. Otherwise qp, minQp and maxQp go through exactly as given.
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

    // Copies the camera list while holding the lock, then calls the callback after the lock is
    // released, so the callback may use property objects again without re-locking the engine
    // mutex. The loop stops at the first false return, and an empty callback ends it at once.
    void enumDevices(DeviceCallback callback) override
    {
        std::vector<VelaEngine2Control::Camera> cameras;
        onEngine([&](Engine& e) { cameras = e.cameras(); });
        for (const auto& camera : cameras)
            if (!callback || !callback(camera.name.c_str(), camera.id.c_str()))
                break;
    }

    // The name comes from the matching listed camera, or is the id itself when no camera matches.
    // The resolution is cleared when the camera is unknown or does not offer it; for example,
    // switching to a camera offering only "1280x720" clears "1920x1080".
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

    // The values are read under the lock and handed to the callback outside it. Without an engine,
    // both texts are empty.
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
        store("VideoSourceProperty::setAudioDevice", str(id), &SceneSource::cameraAudioDeviceId, str(id));
    }

    // The name is looked up by id among the current audio inputs. If the stored device is not
    // listed, the id is still reported with an empty name.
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
        store("VideoSourceProperty::setAudioOutputMode", std::to_string(mode), &SceneSource::audioOutputMode, mode);
    }

    // Without an engine, this gives 0, not the source's default of 1.
    int getAudioOutputMode() override { return load(&SceneSource::audioOutputMode); }

    void setCustomAudioDevice(bool custom) override
    {
        store("VideoSourceProperty::setCustomAudioDevice", custom ? "true" : "false", &SceneSource::customAudioDevice,
              custom);
    }

    bool isCustomAudioDevice() override { return load(&SceneSource::customAudioDevice); }

    // Only records the call, with the handle written as decimal text.
    void showDeviceConfig(uint64_t windowHandle) override
    {
        onEngine([&](Engine& e) { e.record("VideoSourceProperty::showDeviceConfig", {std::to_string(windowHandle)}); });
    }

    void setCustomResolution(bool custom) override
    {
        store("VideoSourceProperty::setCustomResolution", custom ? "true" : "false", &SceneSource::customResolution,
              custom);
    }

    bool isCustomResolution() override { return load(&SceneSource::customResolution); }

    void enumResolutions(std::function<bool(const char*)> callback) override
    {
        std::vector<std::string> resolutions;
        onEngine([&](Engine& e) { resolutions = e.cameraResolutions(m_name); });
        for (const std::string& resolution : resolutions)
            if (!callback || !callback(resolution.c_str()))
                break;
    }

    void setResolution(const char* resolution) override
    {
        store("VideoSourceProperty::setResolution", str(resolution), &SceneSource::resolution, str(resolution));
    }

    // The returned pointer points into m_resolution. It stays valid until this object's next
    // getResolution call or its destruction. Without an engine, the value from the previous call
    // is returned.
    const char* getResolution() override
    {
        onEngine([&](Engine& e) { e.readSource(m_name, [&](const SceneSource& s) { m_resolution = s.resolution; }); });
        return m_resolution.c_str();
    }

private:
    // Records the call and sets one field of the camera source.
    template <typename T>
    void store(const char* call, const std::string& shown, T SceneSource::*field, const T& value)
    {
        // shown is only the text recorded for the call and may differ in form from value; for
        // example, a mode of 3 is recorded as "3".
        onEngine([&](Engine& e) {
            e.record(call, {shown});
            e.withSource(m_name, [&](SceneSource& s) { s.*field = value; });
        });
    }

    // One field of the camera source; empty without an engine or a source.
    template <typename T>
    T load(T SceneSource::*field) const
    {
        // T{} is the result when there is no engine: false, 0 or an empty string.
        T value{};
        onEngine([&](Engine& e) { value = e.sourceValue(m_name, field); });
        return value;
    }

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
                // A bound source whose device has gone stays with empty texts here; it does not
                // fall back to the system microphone.
                return;
            }
            // Still runs under the engine mutex, like the rest of this lambda.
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

// Each call gives a fresh object, and there is no state to share.
std::shared_ptr<VideoEncodeParam> VideoEncodeParam::create()
{
    return std::make_shared<EncodeParam>();
}

// Records the call and adds a camera source only when asked to and the name is absent. A property
// object is returned even without an engine or a source, and its calls then do nothing.
std::shared_ptr<VideoSourceProperty> VideoSourceProperty::create(const char* name, bool createIfMissing)
{
    onEngine([&](Engine& e) {
        e.record("VideoSourceProperty::create", {str(name), createIfMissing ? "true" : "false"});
        if (createIfMissing && !e.hasSource(name))
            e.addSource(name, Vela::SourceCamera);
    });
    return std::make_shared<CameraProperty>(str(name));
}

// Neither records the call nor checks that the source exists.
std::shared_ptr<AudioInputSourceProperty> AudioInputSourceProperty::create(const char* sourceName)
{
    return std::make_shared<AudioInputProperty>(str(sourceName));
}
