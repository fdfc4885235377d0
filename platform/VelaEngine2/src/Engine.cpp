#include "Engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// The most recently constructed engine. Its destructor clears this only if it still points at that
// engine, and it is written under currentMutex().
Engine* s_current = nullptr;

// The "%s" format means the text is never read as a format string. snprintf truncates it to size -
// 1 characters and always ends it with a terminator.
void copyText(char* out, size_t size, const std::string& text)
{
    std::snprintf(out, size, "%s", text.c_str());
}

// Returns this process's user plus system CPU time in seconds. The stat fields are in clock ticks,
// so, for example, utime 250 and stime 50 at 100 ticks per second give 3.0. An unreadable file
// leaves an empty line with no ')', which gives 0.
double processCpuSeconds()
{
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the command name, which may hold spaces: state is field 3,
    // utime and stime are fields 14 and 15.
    size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    // close + 2 skips the closing parenthesis and the space after it, so the stream begins at
    // field 3, which is where the loop counter starts.
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // The loop stops after field 15 or when the stream runs out; any field that is missing leaves
    // its time at 0.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        else if (i == 15)
            stime = std::stoull(field);
    }
    // If sysconf fails and gives 0 or less, the result is 0 rather than a division by zero.
    long ticks = ::sysconf(_SC_CLK_TCK);
    return ticks > 0 ? double(utime + stime) / double(ticks) : 0;
}

} // namespace

IBroadcastEngine* IBroadcastEngine::create(IBroadcastEngineObserver* observer)
{
    return new Engine(observer);
}

// Only an engine made by create may be passed here, because it is cast back to Engine before being
// deleted.
void IBroadcastEngine::release(IBroadcastEngine* engine)
{
    delete static_cast<Engine*>(engine);
}

Engine::Engine(IBroadcastEngineObserver* observer)
    : m_observer(observer)
    , m_started(std::chrono::steady_clock::now())
{
    m_monitors = {"Monitor 1: 1920x1080 @ 0,0"};
    m_encoder = {0, 2, 450, 1, 33, "veryfast", false, 0, 0, 0};
    m_lastStatusTime = m_started;
    m_lastCpuSeconds = processCpuSeconds();
    m_worker = std::thread(&Engine::runWorker, this);
    m_mixer = std::thread(&Engine::runMixer, this);
    // "standin" selects the fixed devices. An empty or unset value, "obs", or any unknown value
    // starts libobs, and an unknown value is also logged.
    const char* chosen = std::getenv("VELALIVE_ENGINE_BACKEND");
    const std::string choice = chosen ? chosen : "";
    if (choice == "standin") {
        m_backendKind = Backend::StandIn;
        standInDevices();
    } else {
        if (!choice.empty() && choice != "obs")
            log("unknown media back end \"" + choice + "\"; trying libobs");
        // libobs loads its modules beside the program's start, not before it.
        m_backendStarter = std::thread(&Engine::startObs, this);
    }
    // The engine registers as current only after its threads and backend choice are set up.
    std::lock_guard<std::mutex> lock(currentMutex());
    s_current = this;
}

Engine::~Engine()
{
    {
        // The engine unregisters first so current() stops returning it. The backend starter is
        // then joined, so no backend is still being made while the rest is torn down.
        std::lock_guard<std::mutex> lock(currentMutex());
        if (s_current == this)
            s_current = nullptr;
    }
    if (m_backendStarter.joinable())
        m_backendStarter.join();
    m_stopping = true;
    ++m_testGeneration;
    {
        // Taking the worker mutex before notifying orders the wake after any check the worker
        // makes under that lock. The worker is joined before closeStream, and the mixer is woken
        // and joined after it.
        std::lock_guard<std::mutex> lock(m_workerMutex);
        m_workerWake.notify_all();
    }
    m_worker.join();
    closeStream(true);
    {
        std::lock_guard<std::mutex> lock(m_mixerMutex);
        m_mixerWake.notify_all();
    }
    m_mixer.join();
    std::shared_ptr<MediaBackend> backend;
    {
        std::lock_guard<std::mutex> lock(m_backendMutex);
        m_backendKind = Backend::StandIn;
        // The backend is swapped out under the lock and destroyed outside it. Any shared_ptr copy
        // held elsewhere keeps it alive until that copy is dropped.
        backend.swap(m_backend);
    }
    backend.reset();
    m_reports.stop();
}

void Engine::standInDevices()
{
    m_audioInputs = {{"Default", "default"}, {"Built-in Microphone", "alsa_input.builtin-mic"}};
    m_audioOutputs = {{"Default", "default"}, {"Built-in Speakers", "alsa_output.builtin-speakers"}};
    m_cameras = {{"Integrated Camera", "/dev/video0", {"640x480", "1280x720", "1920x1080", "2560x1440"}}};
    m_windows = {{"Terminal", "window:1001"}, {"Text Editor", "window:1002"}};
    m_standInDevices = true;
}

Engine* Engine::current()
{
    return s_current;
}

std::mutex& Engine::currentMutex()
{
    // A function-local static is built on first use in a thread-safe way. It therefore exists
    // before any engine and outlasts all of them.
    static std::mutex mutex;
    return mutex;
}

void Engine::record(const std::string& name, std::vector<std::string> args)
{
    std::lock_guard<std::mutex> lock(m_callsMutex);
    // Calls are appended in the order they arrive and kept until clearCalls.
    m_calls.push_back({name, std::move(args)});
}

std::vector<VelaEngine2Control::Call> Engine::calls()
{
    std::lock_guard<std::mutex> lock(m_callsMutex);
    return m_calls;
}

void Engine::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_callsMutex);
    m_calls.clear();
}

void Engine::log(const std::string& line)
{
    std::fprintf(stderr, "VelaEngine2: %s\n", line.c_str());
    std::lock_guard<std::mutex> lock(m_callsMutex);
    // Each line goes both to stderr and into the kept log, which shares m_callsMutex with the call
    // record.
    m_log.push_back(line);
}

std::vector<std::string> Engine::logLines()
{
    std::lock_guard<std::mutex> lock(m_callsMutex);
    return m_log;
}

void Engine::control(const std::function<void(Engine&)>& edit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // edit runs synchronously while m_mutex is held. std::mutex is not recursive, so an edit that
    // calls an engine method which locks m_mutex deadlocks.
    edit(*this);
}

void Engine::raise(const char* callback, std::function<void(IBroadcastEngineObserver&)> report)
{
    // The report does not run inside raise. It runs when the report queue delivers it, tagged with
    // callback so that count and waitFor can find it.
    m_reports.post(callback, [this, report = std::move(report)] { report(*m_observer); });
}

const char* Engine::text(std::string value)
{
    // One buffer per calling thread: callers copy a returned text before
    // their next engine call, and several threads call at once.
    thread_local std::string buffer;
    buffer = std::move(value);
    return buffer.c_str();
}

int Engine::initialize()
{
    rec("initialize");
    std::lock_guard<std::mutex> lock(m_mutex);
    // Always succeeds and returns 0.
    m_initialized = true;
    return 0;
}

void Engine::setClientVersion(const char* version)
{
    rec("setClientVersion", version);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clientVersion = version ? version : "";
}

void Engine::setSystemInfo(const char* os, const char* cpu)
{
    rec("setSystemInfo", os, cpu);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_os = os ? os : "";
    m_cpu = cpu ? cpu : "";
}

void Engine::reportData(const char* text)
{
    rec("reportData", text);
}

void Engine::getStatusBarValue(Vela::StatusBarValue* out)
{
    rec("getStatusBarValue");
    if (!out)
        return;
    std::shared_ptr<MediaBackend> backend = obs();
    const MediaStatus media = backend ? backend->status() : MediaStatus();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - m_lastStatusTime).count();
    // Without a backend, the byte count comes from the engine's own m_streamBytes.
    const uint64_t bytes = backend ? media.bytesSent : m_streamBytes.load();
    const double cpu = processCpuSeconds();
    double kbps = 0;
    double cpuPercent = 0;
    // Each output counts from 0 (a reconnect, the next start) and none is
    // counted after a stop: a count below the last one is a new output, all
    // of whose bytes went out since the last poll.
    const uint64_t sent = bytes >= m_lastStatusBytes ? bytes - m_lastStatusBytes : bytes;
    // On the first poll the interval is measured from construction. A zero interval leaves both
    // rates at 0. For example, 250000 bytes in 2 s give 1000 kb/s, and 0.5 CPU seconds in 1 s on 4
    // cores give 12.5%.
    if (seconds > 0) {
        kbps = double(sent) * 8.0 / 1000.0 / seconds;
        long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
        cpuPercent = (cpu - m_lastCpuSeconds) / seconds / double(cores > 0 ? cores : 1) * 100.0;
    }
    // The baselines move forward on every poll, so each reading covers only the time since the
    // previous call.
    m_lastStatusTime = now;
    m_lastStatusBytes = bytes;
    m_lastCpuSeconds = cpu;
    std::memset(out, 0, sizeof *out);
    char speed[32];
    std::snprintf(speed, sizeof speed, "%.0f kb/s", kbps);
    copyText(out->speedText, sizeof out->speedText, speed);
    char dropped[32];
    // For example, 3 dropped out of 600 frames gives "3 (0.5%)". With no frames yet, the share is
    // 0 rather than a division by zero.
    std::snprintf(dropped, sizeof dropped, "%d (%.1f%%)", media.droppedFrames,
                  media.totalFrames > 0 ? 100.0 * media.droppedFrames / media.totalFrames : 0.0);
    copyText(out->droppedText, sizeof out->droppedText, dropped);
    char other[64] = "";
    // With no backend the text is just "live", and the extra fps argument is ignored.
    if (m_publishing)
        std::snprintf(other, sizeof other, backend ? "live %.2f fps" : "live", media.fps);
    copyText(out->otherText, sizeof out->otherText, other);
    // The CPU share is clamped at 0 so it never shows a negative value.
    out->cpuPercent = cpuPercent < 0 ? 0 : cpuPercent;
}

int64_t Engine::getClockNs()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_clockFixed)
            return m_clockNs;
    }
    // This is steady_clock time: monotonic, and unrelated to wall-clock time.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Engine::getBaseResolution(int* cx, int* cy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (cx)
        *cx = m_baseWidth;
    if (cy)
        *cy = m_baseHeight;
}

void Engine::setBaseResolution(int cx, int cy)
{
    rec("setBaseResolution", cx, cy);
    // Sides outside 2..16384 are logged and ignored, and the stored size is left as it was.
    if (cx < 2 || cy < 2 || cx > 16384 || cy > 16384) {
        log("setBaseResolution: refused " + std::to_string(cx) + "x" + std::to_string(cy));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The mixer delivers NV12, which needs even sides.
        m_baseWidth = cx & ~1;
        m_baseHeight = cy & ~1;
    }
    videoChanged();
}

void Engine::getOutputResolution(int* cx, int* cy)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (cx)
        *cx = m_outputWidth;
    if (cy)
        *cy = m_outputHeight;
}

void Engine::setOutputResolution(int cx, int cy)
{
    rec("setOutputResolution", cx, cy);
    if (cx < 2 || cy < 2 || cx > 16384 || cy > 16384) {
        log("setOutputResolution: refused " + std::to_string(cx) + "x" + std::to_string(cy));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // 4:2:0 pictures have even sides.
        m_outputWidth = cx & ~1;
        m_outputHeight = cy & ~1;
    }
    videoChanged();
}

int Engine::getFrameRate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fps;
}

void Engine::setFrameRate(int fps)
{
    rec("setFrameRate", fps);
    // Rates outside 1..120 are ignored silently; unlike the resolution setters, this one writes no
    // log line.
    if (fps < 1 || fps > 120)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fps = fps;
    }
    videoChanged();
}

void Engine::applyVideoSettings()
{
    rec("applyVideoSettings");
    videoChanged();
}

void Engine::videoChanged()
{
    // One queued apply takes every change made before it runs.
    if (!m_videoApplyQueued.exchange(true))
        queueTask([this] { applyVideo(); });
}

void Engine::applyVideo()
{
    // The flag is cleared before the settings are read, so a change that arrives during this apply
    // queues another one.
    m_videoApplyQueued = false;
    std::shared_ptr<MediaBackend> backend = obs();
    // Until a backend exists, nothing is applied, and m_appliedVideo keeps its old value.
    if (!backend)
        return;
    MediaVideoSettings settings;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The picture size and rate cannot change under a running broadcast:
        // the stop or the next start applies them.
        if (m_publishing)
            return;
        settings = videoSettings();
    }
    // Comparing with the last applied settings skips a backend reset when nothing has changed.
    if (settings == m_appliedVideo)
        return;
    if (!backend->resetVideo(settings)) {
        log("video settings kept for the next start: an output is running");
        return;
    }
    // The settings are recorded as applied only after a successful reset, so a refused reset is
    // tried again on the next apply.
    m_appliedVideo = settings;
    syncBackendScene(true);
}

void Engine::setDesktopOptimization(bool enabled)
{
    recordAndStore("setDesktopOptimization", m_desktopOptimization, enabled);
}

void Engine::setAudioBitrate(int kbps)
{
    recordAndStore("setAudioBitrate", m_audioBitrate, kbps);
}

void Engine::setAudioSampleRate(int hz)
{
    // Sample rate and channel count go into the video settings whose reset also resets sound, so
    // changing them queues an apply.
    recordAndStore("setAudioSampleRate", m_audioSampleRate, hz);
    videoChanged();
}

void Engine::setAudioChannels(int channels)
{
    recordAndStore("setAudioChannels", m_audioChannels, channels);
    videoChanged();
}

void Engine::setNoiseSuppression(bool enabled)
{
    recordAndStore("setNoiseSuppression", m_noiseSuppression, enabled);
}

void Engine::setOSAudioCapture(bool enabled)
{
    recordAndStore("setOSAudioCapture", m_osAudioCapture, enabled);
}

int Engine::getVideoBitrateLimit(int limit)
{
    rec("getVideoBitrateLimit", limit);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bitrateLimit = limit;
    // A positive limit below the encoder bitrate wins; anything else returns the bitrate. For
    // example, with a bitrate of 2500, a limit of 1500 gives 1500, while a limit of 0 or 4000
    // gives 2500.
    return limit > 0 && limit < m_encoder.videoBitrate ? limit : m_encoder.videoBitrate;
}

void Engine::encoderSet(const char* what, int value)
{
    // Every call is recorded as "VideoEncodeParam::" plus the name. An unknown name is still
    // recorded but changes no field.
    rec(std::string("VideoEncodeParam::").append(what).c_str(), value);
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string key = what;
    if (key == "setEncodeMode")
        m_encoder.encodeMode = value;
    else if (key == "setKeyframeInterval")
        m_encoder.keyframeInterval = value;
    else if (key == "setVideoBitrate")
        m_encoder.videoBitrate = value;
    else if (key == "setRateControl")
        m_encoder.rateControl = value;
    else if (key == "setQuality")
        m_encoder.quality = value;
}

void Engine::encoderSetPreset(const char* preset)
{
    rec("VideoEncodeParam::setPreset", preset);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_encoder.preset = preset ? preset : "";
}

void Engine::encoderSetQp(int qp, int minQp, int maxQp)
{
    rec("VideoEncodeParam::setQPConstantParam", qp, minQp, maxQp);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once hasQp is set it stays true, and the three values are stored as given, without any
    // clamping here.
    m_encoder.hasQp = true;
    m_encoder.qp = qp;
    m_encoder.minQp = minQp;
    m_encoder.maxQp = maxQp;
}

bool Engine::publishing()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_publishing;
}

bool Engine::recording()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recording;
}

VelaEngine2Control::PushedSource Engine::pushedSource(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pushedCounts.find(name);
    // An unknown source name gives a value-initialised PushedSource.
    return it == m_pushedCounts.end() ? VelaEngine2Control::PushedSource() : it->second;
}
