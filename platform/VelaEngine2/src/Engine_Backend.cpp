// Choosing the media back end and what the libobs one reports. The choice:
// VELALIVE_ENGINE_BACKEND ("obs" or "standin"); libobs by default, the drawn
// stand-in when libobs cannot start, which is logged and announced.

#include "Engine.h"
#include "VelaEngineBackend.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// The folder this library was loaded from, where its modules sit too.
std::string libraryFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&IBroadcastEngine::create), &info) || !info.dli_fname)
        return ".";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

std::shared_ptr<MediaBackend> Engine::obs()
{
    std::lock_guard<std::mutex> lock(m_backendMutex);
    return m_backendKind == Backend::Obs ? m_backend : nullptr;
}

std::string Engine::backendName(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_backendMutex);
    m_backendChosen.wait_for(lock, std::chrono::milliseconds(waitMs),
                             [this] { return m_backendKind != Backend::Starting; });
    switch (m_backendKind) {
    case Backend::Obs:
        return "obs";
    case Backend::StandIn:
        return "standin";
    default:
        return "starting";
    }
}

void Engine::onBackendFallback(std::function<void(const std::string&)> fellBack)
{
    std::unique_lock<std::mutex> lock(m_backendMutex);
    if (m_backendKind == Backend::StandIn && !m_fallbackReason.empty()) {
        const std::string reason = m_fallbackReason;
        lock.unlock();
        fellBack(reason);
        return;
    }
    m_fallbackListeners.push_back(std::move(fellBack));
}

void Engine::fallBack(const std::string& reason)
{
    log("libobs is not available (" + reason + "); the drawn stand-in runs in its place");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        standInDevices();
    }
    // The listeners hear the reason before anyone waiting for the choice sees
    // the stand-in, so that whoever waited finds the reason already told.
    // Listeners registered meanwhile are still waiting for it and are told too.
    std::unique_lock<std::mutex> lock(m_backendMutex);
    m_fallbackReason = reason;
    while (!m_fallbackListeners.empty()) {
        std::vector<std::function<void(const std::string&)>> listeners;
        listeners.swap(m_fallbackListeners);
        lock.unlock();
        for (auto& listener : listeners)
            listener(reason);
        lock.lock();
    }
    m_backendKind = Backend::StandIn;
    lock.unlock();
    m_backendChosen.notify_all();
}

MediaVideoSettings Engine::videoSettings() const
{
    MediaVideoSettings out;
    out.baseWidth = m_baseWidth;
    out.baseHeight = m_baseHeight;
    out.outputWidth = m_outputWidth;
    out.outputHeight = m_outputHeight;
    out.fps = m_fps;
    out.audioSampleRate = m_audioSampleRate;
    out.audioChannels = m_audioChannels;
    return out;
}

MediaEncoderSettings Engine::encoderSettings() const
{
    MediaEncoderSettings out;
    out.videoBitrate = m_bitrateLimit > 0 && m_bitrateLimit < m_encoder.videoBitrate ? m_bitrateLimit
                                                                                     : m_encoder.videoBitrate;
    out.keyframeInterval = m_encoder.keyframeInterval;
    out.rateControl = m_encoder.rateControl;
    out.quality = m_encoder.quality;
    out.encodeMode = m_encoder.encodeMode;
    out.preset = m_encoder.preset;
    out.hasQp = m_encoder.hasQp;
    out.qp = m_encoder.qp;
    out.minQp = m_encoder.minQp;
    out.maxQp = m_encoder.maxQp;
    out.audioBitrate = m_audioBitrate;
    return out;
}

void Engine::startObs()
{
    const std::string folder = libraryFolder();
    const std::string module = folder + "/VelaEngine2Obs.so";
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        fallBack(error ? error : "cannot load " + module);
        return;
    }
    auto create = reinterpret_cast<CreateMediaBackend>(dlsym(handle, "velaCreateObsBackend"));
    if (!create) {
        fallBack(module + " has no entry point");
        return;
    }
    const QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/VelaLive/libobs");
    QDir().mkpath(config);
    MediaVideoSettings settings;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        settings = videoSettings();
    }
    std::string error;
    // libobs stays loaded for the life of the process: it cannot be started twice after unloading.
    std::shared_ptr<MediaBackend> backend(create(this, settings, folder.c_str(), config.toStdString().c_str(), &error));
    if (!backend) {
        fallBack(error);
        return;
    }
    m_appliedVideo = settings;
    {
        std::lock_guard<std::mutex> lock(m_backendMutex);
        m_backend = backend;
        m_backendKind = Backend::Obs;
        m_fallbackListeners.clear();
    }
    m_backendChosen.notify_all();
    // Settings given while libobs was starting.
    videoChanged();
    for (MediaDeviceKind kind :
         {MediaDeviceKind::Camera, MediaDeviceKind::Microphone, MediaDeviceKind::Speaker, MediaDeviceKind::Window})
        refreshDevices(kind);
    syncBackendScene(true);
    {
        // The window as it is now: one given while libobs started is not lost.
        std::lock_guard<std::mutex> handOver(m_renderWindowMutex);
        int window = 0;
        int width = 0;
        int height = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            window = m_renderWindow;
            width = m_renderWidth;
            height = m_renderHeight;
        }
        if (window != 0)
            backend->setRenderWindow(uint64_t(uint32_t(window)), width, height);
    }
    log("media back end: libobs");
}

void Engine::syncBackendScene(bool always)
{
    std::shared_ptr<MediaBackend> backend = obs();
    if (!backend)
        return;
    std::vector<SceneSource> main;
    std::vector<SceneSource> templ;
    std::string key;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        main = m_main;
        templ = m_template;
        for (SceneSource& src : main) {
            // The audio options act on the standard sources of the broadcast.
            if (src.name == "standard_audio_input_device")
                src.noiseSuppression = m_noiseSuppression;
            else if (src.name == "standard_audio_output_device")
                src.active = src.active && m_osAudioCapture;
        }
        for (const auto* scene : {&main, &templ}) {
            key += '\n';
            for (const SceneSource& src : *scene) {
                key += QJsonDocument(src.toJson()).toJson(QJsonDocument::Compact).toStdString();
                // Not kept in scene files, yet changes the back end must see.
                key += src.paused ? "paused" : "playing";
                key += '\t' + src.displayName;
                key += src.noiseSuppression ? "quiet" : "";
            }
        }
    }
    std::lock_guard<std::mutex> lock(m_syncMutex);
    if (!always && key == m_syncedScene)
        return;
    m_syncedScene = key;
    backend->syncScenes(main, templ);
}

void Engine::refreshDevices(MediaDeviceKind kind)
{
    std::shared_ptr<MediaBackend> backend = obs();
    if (!backend)
        return;
    const std::vector<MediaDevice> devices = backend->devices(kind);
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (kind) {
    case MediaDeviceKind::Camera:
        m_cameras.clear();
        for (const MediaDevice& device : devices)
            m_cameras.push_back({device.name, device.id, {}});
        break;
    case MediaDeviceKind::Microphone:
    case MediaDeviceKind::Speaker: {
        auto& list = kind == MediaDeviceKind::Microphone ? m_audioInputs : m_audioOutputs;
        list.clear();
        for (const MediaDevice& device : devices)
            list.push_back({device.name, device.id});
        break;
    }
    case MediaDeviceKind::Window:
        m_windows.clear();
        for (const MediaDevice& device : devices)
            m_windows.push_back({device.name, device.id});
        break;
    }
}

std::vector<std::string> Engine::cameraResolutions(const std::string& source)
{
    // libobs asks the device itself; the stand-in has its list.
    if (std::shared_ptr<MediaBackend> backend = obs())
        return backend->resolutions(source);
    const std::string id = sourceValue(source, &SceneSource::deviceId);
    for (const auto& camera : cameras())
        if (camera.id == id)
            return camera.resolutions;
    return {};
}

bool Engine::backendMedia(const std::string& name, MediaPlayback* out)
{
    std::shared_ptr<MediaBackend> backend = obs();
    if (!backend)
        return false;
    // The file plays in libobs: its figures, none while it is not known
    // there, nor once the source is gone (libobs drops it a frame later).
    bool localFile = false;
    std::string file;
    const bool known = readSource(name, [&](const SceneSource& s) {
        localFile = s.kind == Vela::SourceMedia && !s.mediaFile.empty() && s.mediaFile != "disable"
                    && s.mediaFile.find("://") == std::string::npos;
        file = s.mediaFile;
    });
    // A local file that is not there is no file, not one still opening.
    if (localFile && !QFileInfo(QString::fromStdString(file)).isFile())
        localFile = false;
    // The scene reaches libobs on the mixer's next beat: figures of the file
    // it had before are not this file's.
    if (!known || !backend->mediaPlayback(name, out) || out->file != file)
        *out = MediaPlayback();
    // A local file still opening has no length yet, but it is there: a
    // length of 0 would read as no file at all, which the media window pauses.
    if (localFile && out->durationMs <= 0 && !out->failed)
        out->durationMs = 1;
    out->durationMs = std::max<int64_t>(0, out->durationMs);
    out->positionMs = std::clamp<int64_t>(out->positionMs, 0, out->durationMs);
    return true;
}

bool Engine::offered(const std::string& name, Vela::VelaSourceType kind)
{
    // Only the window capture depends on what the system offers (libobs
    // registers it where the window manager allows it).
    if (kind != Vela::SourceWindow || backendName(kBackendWaitMs) != "obs")
        return true;
    std::shared_ptr<MediaBackend> backend = obs();
    if (!backend || backend->offers(kind))
        return true;
    log("addSource: window capture is not available here; \"" + name + "\" was not made");
    return false;
}

void Engine::startLocalRecording()
{
    std::shared_ptr<MediaBackend> backend = obs();
    std::string folder;
    MediaEncoderSettings settings;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_localRecord || m_localRecordFolder.empty())
            return;
        folder = m_localRecordFolder;
        settings = encoderSettings();
    }
    if (!backend)
        return;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    QDir().mkpath(QString::fromStdString(folder));
    const std::string path = folder + "/" + stamp + ".flv";
    if (!backend->startRecording(path, settings))
        log("local recording: cannot write " + path);
}

// What the libobs back end reports

void Engine::mediaPublishStarted(int result, const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_publishing = result == 0;
        m_lostCode = 0;
    }
    if (result == 0)
        queueTask([this] { startLocalRecording(); });
    m_reports.post("OnStartPublish", [this, result, text] { m_observer->OnStartPublish(result, text.c_str()); });
}

void Engine::mediaReconnecting()
{
    log("stream: connection lost, reconnecting");
    m_reports.post("OnReconnectStream", [this] { m_observer->OnReconnectStream(); });
}

void Engine::mediaReconnected()
{
    m_reports.post("OnReconnectStreamSuccess", [this] { m_observer->OnReconnectStreamSuccess(); });
}

void Engine::mediaPublishLost(int code)
{
    log("stream: lost for good, code " + std::to_string(code));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lostCode = code;
    }
    m_reports.post("OnStreamTimeout", [this] { m_observer->OnStreamTimeout(); });
}

void Engine::mediaAudioLevel(const std::string& source, float magnitude, float peak, float peakHold)
{
    m_reports.post("OnAudioVolume", [this, source, magnitude, peak, peakHold] {
        m_observer->OnAudioVolume(source.c_str(), magnitude, peak, peakHold);
    });
}

void Engine::mediaMixedFrame(const Vela::VideoFrame& frame)
{
    m_observer->OnVideoMixerFrame(&frame);
    m_reports.countDelivered("OnVideoMixerFrame");
}

void Engine::mediaLog(const std::string& line)
{
    log(line);
}

void Engine::mediaPost(int delayMs, std::function<void()> step)
{
    queueTaskAfter(delayMs, std::move(step));
}

void VelaEngineBackend::onFallback(IBroadcastEngine* engine, std::function<void(const std::string&)> fellBack)
{
    if (engine)
        static_cast<Engine*>(engine)->onBackendFallback(std::move(fellBack));
}
