/*
 * Installs a create hook before main, so each library instance the program makes is a Recorder
 * wrapped around the real one. The Recorder logs every operation and then forwards it. It also
 * stands as the library's observer, so stream reports pass through it on their way to the program.
 * Each stream handed out either way is wrapped once in a Stream, whose renderer setters slip in
 * counting renderers. All wrappers share one Log through shared_ptr, and the Log's own mutex lets
 * library threads record while the test reads. The free functions reach that Log from the ITandro
 * pointer the program holds.
 */
#pragma once
// The tests' recorder of the media-chat library: every instance made in a
// test process that includes this header is wrapped, and the wrapper keeps
// the operations called on the instance and on its streams (with their
// arguments as text) and what reached each remote stream's renderers. It
// keeps a bounded amount: each argument cut at kMaxArgument bytes, and the
// oldest calls dropped beyond kMaxBytes of arguments.

#include <ITandro.h>
#include <TandroControl.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TandroRecorder {

// A longer argument is cut to this size before it counts towards kMaxBytes.
constexpr size_t kMaxArgument = 16 * 1024;
// Only argument bytes count towards this limit; call names and per-call overhead do not.
constexpr size_t kMaxBytes = 4 * 1024 * 1024;

// One recorded operation, with its arguments already turned into text.
struct Call {
    std::string name;
    std::vector<std::string> args;
};

// What reached the renderers of one remote stream.
struct Received {
    bool hasVideoRender = false;
    bool hasAudioRender = false;
    int videoFrames = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    int lastByteSize = 0;
    // The last picture read as the library's test picture: its frame
    // counter, and the luma at the middle of each of the eight bars in its
    // bottom row.
    uint32_t lastFrameNumber = 0;
    // Holds eight entries once a picture has arrived, and is empty before that.
    std::vector<int> lastBarLuma;
    int audioBlocks = 0;
    // The largest sample of the last sound block.
    int lastAudioPeak = 0;
};

class Recorder;

// The state the wrapper and its streams share; it outlives either.
class Log {
public:
    // Arguments are cut first and counted after, so m_bytes always matches what is kept. For
    // example, with 4 MB kept and a new call carrying a 20 KB argument, the argument is cut to 16
    // KB, the total passes kMaxBytes, and the oldest calls are dropped until the total is back at
    // or under 4 MB.
    void record(const std::string &name, std::vector<std::string> args)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::string &arg : args) {
            if (arg.size() > kMaxArgument)
                arg.resize(kMaxArgument);
            m_bytes += arg.size();
        }
        m_calls.push_back({name, std::move(args)});
        while (m_bytes > kMaxBytes)
            dropFirst();
    }
    // Copies the deque out under the lock, so the caller can walk it while the library keeps
    // recording.
    std::vector<Call> calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<Call>(m_calls.begin(), m_calls.end());
    }
    // Forgets only the calls; what reached the renderers is kept.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
        m_bytes = 0;
    }
    size_t keptBytes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

    // An id with no entry answers a default, all-zero Received without adding an entry.
    Received received(const std::string &peerId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_received.find(peerId);
        return it == m_received.end() ? Received() : it->second;
    }
    // Called when the library adds a stream, so a stream that comes again under the same id starts
    // its counts from zero.
    void restart(const std::string &peerId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received[peerId] = Received();
    }
    // A null pointer leaves that flag as it was, so each renderer setter changes only its own
    // kind.
    void renderers(const std::string &peerId, const bool *video, const bool *audio)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Received &r = m_received[peerId];
        if (video)
            r.hasVideoRender = *video;
        if (audio)
            r.hasAudioRender = *audio;
    }
    // The bar samples and the frame number are read before the lock is taken, so scanning the
    // picture does not hold up other threads. The bottom row starts at (height-1)*width in the Y
    // plane, and bar b is sampled at column (2b+1)*width/16. For width 640, bar 0 is read at
    // column 40 and bar 7 at column 600.
    void picture(const std::string &peerId, const uint8_t *i420, int width, int height, int byteSize)
    {
        std::vector<int> bars(8);
        const uint8_t *bottom = i420 + size_t(height - 1) * size_t(width);
        for (int bar = 0; bar < 8; ++bar)
            bars[size_t(bar)] = bottom[size_t((2 * bar + 1) * int64_t(width) / 16)];
        const uint32_t number = TandroControl::frameNumberOf(i420, width, height);
        std::lock_guard<std::mutex> lock(m_mutex);
        Received &r = m_received[peerId];
        ++r.videoFrames;
        r.lastWidth = width;
        r.lastHeight = height;
        r.lastByteSize = byteSize;
        r.lastFrameNumber = number;
        r.lastBarLuma = std::move(bars);
    }
    // count is the number of samples across all channels. The peak is the largest absolute value,
    // so a silent block reads 0.
    void sound(const std::string &peerId, const int16_t *samples, int count)
    {
        int peak = 0;
        for (int i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        std::lock_guard<std::mutex> lock(m_mutex);
        Received &r = m_received[peerId];
        ++r.audioBlocks;
        r.lastAudioPeak = peak;
    }

private:
    // Takes the oldest call's argument bytes out of the total before dropping the call, which
    // keeps m_bytes in step with m_calls.
    void dropFirst()
    {
        for (const std::string &arg : m_calls.front().args)
            m_bytes -= arg.size();
        m_calls.pop_front();
    }

    std::mutex m_mutex;
    std::deque<Call> m_calls;
    size_t m_bytes = 0;
    // Keyed by stream id. An entry is made on the first mention of an id and is reset by restart,
    // but never erased.
    std::map<std::string, Received> m_received;
};

// Sits between a remote stream and the program's video renderer. Each frame goes to the program's
// renderer first, and only then does the log read it.
class CountingVideo : public Tandro::VideoRenderInterface {
public:
    CountingVideo(std::shared_ptr<Log> log, std::string peerId, std::shared_ptr<Tandro::VideoRenderInterface> inner)
        : m_log(std::move(log)), m_peerId(std::move(peerId)), m_inner(std::move(inner))
    {
    }
    void render(const uint8_t *buffer, int width, int height, int byteSize, int reserved) override
    {
        m_inner->render(buffer, width, height, byteSize, reserved);
        m_log->picture(m_peerId, buffer, width, height, byteSize);
    }

private:
    const std::shared_ptr<Log> m_log;
    const std::string m_peerId;
    const std::shared_ptr<Tandro::VideoRenderInterface> m_inner;
};

// The audio counterpart of CountingVideo: the program's renderer gets the block first, and the log
// reads it after.
class CountingAudio : public Tandro::AudioRenderInterface {
public:
    CountingAudio(std::shared_ptr<Log> log, std::string peerId, std::shared_ptr<Tandro::AudioRenderInterface> inner)
        : m_log(std::move(log)), m_peerId(std::move(peerId)), m_inner(std::move(inner))
    {
    }
    void onAudioData(const void *data, int bitsPerSample, int sampleRate, int channels, int frames) override
    {
        m_inner->onAudioData(data, bitsPerSample, sampleRate, channels, frames);
        // frames * channels counts interleaved samples; for example, 480 frames of stereo make
        // 960.
        m_log->sound(m_peerId, static_cast<const int16_t *>(data), frames * channels);
    }

private:
    const std::shared_ptr<Log> m_log;
    const std::string m_peerId;
    const std::shared_ptr<Tandro::AudioRenderInterface> m_inner;
};

// A stream as the program sees it: its operations recorded, its renderers
// counted.
class Stream : public Tandro::IMediaStream {
public:
    // The id is read once from the inner stream, so every record and renderer count for this
    // stream uses the same key.
    Stream(std::shared_ptr<Log> log, std::shared_ptr<Tandro::IMediaStream> inner)
        : m_log(std::move(log)), m_inner(std::move(inner)), m_id(m_inner->id())
    {
    }
    const char *id() const override { return m_inner->id(); }
    void setEnabled(bool enabled) override
    {
        m_log->record("stream.setEnabled", {m_id, enabled ? "true" : "false"});
        m_inner->setEnabled(enabled);
    }
    void reserved2() override { m_inner->reserved2(); }
    void reserved3() override { m_inner->reserved3(); }
    void reserved4() override { m_inner->reserved4(); }
    // Records the call, sets the flag from whether a renderer came, and hands the library either a
    // counting wrapper or null. Passing null therefore clears hasVideoRender.
    void setVideoRender(std::shared_ptr<Tandro::VideoRenderInterface> renderer) override
    {
        m_log->record("stream.setVideoRender", {m_id});
        const bool set = renderer != nullptr;
        m_log->renderers(m_id, &set, nullptr);
        m_inner->setVideoRender(renderer ? std::make_shared<CountingVideo>(m_log, m_id, renderer) : nullptr);
    }
    void setAudioRender(std::shared_ptr<Tandro::AudioRenderInterface> renderer) override
    {
        m_log->record("stream.setAudioRender", {m_id});
        const bool set = renderer != nullptr;
        m_log->renderers(m_id, nullptr, &set);
        m_inner->setAudioRender(renderer ? std::make_shared<CountingAudio>(m_log, m_id, renderer) : nullptr);
    }

private:
    const std::shared_ptr<Log> m_log;
    const std::shared_ptr<Tandro::IMediaStream> m_inner;
    const std::string m_id;
};

// The wrapper the program gets from Tandro::ITandro::create.
class Recorder : public Tandro::ITandro, public Tandro::ITandroObserver, public TandroControl::Wrapper {
public:
    // program may be null; then reports from the library update the log but reach no one.
    explicit Recorder(Tandro::ITandroObserver *program)
        : m_program(program)
    {
    }
    ~Recorder() override
    {
        // The library's threads end here: no report follows.
        m_inner.reset();
    }
    // Called by the create hook once the library has made its instance with this Recorder as
    // observer. Until then m_inner is empty, so no operation may be called before it.
    void wrap(std::shared_ptr<Tandro::ITandro> inner) { m_inner = std::move(inner); }
    // Lets TandroControl reach the real instance behind the wrapper.
    Tandro::ITandro *wrappedInstance() override { return m_inner.get(); }
    const std::shared_ptr<Log> &log() const { return m_log; }

    // Records only whether a frame generator was given, not the generator itself.
    void init(const _InitParam &param) override
    {
        m_log->record("init", {param.frameGenerator ? "generator" : "none"});
        m_inner->init(param);
    }
    void reserved1() override
    {
        m_log->record("reserved1", {});
        m_inner->reserved1();
    }
    bool changeAudioDevice(const char *microphone, const char *speaker) override
    {
        m_log->record("changeAudioDevice", {text(microphone), text(speaker)});
        return m_inner->changeAudioDevice(microphone, speaker);
    }
    void setMode(int mode) override
    {
        m_log->record("setMode", {std::to_string(mode)});
        m_inner->setMode(mode);
    }
    std::shared_ptr<Tandro::IMediaStream> getLocalStream() override
    {
        m_log->record("getLocalStream", {});
        // The local stream is wrapped as well, so the program's calls on it are recorded too.
        return wrapped(m_inner->getLocalStream());
    }
    void call(const Tandro::_PeerConnectionInfo &peer, Tandro::LocalDescriptionCallback callback) override
    {
        m_log->record("call", {peer.peerId, std::to_string(peer.mediaType)});
        m_inner->call(peer, std::move(callback));
    }
    void answer(const Tandro::_PeerConnectionInfo &peer, std::shared_ptr<Tandro::_SdpAndCandidates> offer,
                Tandro::LocalDescriptionCallback callback) override
    {
        // A null offer records empty sdp and type strings.
        m_log->record("answer", {peer.peerId, std::to_string(peer.mediaType), offer ? offer->sdp : "",
                                 offer ? offer->type : ""});
        m_inner->answer(peer, std::move(offer), std::move(callback));
    }
    void hangup(const char *peerId) override
    {
        m_log->record("hangup", {text(peerId)});
        m_inner->hangup(peerId);
    }
    void addRemoteCandidate(const char *peerId, const char *candidate) override
    {
        m_log->record("addRemoteCandidate", {text(peerId), text(candidate)});
        m_inner->addRemoteCandidate(peerId, candidate);
    }
    void setRemoteAnswer(const char *peerId, const char *sdp, const char *event) override
    {
        m_log->record("setRemoteAnswer", {text(peerId), text(sdp), text(event)});
        m_inner->setRemoteAnswer(peerId, sdp, event);
    }
    bool isPeerConnected(const char *peerId) override
    {
        m_log->record("isPeerConnected", {text(peerId)});
        return m_inner->isPeerConnected(peerId);
    }

    // The counts for this id start over before the program hears of the stream, so renderers it
    // sets in its handler count from zero.
    void onStreamAdded(std::shared_ptr<Tandro::IMediaStream> stream) override
    {
        m_log->restart(stream->id());
        if (m_program)
            m_program->onStreamAdded(wrapped(stream));
    }
    void onStreamRemoved(std::shared_ptr<Tandro::IMediaStream> stream) override
    {
        // The wrapper is looked up, or made, before the map entry is erased. The program thus
        // receives the same Stream object it got when the stream was added, and the map stops
        // holding the library's stream.
        std::shared_ptr<Tandro::IMediaStream> seen = wrapped(stream);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_streams.erase(stream.get());
        }
        if (m_program)
            m_program->onStreamRemoved(seen);
    }
    // Peer closures and log lines pass straight through to the program without being recorded.
    void onPeerClosed(const char *peerId) override
    {
        if (m_program)
            m_program->onPeerClosed(peerId);
    }
    void onLog(const char *line) override
    {
        if (m_program)
            m_program->onLog(line);
    }

private:
    // Null becomes an empty string, so a record never holds a null pointer.
    static std::string text(const char *value) { return value ? value : ""; }

    // One wrapper per stream of the library, so that the program can tell
    // its streams apart as it would the library's own.
    std::shared_ptr<Tandro::IMediaStream> wrapped(const std::shared_ptr<Tandro::IMediaStream> &stream)
    {
        if (!stream)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Keyed by the library's raw pointer. The entry also keeps the library's stream alive, so
        // that address cannot be reused by another stream while the entry stands.
        auto &seen = m_streams[stream.get()];
        // operator[] makes an empty pair for a new pointer, and only then is a Stream made. The
        // same library stream therefore always gets the same wrapper.
        if (!seen.first)
            seen = {stream, std::make_shared<Stream>(m_log, stream)};
        return seen.second;
    }

    Tandro::ITandroObserver *const m_program;
    // Made with the Recorder and shared with every Stream and counting renderer, so they can still
    // record after the Recorder is gone.
    const std::shared_ptr<Log> m_log = std::make_shared<Log>();
    std::shared_ptr<Tandro::ITandro> m_inner;
    std::mutex m_mutex;
    std::map<Tandro::IMediaStream *,
             std::pair<std::shared_ptr<Tandro::IMediaStream>, std::shared_ptr<Tandro::IMediaStream>>>
        m_streams;
};

// Holds only for an ITandro made through the create hook below, because the static_cast takes the
// pointer to be a Recorder.
inline Log &logOf(Tandro::ITandro *tandro)
{
    return *static_cast<Recorder *>(tandro)->log();
}

// Every operation of the instance and of its streams, in order (streams'
// operations named "stream.<operation>", the stream's id first).
inline std::vector<Call> calls(Tandro::ITandro *tandro)
{
    return logOf(tandro).calls();
}

// Filters a copy of the calls, so moving out of it leaves the log untouched.
inline std::vector<Call> callsNamed(Tandro::ITandro *tandro, const std::string &name)
{
    std::vector<Call> named;
    for (Call &call : calls(tandro)) {
        if (call.name == name)
            named.push_back(std::move(call));
    }
    return named;
}

inline void clearCalls(Tandro::ITandro *tandro)
{
    logOf(tandro).clear();
}

// The bytes of arguments the recorder keeps for the instance.
inline size_t keptBytes(Tandro::ITandro *tandro)
{
    return logOf(tandro).keptBytes();
}

// What reached the renderers of the remote stream with that id so far (all
// zero for an id that never had a stream).
inline Received received(Tandro::ITandro *tandro, const std::string &peerId)
{
    return logOf(tandro).received(peerId);
}

// Being an inline variable, it is initialised once for the whole program during static
// initialisation, however many translation units include this header.
inline const bool installed = [] {
    // The hook passes the Recorder to the library's maker as the observer, so the library's
    // reports go through the Recorder before reaching the program.
    TandroControl::setCreateHook([](Tandro::ITandroObserver *observer, const TandroControl::Make &make) {
        auto recorder = std::make_shared<Recorder>(observer);
        std::shared_ptr<Tandro::ITandro> inner = make(recorder.get());
        // When the library makes nothing, nothing is wrapped and the program gets null, just as it
        // would without the hook.
        if (!inner)
            return std::shared_ptr<Tandro::ITandro>();
        recorder->wrap(std::move(inner));
        // The program gets the Recorder itself, which is the object logOf later casts back to.
        return std::shared_ptr<Tandro::ITandro>(recorder);
    });
    return true;
}();

} // namespace TandroRecorder
