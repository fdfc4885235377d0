// Scene model: sources of the main and the template scene, their order and
// properties, the preview's editing, and the scene files.

#include "Engine.h"
#include "SourcePlacement.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Indexed by scene kind: 0 holds the audio sources and 1 the picture sources, matching scenePart.
// loadScene and saveScene reject other kinds before indexing.
const char* const kSceneFiles[] = {"scene0.json", "scene1.json"};
const char* const kTemplateSceneFile = "templatescene.json";

// Reads the number pair around the first 'x', starting after the last space before it. "Display 1
// 1920x1080" gives 1920 and 1080. atoi stops at the first non-digit, so "max" gives 0 and false.
// The outputs are written even when false is returned.
bool parseSize(const std::string& text, int* width, int* height)
{
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    size_t start = text.rfind(' ', x);
    start = start == std::string::npos ? 0 : start + 1;
    *width = std::atoi(text.c_str() + start);
    *height = std::atoi(text.c_str() + x + 1);
    return *width > 0 && *height > 0;
}

// Where the canvas stands in the render window (the canvas itself before a
// window was given): mouse positions map through the placement it is drawn with.
SourcePlacement::Rect previewCanvas(int windowWidth, int windowHeight, int canvasWidth, int canvasHeight)
{
    // Before any window size is known, mouse positions are taken as canvas pixels, with the canvas
    // at the origin.
    if (windowWidth <= 0 || windowHeight <= 0)
        return SourcePlacement::Rect{0, 0, double(canvasWidth), double(canvasHeight)};
    return SourcePlacement::canvasInWindow(windowWidth, windowHeight, canvasWidth, canvasHeight);
}

} // namespace

// Searches the main scene first, then the template. addTo refuses a name already in either scene,
// so the first match is the only one. The pointer is valid only while m_mutex is held and the
// vector is unchanged.
SceneSource* Engine::find(const std::string& name)
{
    for (auto* scene : {&m_main, &m_template})
        for (SceneSource& src : *scene)
            if (src.name == name)
                return &src;
    return nullptr;
}

// Returns the vector that holds the source, so its position can be changed within that scene.
std::vector<SceneSource>* Engine::sceneOf(const std::string& name)
{
    for (auto* scene : {&m_main, &m_template})
        for (const SceneSource& src : *scene)
            if (src.name == name)
                return scene;
    return nullptr;
}

// edit runs with m_mutex held, so it must not call anything that locks m_mutex again (std::mutex
// is not recursive). An unknown name is ignored.
void Engine::withSource(const std::string& name, const std::function<void(SceneSource&)>& edit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (SceneSource* src = find(name))
        edit(*src);
}

// Returns whether the source exists; read runs under m_mutex, with the same rule against
// relocking.
bool Engine::readSource(const std::string& name, const std::function<void(const SceneSource&)>& read)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(name);
    if (!src)
        return false;
    read(*src);
    return true;
}

// Only audio sources are reported. The name is copied into the report, so the report does not
// depend on the source still existing when it runs.
void Engine::announceActive(const SceneSource& src, bool active)
{
    if (!src.isAudio())
        return;
    std::string name = src.name;
    if (active)
        m_reports.post("OnActivateAudioSource", [this, name] { m_observer->OnActivateAudioSource(name.c_str()); });
    else
        m_reports.post("OnDeactivateAudioSource",
                       [this, name] { m_observer->OnDeactivateAudioSource(name.c_str()); });
}

// Called with m_mutex held. The kind must lie from SourceText up to but not including SourceNone
// in the enum's order. Returns 0 on success and -1 on refusal. A new source takes the first known
// camera, monitor or window as its device and starts its media clock now.
int Engine::addTo(std::vector<SceneSource>& scene, bool inTemplate, const std::string& name,
                  Vela::VelaSourceType kind)
{
    if (name.empty() || kind < Vela::SourceText || kind >= Vela::SourceNone) {
        log("addSource: refused \"" + name + "\" of kind " + std::to_string(int(kind)));
        return -1;
    }
    // Names are unique across both scenes, not just within the target scene.
    if (find(name)) {
        log("addSource: a source named \"" + name + "\" exists");
        return -1;
    }
    SceneSource src;
    src.name = name;
    src.kind = kind;
    src.inTemplate = inTemplate;
    src.clockStart = std::chrono::steady_clock::now();
    if (kind == Vela::SourceCamera && !m_cameras.empty()) {
        src.deviceId = m_cameras.front().id;
        src.deviceName = m_cameras.front().name;
    } else if (kind == Vela::SourceMonitor && !m_monitors.empty()) {
        src.monitor = m_monitors.front();
    } else if (kind == Vela::SourceWindow && !m_windows.empty()) {
        src.window = m_windows.front().value;
    }
    // Appended last, so a new source becomes the top layer.
    scene.push_back(src);
    // Reported as active at once whatever its active flag; announceActive ignores non-audio kinds.
    announceActive(src, true);
    return 0;
}

// Called with m_mutex held. Deactivation is reported only for an active source. A drag on the
// source ends, and its pushed video, level and counts are dropped, so a later source with the same
// name starts fresh.
void Engine::removeFrom(std::vector<SceneSource>& scene, const std::string& name)
{
    auto it = std::find_if(scene.begin(), scene.end(), [&](const SceneSource& s) { return s.name == name; });
    if (it == scene.end())
        return;
    if (it->active)
        announceActive(*it, false);
    if (m_dragged == name)
        m_dragged.clear();
    m_pushedVideo.erase(name);
    m_pushedLevel.erase(name);
    m_pushedCounts.erase(name);
    scene.erase(it);
}

int Engine::addSource(const char* name, Vela::VelaSourceType kind)
{
    rec("addSource", name, int(kind));
    // offered gates the name and kind before m_mutex is taken; a refusal returns -1 like addTo.
    if (!offered(str(name), kind))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    return addTo(m_main, false, str(name), kind);
}

int Engine::addTemplateSource(const char* name, Vela::VelaSourceType kind)
{
    rec("addTemplateSource", name, int(kind));
    if (!offered(str(name), kind))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    return addTo(m_template, true, str(name), kind);
}

void Engine::removeSource(const char* name)
{
    rec("removeSource", name);
    std::lock_guard<std::mutex> lock(m_mutex);
    removeFrom(m_main, str(name));
}

void Engine::removeTemplateSource(const char* name)
{
    rec("removeTemplateSource", name);
    std::lock_guard<std::mutex> lock(m_mutex);
    removeFrom(m_template, str(name));
}

bool Engine::hasSource(const char* name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return find(str(name)) != nullptr;
}

// Indexes main and template as one list. With 3 main and 2 template sources, index 4 is
// template[1] and index 5 gives nullptr.
const char* Engine::getSourceNameAt(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0)
        return nullptr;
    size_t i = size_t(index);
    if (i < m_main.size())
        return text(m_main[i].name);
    i -= m_main.size();
    return i < m_template.size() ? text(m_template[i].name) : nullptr;
}

Vela::VelaSourceType Engine::getSourceTypeAt(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0)
        return Vela::SourceNone;
    size_t i = size_t(index);
    if (i < m_main.size())
        return m_main[i].kind;
    i -= m_main.size();
    return i < m_template.size() ? m_template[i].kind : Vela::SourceNone;
}

Vela::VelaSourceType Engine::getSourceType(const char* name)
{
    return sourceValue(str(name), &SceneSource::kind, Vela::SourceNone);
}

// The list is copied under the lock and the callback runs without it, so the callback may call
// back into the engine. Iteration stops at the first false return, or at once for a null callback.
void Engine::enumSources(SourceCallback callback)
{
    std::vector<std::pair<Vela::VelaSourceType, std::string>> list;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto* scene : {&m_main, &m_template})
            for (const SceneSource& src : *scene)
                list.emplace_back(src.kind, src.name);
    }
    for (const auto& [kind, name] : list)
        if (!callback || !callback(kind, name.c_str()))
            break;
}

// Counts camera sources in both the main and the template scene.
int Engine::getCameraCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (auto* scene : {&m_main, &m_template})
        count += int(std::count_if(scene->begin(), scene->end(),
                                   [](const SceneSource& s) { return s.kind == Vela::SourceCamera; }));
    return count;
}

void Engine::moveSource(const char* name, int op)
{
    rec("moveSource", name, op);
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SceneSource>* scene = sceneOf(str(name));
    if (!scene)
        return;
    // Cannot be end(): sceneOf has just found the name in this vector under the same lock.
    auto it = std::find_if(scene->begin(), scene->end(), [&](const SceneSource& s) { return s.name == name; });
    const size_t index = size_t(it - scene->begin());
    // Index 0 is the bottom layer; "up" moves towards the top.
    switch (op) {
    case Vela::MoveUp:
        if (index + 1 < scene->size())
            std::swap((*scene)[index], (*scene)[index + 1]);
        break;
    case Vela::MoveDown:
        if (index > 0)
            std::swap((*scene)[index], (*scene)[index - 1]);
        break;
    // Rotating the source to the end puts it on top: moving B in [A,B,C,D] gives [A,C,D,B].
    case Vela::MoveTop:
        std::rotate(it, it + 1, scene->end());
        break;
    // Rotating the source to the front puts it at the bottom: moving C in [A,B,C,D] gives
    // [C,A,B,D].
    case Vela::MoveBottom:
        std::rotate(scene->begin(), it, it + 1);
        break;
    // The source size comes from the first that applies: a pushed frame, the capture area, the
    // camera resolution (1280x720 when it cannot be parsed), or the monitor string. Other kinds
    // stay 0x0.
    case Vela::MoveFitKeepAspect: {
        int w = 0;
        int h = 0;
        auto pushed = m_pushedVideo.find(it->name);
        if (pushed != m_pushedVideo.end() && pushed->second.width > 0) {
            w = pushed->second.width;
            h = pushed->second.height;
        } else if (it->kind == Vela::SourceArea) {
            w = it->area[2];
            h = it->area[3];
        } else if (it->kind == Vela::SourceCamera) {
            if (!parseSize(it->resolution, &w, &h))
                w = 1280, h = 720;
        } else if (it->kind == Vela::SourceMonitor) {
            parseSize(it->monitor, &w, &h);
        }
        double boxW = 1.0;
        double boxH = 1.0;
        if (w > 0 && h > 0) {
            const double sourceAspect = double(w) / h;
            const double canvasAspect = double(m_baseWidth) / m_baseHeight;
            // The box is narrowed on the axis where the source is relatively smaller. A 4:3 source
            // on a 1920x1080 canvas gives boxW=1.333/1.778=0.75 and boxH=1, centred at x=0.125.
            if (sourceAspect > canvasAspect)
                boxH = canvasAspect / sourceAspect;
            else
                boxW = sourceAspect / canvasAspect;
        }
        // Kept proportions also for a source whose size the engine does not know.
        it->transform = {(1.0 - boxW) / 2, (1.0 - boxH) / 2, boxW, boxH, 2, 0};
        break;
    }
    case Vela::MoveStretch:
        // Stretched over the whole canvas, whatever its proportions.
        it->transform = {0.0, 0.0, 1.0, 1.0, 0, 0};
        break;
    default:
        log("moveSource: unknown operation " + std::to_string(op));
    }
}

// Only the placements are exchanged; layer order and all other properties stay. If either name is
// unknown, nothing changes.
void Engine::swapSources(const char* nameA, const char* nameB)
{
    rec("swapSources", nameA, nameB);
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* a = find(str(nameA));
    SceneSource* b = find(str(nameB));
    if (a && b)
        std::swap(a->transform, b->transform);
}

void Engine::setSourceTransform(const char* name, const Vela::SourceTransform& transform)
{
    rec("setSourceTransform", name, transform.x, transform.y, transform.width, transform.height,
        transform.fitMode, transform.anchor);
    // Stored without checks; composePicture skips boxes that round to an empty size.
    withSource(str(name), [&](SceneSource& s) { s.transform = transform; });
}

void Engine::setSourceDisplayName(const char* name, const char* displayName)
{
    rec("setSourceDisplayName", name, displayName);
    withSource(str(name), [&](SceneSource& s) { s.displayName = str(displayName); });
}

bool Engine::isSourceVisible(const char* name)
{
    return sourceValue(str(name), &SceneSource::visible);
}

void Engine::setSourceVisible(const char* name, bool visible)
{
    rec("setSourceVisible", name, visible);
    withSource(str(name), [&](SceneSource& s) { s.visible = visible; });
}

void Engine::showSource(const char* name, bool show)
{
    rec("showSource", name, show);
    // Searches only the main scene; setSourceVisible finds a name in either scene.
    showIn(m_main, str(name), show);
}

void Engine::showTemplateSource(const char* name, bool show)
{
    rec("showTemplateSource", name, show);
    showIn(m_template, str(name), show);
}

void Engine::showIn(std::vector<SceneSource>& scene, const std::string& name, bool show)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A name that is only in the other scene is ignored.
    for (SceneSource& src : scene)
        if (src.name == name)
            src.visible = show;
}

bool Engine::isSourceActive(const char* name)
{
    return sourceValue(str(name), &SceneSource::active);
}

void Engine::setSourceActive(const char* name, bool active)
{
    rec("setSourceActive", name, active);
    withSource(str(name), [&](SceneSource& s) {
        // Reporting happens only on an actual change, so repeating the same state posts nothing.
        if (s.active == active)
            return;
        s.active = active;
        announceActive(s, active);
    });
}

bool Engine::getSourceState(const char* name)
{
    return sourceValue(str(name), &SceneSource::state);
}

void Engine::setSourceState(const char* name, bool state)
{
    rec("setSourceState", name, state);
    withSource(str(name), [&](SceneSource& s) { s.state = state; });
}

void Engine::setSourceEditing(const char* name, bool editing)
{
    rec("setSourceEditing", name, editing);
    withSource(str(name), [&](SceneSource& s) { s.editing = editing; });
}

// Only recorded; no property state is changed here.
void Engine::showSourceProperties(const char* name)
{
    rec("showSourceProperties", name);
}

void Engine::commitSourceChange()
{
    rec("commitSourceChange");
}

void Engine::addSourcePreview(const char* name, uint64_t windowId, int width, int height)
{
    rec("addSourcePreview", name, windowId, width, height);
    withSource(str(name), [&](SceneSource& s) { s.previewWindow = windowId; });
    // The backend is brought up to date with the scene before it is asked for the preview of a
    // source.
    if (std::shared_ptr<MediaBackend> backend = obs()) {
        syncBackendScene(false);
        backend->addSourcePreview(str(name), windowId, width, height);
    }
}

void Engine::removeSourcePreview(const char* name)
{
    rec("removeSourcePreview", name);
    withSource(str(name), [&](SceneSource& s) { s.previewWindow = 0; });
    if (std::shared_ptr<MediaBackend> backend = obs())
        backend->removeSourcePreview(str(name));
}

float Engine::getSourceVolume(const char* name)
{
    return sourceValue(str(name), &SceneSource::volume);
}

void Engine::setSourceVolume(const char* name, int percent)
{
    rec("setSourceVolume", name, percent);
    // The percentage is held to 0..200 and stored as a factor: 250 gives 2.0 and 50 gives 0.5.
    withSource(str(name), [&](SceneSource& s) { s.volume = float(std::clamp(percent, 0, 200)) / 100.0f; });
}

// Preview

void Engine::setRenderWindow(int windowId, int width, int height)
{
    rec("setRenderWindow", windowId, width, height);
    // Both sides must be 1..16384 inclusive; a refused call leaves the previous window in place.
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        log("setRenderWindow: refused " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    // Held across the state update and the backend call, so two concurrent calls cannot interleave
    // their hand-over to the backend.
    std::lock_guard<std::mutex> handOver(m_renderWindowMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_renderWindow = windowId;
        m_renderWidth = width;
        m_renderHeight = height;
        // Makes the next presentPicture present at once instead of waiting for the throttle.
        m_presentNow = true;
    }
    if (std::shared_ptr<MediaBackend> backend = obs())
        backend->setRenderWindow(uint64_t(uint32_t(windowId)), width, height);
}

void Engine::updatePreview()
{
    rec("updatePreview");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_presentNow = true;
}

const char* Engine::previewMousePress(const Vela::PreviewMouseEvent* event)
{
    if (!event)
        return nullptr;
    // Returns the name of the topmost visible main-scene source under the point for any button,
    // but only button 0 starts a drag. Template sources are not hit-tested.
    rec("previewMousePress", event->button, event->modifiers, event->x, event->y);
    std::lock_guard<std::mutex> lock(m_mutex);
    const SourcePlacement::Rect canvas = previewCanvas(m_renderWidth, m_renderHeight, m_baseWidth, m_baseHeight);
    // Cleared first, so a press outside every source ends any earlier drag.
    m_dragged.clear();
    // The bars around the canvas hold no source.
    if (!canvas.contains(event->x, event->y))
        return nullptr;
    // Window pixels become canvas fractions. With the canvas at (0,0,1280,720), a click at
    // (640,360) gives px=0.5 and py=0.5.
    const double px = (event->x - canvas.x) / canvas.width;
    const double py = (event->y - canvas.y) / canvas.height;
    // Walks from the top layer down, so the source drawn on top wins.
    for (auto it = m_main.rbegin(); it != m_main.rend(); ++it) {
        const Vela::SourceTransform& t = it->transform;
        // The edges are half-open: a point exactly on a box's right or bottom edge is outside it.
        if (it->visible && px >= t.x && px < t.x + t.width && py >= t.y && py < t.y + t.height) {
            if (event->button == 0) {
                m_dragged = it->name;
                m_dragX = event->x;
                m_dragY = event->y;
            }
            return text(it->name);
        }
    }
    return nullptr;
}

void Engine::previewMouseMove(const Vela::PreviewMouseEvent* event)
{
    if (!event)
        return;
    rec("previewMouseMove", event->button, event->modifiers, event->x, event->y);
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = m_dragged.empty() ? nullptr : find(m_dragged);
    if (!src)
        return;
    const SourcePlacement::Rect canvas = previewCanvas(m_renderWidth, m_renderHeight, m_baseWidth, m_baseHeight);
    // Window-pixel motion divided by the canvas's size in the window gives a fraction. Moving 64
    // px on a canvas 640 px wide adds 0.1. No clamp is applied, so a source can be dragged off the
    // canvas.
    src->transform.x += (event->x - m_dragX) / canvas.width;
    src->transform.y += (event->y - m_dragY) / canvas.height;
    m_dragX = event->x;
    m_dragY = event->y;
}

void Engine::previewMouseRelease(const Vela::PreviewMouseEvent* event)
{
    if (event)
        rec("previewMouseRelease", event->button, event->modifiers, event->x, event->y);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Any release ends the drag, whatever the button.
    m_dragged.clear();
}

void Engine::getMaskData(std::shared_ptr<Vela::_MaskData>& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_mask;
}

void Engine::setMaskData(std::shared_ptr<Vela::_MaskData> mask)
{
    // The pixels and the pointer are stored under two different locks, taken one after the other,
    // not nested. A null mask clears the pointer but leaves the stored pixels as they were.
    if (mask) {
        rec("setMaskData", mask->composition, mask->x, mask->y, mask->width, mask->height, mask->byteCount);
        std::lock_guard<std::mutex> lock(m_renderMutex);
        if (mask->bits && mask->byteCount > 0)
            m_maskPixels.assign(mask->bits, mask->bits + mask->byteCount);
        else
            m_maskPixels.clear();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mask = std::move(mask);
}

// Capture properties

void Engine::getAreaCaptureRect(const char* name, int out[4])
{
    if (!out)
        return;
    // For an unknown source, out is left untouched.
    readSource(str(name), [&](const SceneSource& s) { std::copy(s.area, s.area + 4, out); });
}

void Engine::setAreaCaptureRect(const char* name, const int rect[4])
{
    if (!rect)
        return;
    rec("setAreaCaptureRect", name, rect[0], rect[1], rect[2], rect[3]);
    // Width and height must be positive; the origin is not checked.
    if (rect[2] <= 0 || rect[3] <= 0) {
        log("setAreaCaptureRect: refused an empty area");
        return;
    }
    withSource(str(name), [&](SceneSource& s) { std::copy(rect, rect + 4, s.area); });
}

const char* Engine::getMonitorAt(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || size_t(index) >= m_monitors.size())
        return nullptr;
    return text(m_monitors[size_t(index)]);
}

const char* Engine::getCaptureMonitor(const char* name)
{
    return text(sourceValue(str(name), &SceneSource::monitor));
}

void Engine::setCaptureMonitor(const char* name, const char* monitor)
{
    rec("setCaptureMonitor", name, monitor);
    withSource(str(name), [&](SceneSource& s) { s.monitor = str(monitor); });
}

void Engine::enumCaptureWindows(WindowCallback callback)
{
    // The window list is refreshed first, then copied so the callbacks run without m_mutex.
    refreshDevices(MediaDeviceKind::Window);
    std::vector<VelaEngine2Control::Window> windows;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        windows = m_windows;
    }
    for (const auto& window : windows)
        if (!callback || !callback(window.text.c_str(), window.value.c_str()))
            break;
}

const char* Engine::getCaptureWindow(const char* name)
{
    return text(sourceValue(str(name), &SceneSource::window));
}

// Stores the matching window's value and returns 0. An unknown window is stored as given and -1 is
// returned. An unknown source returns -1 with nothing changed.
int Engine::setCaptureWindow(const char* name, const char* window)
{
    rec("setCaptureWindow", name, window);
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(str(name));
    if (!src)
        return -1;
    // Callers pass either the window's text or its value.
    for (const auto& known : m_windows) {
        if (known.text == str(window) || known.value == str(window)) {
            src->window = known.value;
            return 0;
        }
    }
    src->window = str(window);
    return -1;
}

bool Engine::getCaptureCursor(const char* name)
{
    return sourceValue(str(name), &SceneSource::captureCursor);
}

void Engine::setCaptureCursor(const char* name, bool capture)
{
    rec("setCaptureCursor", name, capture);
    withSource(str(name), [&](SceneSource& s) { s.captureCursor = capture; });
}

bool Engine::getCaptureCompatibility(const char* name)
{
    return sourceValue(str(name), &SceneSource::compatibility);
}

void Engine::setCaptureCompatibility(const char* name, bool compatible)
{
    rec("setCaptureCompatibility", name, compatible);
    withSource(str(name), [&](SceneSource& s) { s.compatibility = compatible; });
}

const char* Engine::getStreamUrl(const char* name)
{
    return text(sourceValue(str(name), &SceneSource::streamUrl));
}

void Engine::setStreamUrl(const char* name, const char* url)
{
    rec("setStreamUrl", name, url);
    withSource(str(name), [&](SceneSource& s) { s.streamUrl = str(url); });
}

const char* Engine::getImageFile(const char* name, int index)
{
    (void)index;
    return text(sourceValue(str(name), &SceneSource::imageFile));
}

void Engine::setImageFile(const char* name, const char* path)
{
    rec("setImageFile", name, path);
    withSource(str(name), [&](SceneSource& s) { s.imageFile = str(path); });
}

void Engine::setCameraDevice(const char* name, const char* device)
{
    rec("setCameraDevice", name, device);
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(str(name));
    if (!src)
        return;
    // The device may be named by its id or its name.
    for (const auto& camera : m_cameras) {
        if (camera.id == str(device) || camera.name == str(device)) {
            src->deviceId = camera.id;
            src->deviceName = camera.name;
            return;
        }
    }
    // A device not in the list is kept as given, as both its id and its name.
    src->deviceId = str(device);
    src->deviceName = str(device);
}

// Filters

bool Engine::hasSourceFilter(const char* name, const char* filter)
{
    bool found = false;
    readSource(str(name), [&](const SceneSource& s) { found = s.filters.count(str(filter)) > 0; });
    return found;
}

void Engine::addSourceFilter(const char* name, const char* filter)
{
    rec("addSourceFilter", name, filter);
    if (str(filter).empty())
        return;
    // emplace leaves an existing filter and its settings unchanged. An empty filter name is
    // ignored.
    withSource(str(name), [&](SceneSource& s) { s.filters.emplace(str(filter), SourceFilter()); });
}

bool Engine::isFilterEnabled(const char* name, const char* filter)
{
    bool enabled = false;
    readSource(str(name), [&](const SceneSource& s) {
        auto it = s.filters.find(str(filter));
        enabled = it != s.filters.end() && it->second.enabled;
    });
    return enabled;
}

void Engine::setFilterEnabled(const char* name, const char* filter, bool enabled)
{
    rec("setFilterEnabled", name, filter, enabled);
    withSource(str(name), [&](SceneSource& s) {
        auto it = s.filters.find(str(filter));
        if (it != s.filters.end())
            it->second.enabled = enabled;
    });
}

const char* Engine::getColorKeyColor(const char* name, const char* filter)
{
    std::string color;
    readSource(str(name), [&](const SceneSource& s) {
        auto it = s.filters.find(str(filter));
        if (it != s.filters.end())
            color = it->second.color;
    });
    return text(color);
}

void Engine::setColorKeyColor(const char* name, const char* filter, const char* color)
{
    rec("setColorKeyColor", name, filter, color);
    withSource(str(name), [&](SceneSource& s) {
        auto it = s.filters.find(str(filter));
        if (it != s.filters.end())
            it->second.color = str(color);
    });
}

int Engine::getColorKeySimilarity(const char* name, const char* filter)
{
    int similarity = 0;
    readSource(str(name), [&](const SceneSource& s) {
        auto it = s.filters.find(str(filter));
        if (it != s.filters.end())
            similarity = it->second.similarity;
    });
    return similarity;
}

void Engine::setColorKeySimilarity(const char* name, const char* filter, int similarity)
{
    rec("setColorKeySimilarity", name, filter, similarity);
    withSource(str(name), [&](SceneSource& s) {
        auto it = s.filters.find(str(filter));
        if (it != s.filters.end())
            it->second.similarity = std::clamp(similarity, 0, 1000);
    });
}

// Media: a clock per source stands in for decoding.

int64_t Engine::mediaDurationOf(const std::string& file)
{
    // No file, or "disable", means no media and a duration of 0. An unlisted file counts as 60000
    // ms.
    if (file.empty() || file == "disable")
        return 0;
    auto it = m_mediaDurations.find(file);
    return it != m_mediaDurations.end() ? it->second : 60000;
}

// The stored position plus the time since clockStart, unless paused or the clock is held. Past the
// end it wraps when repeating, otherwise it stops at the end. With a 60000 ms duration, 50000
// stored and 15000 elapsed: 65000 becomes 5000 with repeat and 60000 without.
int64_t Engine::mediaPositionMs(SceneSource& src)
{
    const int64_t duration = mediaDurationOf(src.mediaFile);
    if (duration <= 0)
        return 0;
    int64_t position = src.positionMs;
    if (!src.paused && !m_mediaClockHeld)
        position += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                          src.clockStart)
                        .count();
    if (position < duration)
        return position;
    return src.repeat ? position % duration : duration;
}

void Engine::restartMedia(SceneSource& src)
{
    src.positionMs = 0;
    src.clockStart = std::chrono::steady_clock::now();
}

// Positions are folded in while the old hold state still applies, before the flag flips. When
// holding, the elapsed time is kept. When releasing, no held time is added, and counting resumes
// from now.
void Engine::holdMediaClock(bool hold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each clock keeps the position it has reached and counts on from now.
    for (auto* scene : {&m_main, &m_template}) {
        for (SceneSource& src : *scene) {
            src.positionMs = mediaPositionMs(src);
            src.clockStart = std::chrono::steady_clock::now();
        }
    }
    m_mediaClockHeld = hold;
}

void Engine::setMediaPositionMs(const std::string& name, int64_t milliseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(name);
    if (!src)
        return;
    // Held to 0..duration, so a source with no media file always reads 0.
    src->positionMs = std::clamp<int64_t>(milliseconds, 0, mediaDurationOf(src->mediaFile));
    src->clockStart = std::chrono::steady_clock::now();
}

const char* Engine::getMediaFile(const char* name)
{
    return text(sourceValue(str(name), &SceneSource::mediaFile));
}

void Engine::setMediaFile(const char* name, const char* file)
{
    rec("setMediaFile", name, file);
    withSource(str(name), [&](SceneSource& s) {
        // Setting the same file again does not restart it.
        if (s.mediaFile == str(file))
            return;
        // A new file starts from its beginning; the pause flag stays as it was set.
        s.mediaFile = str(file);
        restartMedia(s);
    });
}

const char* Engine::getMediaPlaylist(const char* name)
{
    std::string joined;
    readSource(str(name), [&](const SceneSource& s) {
        for (size_t i = 0; i < s.playlist.size(); ++i)
            joined += (i ? "?" : "") + s.playlist[i];
    });
    return text(joined);
}

void Engine::setMediaPlaylist(const char* name, const char* joined)
{
    rec("setMediaPlaylist", name, joined);
    // Kept entry for entry, empty ones too, so the list reads back as it was given.
    std::vector<std::string> files;
    const std::string all = str(joined);
    // start<=all.size() keeps a trailing empty entry, so "a?" gives {"a",""}. An empty string
    // gives an empty list.
    for (size_t start = 0; !all.empty() && start <= all.size();) {
        size_t end = all.find('?', start);
        if (end == std::string::npos)
            end = all.size();
        files.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    withSource(str(name), [&](SceneSource& s) { s.playlist = files; });
}

bool Engine::getMediaPlayState(const char* name)
{
    // On libobs a file that reached its end plays no more: it reads as paused.
    MediaPlayback playback;
    // The backend's ended state, where one is available, makes a finished file read as paused.
    const bool ended = backendMedia(str(name), &playback) && playback.ended;
    return sourceValue(str(name), &SceneSource::paused) || ended;
}

void Engine::setMediaPlayState(const char* name, bool paused)
{
    rec("setMediaPlayState", name, paused);
    withSource(str(name), [&](SceneSource& s) {
        if (s.paused == paused)
            return;
        // The position is folded in before the flag flips, so pausing freezes it where it was and
        // resuming counts on from there.
        s.positionMs = mediaPositionMs(s);
        s.clockStart = std::chrono::steady_clock::now();
        s.paused = paused;
    });
    // The backend is told even when the local state did not change or the source is unknown.
    if (std::shared_ptr<MediaBackend> backend = obs())
        backend->playMedia(str(name), paused);
}

void Engine::setMediaPlayMode(const char* name, bool repeat)
{
    rec("setMediaPlayMode", name, repeat);
    withSource(str(name), [&](SceneSource& s) {
        // The position is folded in first, so the new repeat mode applies only to time from now
        // on.
        s.positionMs = mediaPositionMs(s);
        s.clockStart = std::chrono::steady_clock::now();
        s.repeat = repeat;
    });
}

int64_t Engine::getMediaDuration(const char* name)
{
    MediaPlayback playback;
    // The backend's answer is used when there is one; otherwise the local clock gives the answer.
    if (backendMedia(str(name), &playback))
        return playback.durationMs;
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(str(name));
    return src ? mediaDurationOf(src->mediaFile) : 0;
}

int Engine::getMediaPosition(const char* name)
{
    MediaPlayback playback;
    if (backendMedia(str(name), &playback))
        return int(playback.positionMs / 1000);
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(str(name));
    return src ? int(mediaPositionMs(*src) / 1000) : 0;
}

void Engine::seekMedia(const char* name, double seconds)
{
    rec("seekMedia", name, seconds);
    // NaN and infinities are refused before converting to int64_t, where they would give undefined
    // behaviour.
    if (!std::isfinite(seconds))
        return;
    MediaPlayback playback;
    if (backendMedia(str(name), &playback)) {
        if (std::shared_ptr<MediaBackend> backend = obs())
            backend->seekMedia(str(name), std::clamp<int64_t>(int64_t(seconds * 1000.0), 0, playback.durationMs));
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(str(name));
    if (!src)
        return;
    const int64_t duration = mediaDurationOf(src->mediaFile);
    src->positionMs = std::clamp<int64_t>(int64_t(seconds * 1000.0), 0, duration);
    src->clockStart = std::chrono::steady_clock::now();
}

bool Engine::isValidMediaFile(const char* name, const char* file)
{
    (void)name;
    const std::string path = str(file);
    if (path.empty() || path == "disable")
        return false;
    // Any string with "://" counts as valid without being probed.
    if (path.find("://") != std::string::npos)
        return true;
    static const char* const suffixes[] = {".mp4", ".flv", ".mkv", ".avi", ".mov", ".wmv", ".mpg", ".mpeg",
                                           ".ts",  ".webm", ".mp3", ".wav", ".aac", ".m4a", ".ogg", ".flac",
                                           ".rm",  ".rmvb", ".3gp", ".f4v", ".m4v", ".wma"};
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool known = std::any_of(std::begin(suffixes), std::end(suffixes), [&](const char* suffix) {
        const size_t n = std::strlen(suffix);
        // Suffixes are compared case-insensitively, and the name must be longer than the suffix,
        // so ".mp4" alone does not count.
        return lower.size() > n && lower.compare(lower.size() - n, n, suffix) == 0;
    });
    QFile probe(QString::fromStdString(path));
    // A local file must also exist, open for reading and be non-empty.
    return known && probe.exists() && probe.open(QIODevice::ReadOnly) && probe.size() > 0;
}

bool Engine::isLocalMedia(const char* name)
{
    bool local = true;
    readSource(str(name), [&](const SceneSource& s) {
        // The media file is used unless it is empty or "disable"; otherwise the first playlist
        // entry is used, if any.
        const std::string& file = !s.mediaFile.empty() && s.mediaFile != "disable"
                                      ? s.mediaFile
                                      : (s.playlist.empty() ? std::string() : s.playlist.front());
        size_t scheme = file.find("://");
        local = scheme == std::string::npos || file.compare(0, scheme, "file") == 0;
    });
    return local;
}

bool Engine::getMediaSaveFlag(const char* name)
{
    return sourceValue(str(name), &SceneSource::saveFlag);
}

void Engine::setMediaSaveFlag(const char* name, bool save)
{
    rec("setMediaSaveFlag", name, save);
    withSource(str(name), [&](SceneSource& s) { s.saveFlag = save; });
}

void Engine::setMediaPicture(const char* name, const char* path)
{
    rec("setMediaPicture", name, path);
    // "disable" is stored as an empty picture path.
    withSource(str(name), [&](SceneSource& s) { s.mediaPicture = str(path) == "disable" ? "" : str(path); });
}

void Engine::setMediaAudioDevice(const char* name, const char* deviceName)
{
    rec("setMediaAudioDevice", name, deviceName);
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(str(name));
    if (!src)
        return;
    // Only a device of the system can play the sound; any other name leaves
    // the source without output, as "disable" does.
    std::string device = str(deviceName);
    VelaEngine2Control::Device current;
    // The name is accepted when it is the current output device or any listed output. Anything
    // else, including an empty name, is stored as "disable" and logged.
    bool known = currentDevice(false, current) && current.name == device;
    for (const auto& output : m_audioOutputs)
        known = known || output.name == device;
    if (!known && device != "disable") {
        log("setMediaAudioDevice: no device \"" + device + "\", \"" + src->name + "\" has no output");
        device = "disable";
    }
    src->mediaAudioDevice = device;
}

std::map<std::string, std::string> Engine::mediaAudioDevices()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    VelaEngine2Control::Device current;
    const std::string speaker = currentDevice(false, current) ? current.name : std::string();
    std::map<std::string, std::string> devices;
    for (auto* scene : {&m_main, &m_template}) {
        for (const SceneSource& src : *scene) {
            if (src.kind != Vela::SourceMedia)
                continue;
            const std::string& routed = src.mediaAudioDevice;
            // An empty route maps to the current speaker's name, or empty when there is none.
            // "disable" maps to an empty string, and any other route is kept.
            devices[src.name] = routed.empty() ? speaker : routed == "disable" ? std::string() : routed;
        }
    }
    return devices;
}

// Audio

void Engine::enumAudioInputDevices(DeviceCallback callback)
{
    for (const auto& device : audioInputs())
        if (!callback || !callback(device.name.c_str(), device.id.c_str()))
            break;
}

void Engine::enumAudioOutputDevices(DeviceCallback callback)
{
    refreshDevices(MediaDeviceKind::Speaker);
    std::vector<VelaEngine2Control::Device> devices;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        devices = m_audioOutputs;
    }
    for (const auto& device : devices)
        if (!callback || !callback(device.name.c_str(), device.id.c_str()))
            break;
}

// Called with m_mutex held. None gives false, and Given gives the stored device. Otherwise the
// first listed device not named "default" in any case is used: ["Default","USB Mic"] gives "USB
// Mic", and a list holding only "Default" gives false.
bool Engine::currentDevice(bool input, VelaEngine2Control::Device& out) const
{
    using VelaEngine2Control::CurrentDevice;
    const CurrentDevice mode = input ? m_currentInputMode : m_currentOutputMode;
    if (mode == CurrentDevice::None)
        return false;
    if (mode == CurrentDevice::Given) {
        out = input ? m_currentInput : m_currentOutput;
        return true;
    }
    for (const auto& device : input ? m_audioInputs : m_audioOutputs) {
        std::string lower = device.name;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower == "default")
            continue;
        out = device;
        return true;
    }
    return false;
}

bool Engine::getCurrentAudioInputDevice(CurrentDeviceCallback callback)
{
    refreshDevices(MediaDeviceKind::Microphone);
    VelaEngine2Control::Device device;
    bool present = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        present = currentDevice(true, device);
    }
    // The callback runs after the lock is released and only when a device is present.
    if (present && callback)
        callback(device.name.c_str(), device.id.c_str());
    return present;
}

bool Engine::getCurrentAudioOutputDevice(CurrentDeviceCallback callback)
{
    refreshDevices(MediaDeviceKind::Speaker);
    VelaEngine2Control::Device device;
    bool present = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        present = currentDevice(false, device);
    }
    if (present && callback)
        callback(device.name.c_str(), device.id.c_str());
    return present;
}

std::vector<VelaEngine2Control::Device> Engine::audioInputs()
{
    refreshDevices(MediaDeviceKind::Microphone);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_audioInputs;
}

std::vector<VelaEngine2Control::Camera> Engine::cameras()
{
    refreshDevices(MediaDeviceKind::Camera);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cameras;
}

void Engine::setAudioDevice(const char* sourceName, const char* deviceName, const char* deviceId,
                            Vela::VelaSourceType kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SceneSource* src = find(str(sourceName));
    if (!src) {
        // A missing source is created in the main scene with the given kind. addTo still validates
        // the name and kind.
        if (addTo(m_main, false, str(sourceName), kind) != 0)
            return;
        src = find(str(sourceName));
    }
    src->deviceName = str(deviceName);
    src->deviceId = str(deviceId);
}

void Engine::setAudioInputDevice(const char* sourceName, const char* deviceName, const char* deviceId)
{
    rec("setAudioInputDevice", sourceName, deviceName, deviceId);
    setAudioDevice(sourceName, deviceName, deviceId, Vela::SourceAudioInput);
}

void Engine::setAudioOutputDevice(const char* sourceName, const char* deviceName, const char* deviceId)
{
    rec("setAudioOutputDevice", sourceName, deviceName, deviceId);
    setAudioDevice(sourceName, deviceName, deviceId, Vela::SourceSound);
}

int64_t Engine::getAudioSyncOffset(const char* sourceName)
{
    int64_t offset = 0;
    readSource(str(sourceName), [&](const SceneSource& s) { offset = s.syncOffset; });
    return offset;
}

void Engine::setAudioSyncOffset(const char* sourceName, int64_t offset)
{
    rec("setAudioSyncOffset", sourceName, offset);
    withSource(str(sourceName), [&](SceneSource& s) { s.syncOffset = offset; });
}

// Scene files

std::string Engine::sceneFile(const std::string& folder, const char* file) const
{
    // An empty folder gives the bare file name. A slash is added unless the folder already ends
    // with one: "data" gives "data/scene0.json".
    if (folder.empty())
        return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

void Engine::writeScene(const std::string& path, const std::vector<const SceneSource*>& sources)
{
    QJsonArray list;
    for (const SceneSource* src : sources)
        list.append(src->toJson());
    QJsonObject root{{"version", 1}, {"sources", list}};
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old scene file in place. Failures are only logged.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit())
        log("saveScene: cannot write " + path + ": " + file.errorString().toStdString());
}

// A missing or damaged file gives an empty list. Entries without a name or with kind SourceNone
// are skipped one by one.
std::vector<SceneSource> Engine::readScene(const std::string& path)
{
    std::vector<SceneSource> sources;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        log("loadScene: no scene file " + path);
        return sources;
    }
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() || !doc.object()["sources"].isArray()) {
        log("loadScene: damaged scene file " + path + ", starting empty");
        return sources;
    }
    for (const QJsonValue& value : doc.object()["sources"].toArray()) {
        SceneSource src = SceneSource::fromJson(value.toObject());
        if (src.name.empty() || src.kind == Vela::SourceNone) {
            log("loadScene: skipped an invalid source in " + path);
            continue;
        }
        sources.push_back(std::move(src));
    }
    return sources;
}

// Called with m_mutex held. Only the sources selected by part are removed, so the rest keep their
// place. A loaded source is skipped when outside part or when its name is already taken.
void Engine::replaceScene(std::vector<SceneSource>& scene, bool inTemplate, std::vector<SceneSource> loaded,
                          const std::function<bool(const SceneSource&)>& part)
{
    std::vector<std::string> old;
    for (const SceneSource& src : scene)
        if (part(src))
            old.push_back(src.name);
    for (const std::string& name : old)
        removeFrom(scene, name);
    for (SceneSource& src : loaded) {
        // find runs after earlier entries are pushed, so a name repeated within one file is also
        // skipped.
        if (!part(src) || find(src.name)) {
            log("loadScene: skipped \"" + src.name + "\"");
            continue;
        }
        src.inTemplate = inTemplate;
        scene.push_back(src);
        if (src.active)
            announceActive(src, true);
    }
    // Posted once per load, even when nothing was loaded.
    m_reports.post("OnLoadSources", [this] { m_observer->OnLoadSources(); });
}

namespace {

// Kind 0 holds the audio sources, kind 1 the picture; the co-host source is
// never stored.
std::function<bool(const SceneSource&)> scenePart(int kind)
{
    if (kind == 0)
        return [](const SceneSource& s) { return s.isAudio(); };
    return [](const SceneSource& s) { return !s.isAudio() && s.kind != Vela::SourceCoHost; };
}

} // namespace

void Engine::loadScene(const char* folder, int kind)
{
    rec("loadScene", folder, kind);
    if (kind != 0 && kind != 1) {
        log("loadScene: unknown scene kind " + std::to_string(kind));
        return;
    }
    const std::string path = sceneFile(str(folder), kSceneFiles[kind]);
    // The file is read before m_mutex is taken, so disk access does not hold the lock.
    std::vector<SceneSource> loaded = readScene(path);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Defaults are used only when the audio file does not exist. An existing but damaged file
    // leaves the audio part empty.
    if (kind == 0 && !QFile::exists(QString::fromStdString(path)))
        loaded = defaultAudioSources();
    // Both kinds live in the main scene; each load replaces only its own part.
    replaceScene(m_main, false, std::move(loaded), scenePart(kind));
}

// A first run has no stored audio scene: like a fresh profile, it starts with
// the microphone and the desktop sound on the system's current devices.
std::vector<SceneSource> Engine::defaultAudioSources() const
{
    std::vector<SceneSource> sources;
    const std::pair<const char*, Vela::VelaSourceType> standard[] = {
        {"standard_audio_input_device", Vela::SourceAudioInput}, {"standard_audio_output_device", Vela::SourceSound}};
    for (const auto& [name, kind] : standard) {
        VelaEngine2Control::Device device;
        if (!currentDevice(kind == Vela::SourceAudioInput, device)) {
            if (m_standInDevices)
                continue;
            // On libobs the sound server's default device is always there to
            // capture; without a server the source stays silent.
            device = {"Default", "default"};
        }
        SceneSource src;
        src.name = name;
        src.kind = kind;
        src.deviceName = device.name;
        src.deviceId = device.id;
        src.clockStart = std::chrono::steady_clock::now();
        sources.push_back(src);
    }
    return sources;
}

void Engine::saveScene(const char* folder, int kind)
{
    rec("saveScene", folder, kind);
    if (kind != 0 && kind != 1) {
        log("saveScene: unknown scene kind " + std::to_string(kind));
        return;
    }
    std::vector<SceneSource> copy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The sources are copied under the lock and the file is written without it.
        auto part = scenePart(kind);
        for (const SceneSource& src : m_main)
            if (part(src))
                copy.push_back(src);
    }
    // The pointers refer into copy, which is not changed again, so they stay valid through
    // writeScene.
    std::vector<const SceneSource*> list;
    for (const SceneSource& src : copy)
        list.push_back(&src);
    writeScene(sceneFile(str(folder), kSceneFiles[kind]), list);
}

void Engine::loadTemplateScene(const char* folder)
{
    rec("loadTemplateScene", folder);
    // A missing or damaged file gives an empty list, so every non-co-host template source is
    // removed and none is added.
    std::vector<SceneSource> loaded = readScene(sceneFile(str(folder), kTemplateSceneFile));
    std::lock_guard<std::mutex> lock(m_mutex);
    replaceScene(m_template, true, std::move(loaded),
                 [](const SceneSource& s) { return s.kind != Vela::SourceCoHost; });
}

void Engine::saveTemplateScene(const char* folder)
{
    rec("saveTemplateScene", folder);
    std::vector<SceneSource> copy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Co-host sources are never stored, matching what loadTemplateScene accepts.
        for (const SceneSource& src : m_template)
            if (src.kind != Vela::SourceCoHost)
                copy.push_back(src);
    }
    std::vector<const SceneSource*> list;
    for (const SceneSource& src : copy)
        list.push_back(&src);
    writeScene(sceneFile(str(folder), kTemplateSceneFile), list);
}
