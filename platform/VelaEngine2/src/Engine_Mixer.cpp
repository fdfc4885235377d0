// The mixer thread: composes the visible sources into an NV12 picture of the
// base resolution at the frame rate (Engine_Render.cpp), draws it into the
// render window, and meters the active audio sources.

#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The largest pushed picture per side: the co-host source takes no more.
constexpr int kMaxSide = 4096;
// Audio levels are reported at most once per 100 ms, on the first mixer tick at or after each
// deadline. At 15 fps a tick is about 66 ms, so levels go out on roughly every second tick.
constexpr auto kMeterPeriod = std::chrono::milliseconds(100);

} // namespace

// Each pass reads the frame rate and base size under m_mutex, then sleeps one frame period. After
// that it either lets the media backend do the work, or composes, delivers, presents and meters
// the picture itself, in that order.
void Engine::runMixer()
{
    std::vector<uint8_t> frame;
    auto nextMeter = std::chrono::steady_clock::now();
    for (;;) {
        int fps = 15;
        int width = 0;
        int height = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fps = m_fps;
            width = m_baseWidth;
            height = m_baseHeight;
        }
        {
            std::unique_lock<std::mutex> lock(m_mixerMutex);
            // The period is 1000000 / fps microseconds, so 30 fps waits 33333 µs. The predicate is
            // true only once m_stopping is set, so a notify on m_mixerWake during shutdown ends
            // the thread at once instead of after a full period.
            if (m_mixerWake.wait_for(lock, std::chrono::microseconds(1000000 / fps), [this] { return m_stopping.load(); }))
                return;
        }
        // With a backend, no local frame is built or sent to OnVideoMixerFrame; only the scene
        // sync and holdPausedMedia run on each tick.
        if (std::shared_ptr<MediaBackend> backend = obs()) {
            // libobs composes, meters and delivers the mixed picture itself.
            syncBackendScene(false);
            backend->holdPausedMedia();
            continue;
        }
        {
            // While the backend is still starting, ticks pass without composing or delivering
            // anything.
            std::lock_guard<std::mutex> lock(m_backendMutex);
            if (m_backendKind == Backend::Starting)
                continue;
        }
        // NV12 is a full Y plane plus one interleaved UV plane of half the height. For 1280x720
        // that is 921600 + 460800 = 1382400 bytes.
        const size_t size = size_t(width) * size_t(height) * 3 / 2;
        // The buffer is rewritten only when composePicture reports a change or the base size
        // changed. An unchanged picture is sent again from the same bytes.
        const bool changed = composePicture(width, height);
        if (changed || frame.size() != size) {
            frame.resize(size);
            writeNv12(frame);
        }
        Vela::VideoFrame out{};
        out.data[0] = frame.data();
        // The UV plane starts right after the Y plane. Its rows hold width/2 U,V pairs, so both
        // planes have a line size of width bytes.
        out.data[1] = frame.data() + size_t(width) * size_t(height);
        out.lineSize[0] = width;
        out.lineSize[1] = width;
        out.byteSize = int(size);
        out.width = width;
        out.height = height;
        out.format = Vela::VideoFormatNV12;
        out.timestamp = getClockNs();
        // The pointers in out refer to the mixer's own buffer, which a later tick may rewrite or
        // resize.
        m_observer->OnVideoMixerFrame(&out);
        m_reports.countDelivered("OnVideoMixerFrame");
        const auto now = std::chrono::steady_clock::now();
        presentPicture(now, changed);
        if (now >= nextMeter) {
            meterAudio(now);
            nextMeter = now + kMeterPeriod;
        }
    }
}

// Levels are collected under m_mutex and posted only after the lock is released. Each report
// closure holds its own copy of the name and level.
void Engine::meterAudio(std::chrono::steady_clock::time_point now)
{
    struct Level {
        std::string name;
        float level;
    };
    std::vector<Level> levels;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const double t = std::chrono::duration<double>(now - m_started).count();
        for (auto* scene : {&m_main, &m_template}) {
            for (SceneSource& src : *scene) {
                // A media source counts as playing only while it is unpaused and its position lies
                // strictly between 0 and its file's duration.
                const bool playing = src.kind == Vela::SourceMedia && !src.paused && mediaPositionMs(src) > 0
                                     && mediaPositionMs(src) < mediaDurationOf(src.mediaFile);
                auto pushed = m_pushedLevel.find(src.name);
                // A level pushed for an active source takes precedence. It is scaled by the
                // source's volume and capped at 1.0, so 0.9 at volume 1.5 reports 1.0.
                if (pushed != m_pushedLevel.end() && src.active) {
                    levels.push_back({src.name, std::min(1.0f, pushed->second * src.volume)});
                } else if ((src.isAudio() && src.active && !src.deviceId.empty()) || playing) {
                    // No capture here: a quiet, slowly moving level shows the meter working.
                    const float level = float(0.2 + 0.1 * std::sin(t * 3.0 + double(levels.size())));
                    levels.push_back({src.name, std::min(1.0f, level * src.volume)});
                }
            }
        }
    }
    // The two further values passed are the level times 1.2 and times 1.3, each capped at 1.0. A
    // level of 0.8 gives 0.96 and 1.0.
    for (const Level& l : levels) {
        m_reports.post("OnAudioVolume", [this, l] {
            m_observer->OnAudioVolume(l.name.c_str(), l.level, std::min(1.0f, l.level * 1.2f),
                                      std::min(1.0f, l.level * 1.3f));
        });
    }
}

// Accepts only I420 frames up to kMaxSide per side for a co-host source. It stores a tightly
// packed copy under the source's name, then forwards the caller's frame to the backend if one
// exists.
int Engine::pushVideoFrame(const char* name, const Vela::VideoFrame* frame)
{
    if (!name || !frame)
        return -1;
    const int w = frame->width;
    const int h = frame->height;
    if (frame->format != Vela::VideoFormatI420 || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return -1;
    // Chroma sizes round up, so a 641x361 frame has 321x181 chroma planes.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    if (!frame->data[0] || !frame->data[1] || !frame->data[2] || frame->lineSize[0] < w || frame->lineSize[1] < cw
        || frame->lineSize[2] < cw)
        return -1;
    // Planes may sit in one buffer of byteSize bytes; it must hold every row.
    const int64_t needed = int64_t(frame->lineSize[0]) * h + int64_t(frame->lineSize[1] + frame->lineSize[2]) * ch;
    // With line sizes 1280, 640 and 640 for a 1280x720 frame, 921600 + 460800 = 1382400 bytes are
    // needed.
    if (frame->byteSize < needed)
        return -1;
    // find reads the scene lists, so isCoHost must only be called with m_mutex held; both calls
    // below do so.
    auto isCoHost = [&] {
        const SceneSource* src = find(name);
        return src && src->kind == Vela::SourceCoHost;
    };
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!isCoHost())
            return -1;
    }
    // The copy is made outside the lock that the program's own calls take.
    auto copy = std::make_shared<std::vector<uint8_t>>(size_t(w) * size_t(h) + 2 * size_t(cw) * size_t(ch));
    uint8_t* out = copy->data();
    const int widths[3] = {w, cw, cw};
    const int heights[3] = {h, ch, ch};
    for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < heights[p]; ++y) {
            // Copying row by row drops any padding beyond each plane's width.
            std::memcpy(out, frame->data[p] + size_t(y) * size_t(frame->lineSize[p]), size_t(widths[p]));
            out += widths[p];
        }
    }
    // The picture it replaces is let go after the lock, where the mixer may
    // still be reading it.
    std::shared_ptr<const std::vector<uint8_t>> planes = std::move(copy);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The source is checked again because it may have been removed or retyped while the lock was
    // released for the copy.
    if (!isCoHost())
        return -1;
    PushedVideo& pic = m_pushedVideo[name];
    pic.width = w;
    pic.height = h;
    ++pic.generation;
    pic.planes.swap(planes);
    VelaEngine2Control::PushedSource& counts = m_pushedCounts[name];
    ++counts.videoFrames;
    counts.lastWidth = w;
    counts.lastHeight = h;
    lock.unlock();
    // The backend receives the caller's original frame, not the packed copy, and only after
    // m_mutex is released.
    if (std::shared_ptr<MediaBackend> backend = obs())
        backend->pushVideo(name, *frame);
    return 0;
}

// Takes interleaved 16-bit samples, 1 to 8 channels, rates from 8 to 192 kHz, and at most one
// second of frames per block.
int Engine::pushAudioFrame(const char* name, const Vela::AudioFrame* frame)
{
    if (!name || !frame || !frame->data || frame->bitsPerSample != 16 || frame->channels < 1 || frame->channels > 8
        || frame->sampleRate < 8000 || frame->sampleRate > 192000 || frame->frames < 0
        || frame->frames > frame->sampleRate)
        return -1;
    const auto* samples = static_cast<const int16_t*>(frame->data);
    const size_t count = size_t(frame->frames) * size_t(frame->channels);
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    // The RMS over all channels is scaled by 32768. A full-scale square wave gives about 1.0, and
    // a block of zero frames gives 0.
    const float rms = count ? float(std::sqrt(sum / double(count)) / 32768.0) : 0.0f;
    std::unique_lock<std::mutex> lock(m_mutex);
    SceneSource* src = find(name);
    if (!src || src->kind != Vela::SourceCoHost)
        return -1;
    // This replaces the previous block's level; meterAudio reads it for the next report.
    m_pushedLevel[name] = rms;
    VelaEngine2Control::PushedSource& counts = m_pushedCounts[name];
    ++counts.audioBlocks;
    counts.lastLevel = rms;
    lock.unlock();
    if (std::shared_ptr<MediaBackend> backend = obs())
        backend->pushAudio(name, *frame);
    return 0;
}
