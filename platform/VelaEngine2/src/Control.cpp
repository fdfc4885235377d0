/*
 * Lets a caller steer and inspect an engine from outside its broadcast interface. Each function
 * casts the interface pointer to the concrete Engine and then does one of three things: it edits
 * the engine's fields under its main lock through control(), it forwards to an Engine method, or
 * it reads back what the engine has kept. The set...Result functions store a flag plus values in
 * the engine's m_script fields for login, publish start, publish stop and live id. The raise...
 * functions queue observer callbacks on the engine's report queue. The calls, reports and log
 * readers show what the engine was asked and what it told its observer.
 */
#include "VelaEngine2Control.h"

#include "Engine.h"

namespace VelaEngine2Control {

namespace {

// The pointer must come from IBroadcastEngine::create, which makes an Engine. The static_cast does
// no check, so any other object or a null pointer gives undefined behaviour when dereferenced.
Engine& of(IBroadcastEngine* engine)
{
    return *static_cast<Engine*>(engine);
}

} // namespace

void setLoginResult(IBroadcastEngine* engine, int result, const std::string& text)
{
    // The lambda captures by reference. This is sound because control() runs it at once under the
    // engine's mutex, before this function returns and while text is still alive.
    of(engine).control([&](Engine& e) {
        e.m_script.login = true;
        e.m_script.loginResult = result;
        e.m_script.loginText = text;
    });
}

void setStartPublishResult(IBroadcastEngine* engine, int result, const std::string& text)
{
    of(engine).control([&](Engine& e) {
        e.m_script.start = true;
        e.m_script.startResult = result;
        e.m_script.startText = text;
    });
}

void setStopPublishResult(IBroadcastEngine* engine, int code, bool report)
{
    of(engine).control([&](Engine& e) {
        e.m_script.stop = true;
        e.m_script.stopCode = code;
        e.m_script.stopReport = report;
    });
}

void setCreateLiveIdResult(IBroadcastEngine* engine, const std::string& liveId)
{
    of(engine).control([&](Engine& e) {
        e.m_script.liveId = true;
        e.m_script.liveIdText = liveId;
    });
}

void raiseStreamTimeout(IBroadcastEngine* engine)
{
    // Unlike the setters, this goes straight to the Engine method rather than through control(),
    // so no field is edited here under the main lock.
    of(engine).loseStream();
}

std::string backendName(IBroadcastEngine* engine, int waitMs)
{
    return of(engine).backendName(waitMs);
}

void setClockNs(IBroadcastEngine* engine, int64_t ns)
{
    of(engine).control([&](Engine& e) {
        // Once set, getClockNs returns m_clockNs instead of reading steady_clock. For example,
        // after setClockNs(e, 5000) every getClockNs returns 5000 until another value is set.
        e.m_clockFixed = true;
        e.m_clockNs = ns;
    });
}

void setNodeFigures(IBroadcastEngine* engine, const std::string& host, const NodeFigures& figures)
{
    // Keyed by host, so a second call for the same host replaces its figures rather than adding to
    // them.
    of(engine).control([&](Engine& e) { e.m_nodeFigures[host] = figures; });
}

void setAudioInputDevices(IBroadcastEngine* engine, const std::vector<Device>& devices)
{
    of(engine).control([&](Engine& e) { e.m_audioInputs = devices; });
}

void setAudioOutputDevices(IBroadcastEngine* engine, const std::vector<Device>& devices)
{
    of(engine).control([&](Engine& e) { e.m_audioOutputs = devices; });
}

void setCurrentAudioInputDevice(IBroadcastEngine* engine, CurrentDevice mode, const Device& device)
{
    of(engine).control([&](Engine& e) {
        e.m_currentInputMode = mode;
        e.m_currentInput = device;
    });
}

void setCurrentAudioOutputDevice(IBroadcastEngine* engine, CurrentDevice mode, const Device& device)
{
    of(engine).control([&](Engine& e) {
        e.m_currentOutputMode = mode;
        e.m_currentOutput = device;
    });
}

void setCameras(IBroadcastEngine* engine, const std::vector<Camera>& cameras)
{
    of(engine).control([&](Engine& e) { e.m_cameras = cameras; });
}

void setMonitors(IBroadcastEngine* engine, const std::vector<std::string>& monitors)
{
    of(engine).control([&](Engine& e) { e.m_monitors = monitors; });
}

void setWindows(IBroadcastEngine* engine, const std::vector<Window>& windows)
{
    of(engine).control([&](Engine& e) { e.m_windows = windows; });
}

void setMediaDuration(IBroadcastEngine* engine, const std::string& file, int64_t milliseconds)
{
    of(engine).control([&](Engine& e) { e.m_mediaDurations[file] = milliseconds; });
}

void holdMediaClock(IBroadcastEngine* engine, bool hold)
{
    of(engine).holdMediaClock(hold);
}

void setMediaPosition(IBroadcastEngine* engine, const std::string& source, int64_t milliseconds)
{
    of(engine).setMediaPositionMs(source, milliseconds);
}

void raiseActivateAudioSource(IBroadcastEngine* engine, const std::string& name)
{
    // name is captured by value because the report runs later on the report queue. Its c_str()
    // stays valid for as long as the queued lambda lives.
    of(engine).raise("OnActivateAudioSource",
                     [name](IBroadcastEngineObserver& observer) { observer.OnActivateAudioSource(name.c_str()); });
}

void raiseDeactivateAudioSource(IBroadcastEngine* engine, const std::string& name)
{
    of(engine).raise("OnDeactivateAudioSource",
                     [name](IBroadcastEngineObserver& observer) { observer.OnDeactivateAudioSource(name.c_str()); });
}

void raiseAudioVolume(IBroadcastEngine* engine, const std::string& name, float magnitude, float peak,
                      float peakHold)
{
    // [=] copies the name and the three levels, so the caller's string may go away before the
    // report is delivered.
    of(engine).raise("OnAudioVolume", [=](IBroadcastEngineObserver& observer) {
        observer.OnAudioVolume(name.c_str(), magnitude, peak, peakHold);
    });
}

std::vector<Call> calls(IBroadcastEngine* engine)
{
    return of(engine).calls();
}

std::vector<Call> callsNamed(IBroadcastEngine* engine, const std::string& name)
{
    std::vector<Call> named;
    // calls() returns a copy, so moving entries out of it leaves the engine's own record
    // untouched. The range-for keeps that temporary alive for the whole loop, and the matches keep
    // their original order.
    for (Call& call : of(engine).calls())
        if (call.name == name)
            named.push_back(std::move(call));
    return named;
}

void clearCalls(IBroadcastEngine* engine)
{
    of(engine).clearCalls();
}

int reportCount(IBroadcastEngine* engine, const std::string& callback)
{
    // Counts by the callback name that raise() was given, such as "OnAudioVolume".
    return of(engine).reports().count(callback);
}

bool waitForReport(IBroadcastEngine* engine, const std::string& callback, int count, int timeoutMs)
{
    return of(engine).reports().waitFor(callback, count, timeoutMs);
}

bool waitForQueuedReports(IBroadcastEngine* engine, int timeoutMs)
{
    return of(engine).reports().waitForPosted(timeoutMs);
}

std::vector<std::string> logLines(IBroadcastEngine* engine)
{
    return of(engine).logLines();
}

std::map<std::string, std::string> mediaAudioDevices(IBroadcastEngine* engine)
{
    return of(engine).mediaAudioDevices();
}

EncoderState encoderState(IBroadcastEngine* engine)
{
    EncoderState state{};
    // Copies the whole encoder state under the main lock, so the caller never sees a mix of old
    // and new fields.
    of(engine).control([&](Engine& e) { state = e.m_encoder; });
    return state;
}

bool isPublishing(IBroadcastEngine* engine)
{
    return of(engine).publishing();
}

bool isRecording(IBroadcastEngine* engine)
{
    return of(engine).recording();
}

RenderedPicture renderedPicture(IBroadcastEngine* engine)
{
    RenderedPicture out;
    // Converting to RGB32 makes each pixel one 32-bit word. The rows are then copied one at a
    // time, so the result is packed tightly whatever the scan-line stride is; for example,
    // 1280x720 gives 921600 words. The count is filled in through the pointer.
    const QImage picture = of(engine).renderedPicture(&out.count).convertToFormat(QImage::Format_RGB32);
    out.width = picture.width();
    out.height = picture.height();
    out.pixels.reserve(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        out.pixels.insert(out.pixels.end(), row, row + out.width);
    }
    return out;
}

std::vector<uint8_t> lastMaskPixels(IBroadcastEngine* engine)
{
    return of(engine).lastMaskPixels();
}

PushedSource pushedSource(IBroadcastEngine* engine, const std::string& name)
{
    return of(engine).pushedSource(name);
}

} // namespace VelaEngine2Control
