// The media-chat library on its own: two instances in one process connected
// over WebRTC on this machine, the test carrying their descriptions and
// candidates between them as the room's channel would.

// Before Qt's headers, whose "signals" keyword GIO's headers use as a name.
#include <gio/gio.h>

#include "StunResponder.h"
#include "TandroRecorder.h"

#include <ITandro.h>
#include <TandroControl.h>

#include <QtTest>

#include <gst/gst.h>
#include <gst/sdp/sdp.h>
#include <gst/webrtc/webrtc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Tandro;

namespace {

// Upper bound in ms for every polled wait in this file; waitUntil and Description::wait both use
// it.
constexpr int kWaitMs = 20000;
// Expected luma of the eight bars in b's test picture, left to right. Each is compared within
// kTolerance.
const uint8_t kBarLuma[8] = {235, 210, 170, 145, 106, 81, 41, 16};
// What a lossy codec may change in a flat area of the picture.
constexpr int kTolerance = 12;

// Remembers every report, and whether one came on the test's own thread.
class Observer : public ITandroObserver
{
public:
    // Streams are kept in arrival order; connectSides attaches its sinks to the first one.
    void onStreamAdded(std::shared_ptr<IMediaStream> stream) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        check();
        added.push_back(stream);
    }
    void onStreamRemoved(std::shared_ptr<IMediaStream> stream) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        check();
        removed.push_back(stream->id());
    }
    // The hook is copied under the lock and run after it is released. It can then call into the
    // library, and into this observer's readers, without deadlocking on the observer's mutex.
    void onPeerClosed(const char *peerId) override
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            check();
            closed.push_back(peerId);
            hook = onClosed;
        }
        if (hook)
            hook();
    }
    // Log lines do not go through check(), so they neither count as reports nor mark the test
    // thread.
    void onLog(const char *text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        logs.push_back(text);
    }
    // testThread is set when the observer is built, so it names the test's thread only because
    // each Observer is built there. Tests assert onTestThread stays false, meaning every report
    // came from one of the library's threads.
    void check()
    {
        if (std::this_thread::get_id() == testThread)
            onTestThread = true;
        ++reports;
    }

    // Copies any field under the lock through a pointer to member, for example
    // read(&Observer::added).
    template <typename T>
    T read(T Observer::*field)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return this->*field;
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }
    // Substring match against every log line so far.
    bool logged(const std::string &part)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string &line : logs) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::mutex mutex;
    std::thread::id testThread = std::this_thread::get_id();
    bool onTestThread = false;
    int reports = 0;
    std::vector<std::shared_ptr<IMediaStream>> added;
    std::vector<std::string> removed;
    std::vector<std::string> closed;
    std::vector<std::string> logs;
    std::function<void()> onClosed;
};

// While held, the library's threads that hand a side its pictures and sound
// wait in the renderers, as on a machine too busy to run them.
class Gate
{
public:
    // While held, every pass() blocks, so the library's threads delivering to this side's sinks
    // wait inside the renderers.
    void hold()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = true;
    }
    // notify_all wakes every waiting renderer at once. The predicate in pass() also covers a
    // release that happens before a thread starts waiting.
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        held = false;
        opened.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return !held; });
    }

private:
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
};

class VideoSink : public VideoRenderInterface
{
public:
    explicit VideoSink(std::shared_ptr<Gate> gate)
        : gate(std::move(gate))
    {
    }
    // The gate is passed before the sink's own lock is taken, so a held gate blocks only the
    // library's thread, never the test's reads of count or picture.
    void render(const uint8_t *buffer, int width, int height, int byteSize, int) override
    {
        gate->pass();
        std::lock_guard<std::mutex> lock(mutex);
        ++frames;
        w = width;
        h = height;
        // Keeps a copy of the whole buffer, byteSize bytes, since the library's buffer is only
        // read during the call.
        last.assign(buffer, buffer + byteSize);
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    std::vector<uint8_t> picture(int &width, int &height)
    {
        std::lock_guard<std::mutex> lock(mutex);
        width = w;
        height = h;
        return last;
    }

private:
    const std::shared_ptr<Gate> gate;
    std::mutex mutex;
    int frames = 0;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> last;
};

class AudioSink : public AudioRenderInterface
{
public:
    explicit AudioSink(std::shared_ptr<Gate> gate)
        : gate(std::move(gate))
    {
    }
    // Samples are read as 16-bit, the format the test later checks is reported. The peak is the
    // largest absolute sample over frames*channels values, worked out before the lock so it is
    // held only briefly.
    void onAudioData(const void *data, int bitsPerSample, int sampleRate, int channels, int frames) override
    {
        gate->pass();
        const auto *samples = static_cast<const int16_t *>(data);
        int peak = 0;
        for (int i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        std::lock_guard<std::mutex> lock(mutex);
        ++blocks;
        format = {bitsPerSample, sampleRate, channels};
        // loudest is the peak of every block so far, and recent the latest block's alone;
        // fallsSilent and the tone checks read the latter.
        loudest = std::max(loudest, peak);
        recent = peak;
    }
    int lastPeak()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return recent;
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return blocks;
    }

    // Public so the test can lock the mutex and read format and loudest together.
    const std::shared_ptr<Gate> gate;
    std::mutex mutex;
    int blocks = 0;
    std::vector<int> format;
    int loudest = 0;
    int recent = 0;
};

// A fixed NV12 picture: luma (x + 3y) & 255, U 100, V 200.
class Generator : public VideoFrameGeneratorInterface
{
public:
    // 64x48 in NV12 takes 64*48 luma bytes plus half that for the interleaved chroma: 3072 + 1536
    // = 4608 bytes.
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    Generator()
        : nv12(kWidth * kHeight * 3 / 2, 0)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                nv12[size_t(y * kWidth + x)] = uint8_t((x + 3 * y) & 255);
        // The chroma plane starts after the 3072 luma bytes and alternates U then V, one pair per
        // 2x2 block.
        for (size_t i = kWidth * kHeight; i < nv12.size(); i += 2) {
            nv12[i] = 100;
            nv12[i + 1] = 200;
        }
    }
    int copyFrame(uint8_t *destination, int capacity) override
    {
        {
            // The media thread takes one picture per tick.
            std::lock_guard<std::mutex> lock(mutex);
            // Records the gap to the previous call, so a stalled media thread shows as one long
            // gap.
            const auto now = std::chrono::steady_clock::now();
            if (taken)
                longest = std::max(longest, now - last);
            last = now;
            taken = true;
        }
        // A too-small destination gets nothing copied, and 0 is returned.
        if (capacity < int(nv12.size()))
            return 0;
        std::memcpy(destination, nv12.data(), nv12.size());
        return int(nv12.size());
    }
    int frameSize() override { return int(nv12.size()); }
    int height() override { return kHeight; }
    int width() override { return kWidth; }
    // 25 frames per second is one picture every 40 ms, the rate
    // sizeChangesKeepTheMediaThreadTicking expects.
    int frameRate() override { return 25; }
    int reservedValue() override { return 0; }

    // The longest time between two pictures taken since the last call, in ms.
    qint64 longestPause()
    {
        // Reading also resets the longest gap, so each call measures only the time since the
        // previous one.
        std::lock_guard<std::mutex> lock(mutex);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(longest).count();
        longest = {};
        return ms;
    }

    std::vector<uint8_t> nv12;

private:
    std::mutex mutex;
    bool taken = false;
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::duration longest{};
};

// The library's answer to one call or answer.
struct Description
{
    // The callback captures this, so a Description has to outlive any call it is handed to.
    std::mutex mutex;
    bool done = false;
    // Stays -1 until the callback runs. Tests read it only after wait() has returned true.
    int error = -1;
    _SdpAndCandidates value;

    LocalDescriptionCallback callback()
    {
        return [this](std::shared_ptr<_SdpAndCandidates> d, int e) {
            std::lock_guard<std::mutex> lock(mutex);
            // The library's description is copied, so the test keeps it after the shared pointer
            // is released.
            value = *d;
            error = e;
            done = true;
        };
    }
    bool wait()
    {
        return QTest::qWaitFor([this] {
            std::lock_guard<std::mutex> lock(mutex);
            return done;
        }, kWaitMs);
    }
};

// One side of a conversation: an instance, its observer and its sinks.
struct Side
{
    // When create returns null, the constructor stops and tandro stays null. Without a generator
    // no frameGenerator is passed, and such a side still sends the library's test picture, whose
    // size TandroControl sets.
    explicit Side(bool withGenerator, const std::string &stunServer = std::string())
    {
        tandro = ITandro::create(&observer);
        if (!tandro)
            return;
        TandroControl::setTestTone(tandro.get(), true);
        ITandro::_InitParam param;
        if (withGenerator)
            param.frameGenerator = generator = std::make_shared<Generator>();
        param.stunServer = stunServer;
        tandro->setMode(2);
        tandro->init(param);
    }
    // Members are destroyed in reverse order, so tandro is released before the generator and the
    // observer it uses.
    Observer observer;
    std::shared_ptr<Generator> generator;
    std::shared_ptr<ITandro> tandro;
    // One gate holds both the picture and the sound renderer of this side.
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    std::shared_ptr<VideoSink> video = std::make_shared<VideoSink>(gate);
    std::shared_ptr<AudioSink> audio = std::make_shared<AudioSink>(gate);
    std::shared_ptr<IMediaStream> remote;
};

bool waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, kWaitMs);
}

// The address of a candidate line ("candidate:f c transport priority address
// port typ ..."), with or without "a=".
std::string addressOf(const std::string &line)
{
    const QStringList parts = QString::fromStdString(line).split(QLatin1Char(' '));
    return parts.size() > 4 ? parts[4].toStdString() : std::string();
}

using CandidateFilter = std::function<bool(const std::string &address)>;

// The description without the candidate lines the filter refuses.
std::string keptCandidates(const std::string &sdp, const CandidateFilter &keep)
{
    // Rebuilds the description line by line with CRLF endings. Empty lines, including the one
    // after the final CRLF, are dropped, and only "a=candidate:" lines are offered to the filter.
    std::string out;
    for (const QString &line : QString::fromStdString(sdp).split(QStringLiteral("\r\n"))) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("a=candidate:")) && !keep(addressOf(line.toStdString())))
            continue;
        out += line.toStdString() + "\r\n";
    }
    return out;
}

// A bare webrtcbin on its own pipeline that offers pictures as H.264 only
// (and Opus sound), and decodes the H.264 it receives.
class H264Peer
{
public:
    // Element names and payload types are fixed, so the setup can find webrtcbin as "w". The test
    // can then expect payload 102 for H.264 in the library's answer.
    H264Peer()
    {
        gst_init(nullptr, nullptr);
        pipeline = gst_parse_launch(
            "webrtcbin name=w bundle-policy=max-bundle "
            "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=15/1 ! videoconvert ! "
            "x264enc tune=zerolatency speed-preset=ultrafast key-int-max=15 ! video/x-h264,profile=constrained-baseline ! "
            "rtph264pay config-interval=-1 pt=102 ! application/x-rtp,media=video,encoding-name=H264,payload=102,"
            "clock-rate=90000,packetization-mode=(string)1 ! w. "
            "audiotestsrc is-live=true ! audioconvert ! audioresample ! opusenc ! rtpopuspay pt=111 ! "
            "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000 ! w.",
            nullptr);
        if (!pipeline)
            return;
        webrtc = gst_bin_get_by_name(GST_BIN(pipeline), "w");
        // The signals are connected before the pipeline plays and the offer is made, so no
        // candidate or incoming pad can be missed.
        g_signal_connect(webrtc, "on-ice-candidate", G_CALLBACK(&H264Peer::onCandidate), this);
        g_signal_connect(webrtc, "pad-added", G_CALLBACK(&H264Peer::onPad), this);
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        GstPromise *promise = gst_promise_new();
        g_signal_emit_by_name(webrtc, "create-offer", nullptr, promise);
        // Blocks until webrtcbin has the offer; a failed offer leaves sdp empty.
        gst_promise_wait(promise);
        GstWebRTCSessionDescription *offer = nullptr;
        gst_structure_get(gst_promise_get_reply(promise), "offer", GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &offer, nullptr);
        gst_promise_unref(promise);
        if (!offer)
            return;
        // Setting the local description starts candidate gathering. Candidates then arrive through
        // onCandidate.
        g_signal_emit_by_name(webrtc, "set-local-description", offer, nullptr);
        gchar *text = gst_sdp_message_as_text(offer->sdp);
        // sdp is written under the mutex because the test reads it under the same lock.
        std::lock_guard<std::mutex> lock(mutex);
        sdp = text;
        g_free(text);
        gst_webrtc_session_description_free(offer);
    }
    ~H264Peer()
    {
        if (!pipeline)
            return;
        // The pipeline is stopped before its references are dropped, so no callback runs on a peer
        // being destroyed.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(webrtc);
        gst_object_unref(pipeline);
    }
    void setAnswer(const std::string &answer, const std::list<std::string> &remoteCandidates)
    {
        GstSDPMessage *message = nullptr;
        gst_sdp_message_new_from_text(answer.c_str(), &message);
        GstWebRTCSessionDescription *description =
            gst_webrtc_session_description_new(GST_WEBRTC_SDP_TYPE_ANSWER, message);
        // The library's answer is applied as the remote description before its candidates, since
        // webrtcbin takes candidates for a known session.
        g_signal_emit_by_name(webrtc, "set-remote-description", description, nullptr);
        gst_webrtc_session_description_free(description);
        for (const std::string &c : remoteCandidates)
            g_signal_emit_by_name(webrtc, "add-ice-candidate", 0u, c.c_str());
    }
    int framesReceived()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }

    static void onCandidate(GstElement *, guint, gchar *line, gpointer self)
    {
        auto *peer = static_cast<H264Peer *>(self);
        std::lock_guard<std::mutex> lock(peer->mutex);
        peer->candidates.push_back(line);
    }
    static void onPad(GstElement *, GstPad *pad, gpointer self)
    {
        auto *peer = static_cast<H264Peer *>(self);
        // Only source pads carry received media; other pads added to webrtcbin are ignored.
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC)
            return;
        // Pads without negotiated caps are skipped, since their media kind cannot be told.
        GstCaps *caps = gst_pad_get_current_caps(pad);
        if (!caps)
            return;
        const bool video = g_strcmp0(gst_structure_get_string(gst_caps_get_structure(caps, 0), "media"), "video") == 0;
        gst_caps_unref(caps);
        // Video is depayloaded, decoded and counted at a fakesink with handoffs; audio is simply
        // dropped. Passing TRUE ghosts the bin's unlinked pad, so it has a "sink" pad to link.
        GstElement *bin = gst_parse_bin_from_description(
            video ? "rtph264depay ! avdec_h264 ! fakesink name=pictures signal-handoffs=true" : "fakesink", TRUE,
            nullptr);
        gst_bin_add(GST_BIN(peer->pipeline), bin);
        if (video) {
            GstElement *sink = gst_bin_get_by_name(GST_BIN(bin), "pictures");
            g_signal_connect(sink, "handoff", G_CALLBACK(&H264Peer::onPicture), peer);
            gst_object_unref(sink);
        }
        // The new bin is brought to the pipeline's state before linking, so data arriving on the
        // pad is not refused by a stopped element.
        gst_element_sync_state_with_parent(bin);
        GstPad *sinkPad = gst_element_get_static_pad(bin, "sink");
        gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
    }
    static void onPicture(GstElement *, GstBuffer *, GstPad *, gpointer self)
    {
        // Counts each decoded picture; framesReceived reads the count under the same mutex.
        auto *peer = static_cast<H264Peer *>(self);
        std::lock_guard<std::mutex> lock(peer->mutex);
        ++peer->frames;
    }

    GstElement *pipeline = nullptr;
    GstElement *webrtc = nullptr;
    std::mutex mutex;
    std::string sdp;
    std::vector<std::string> candidates;
    int frames = 0;
};

// The process's host-name resolver (GLib's default) for one name: it holds
// each lookup of that name until the test answers, as a slow responder on
// the network would, and asks the resolver it replaced for any other name.
struct HeldName
{
    // One global record, since the resolver's lookup function has no user data. HoldName fills it
    // and heldLookup reads it, always under its mutex.
    std::mutex mutex;
    std::condition_variable answered;
    std::string name;
    // A reference to the resolver that was the default before, taken by HoldName and dropped in
    // its destructor.
    GResolver *replaced = nullptr;
    bool answer = false;
    std::string address; // empty: not found
    int asked = 0;
};
// Only one HoldName may live at a time, since all of them share this record.
HeldName g_held;

struct HeldResolver
{
    GResolver parent;
};
struct HeldResolverClass
{
    GResolverClass parent;
};
// Defines held_resolver_get_type as a subclass of GResolver. It expects the class and instance
// init functions named below.
G_DEFINE_TYPE(HeldResolver, held_resolver, G_TYPE_RESOLVER)

GList *heldLookup(GResolver *, const gchar *host, GCancellable *cancellable, GError **error)
{
    {
        // Any other name is handed to the replaced resolver after the lock is released, so that
        // lookup never holds this mutex.
        std::unique_lock<std::mutex> lock(g_held.mutex);
        if (g_held.name != host) {
            lock.unlock();
            return g_resolver_lookup_by_name(g_held.replaced, host, cancellable, error);
        }
        // asked counts lookups of the held name. crowdedHostName expects exactly one however many
        // candidates name it.
        ++g_held.asked;
        // Waits in 50 ms slices, so a cancelled lookup is noticed even when no answer ever
        // notifies.
        while (!g_held.answer && !g_cancellable_is_cancelled(cancellable))
            g_held.answered.wait_for(lock, std::chrono::milliseconds(50));
        // An address gives a one-element list. An empty address, or cancellation, falls through to
        // the error below.
        if (g_held.answer && !g_held.address.empty())
            return g_list_append(nullptr, g_inet_address_new_from_string(g_held.address.c_str()));
    }
    // A cancelled lookup reports cancellation; otherwise the name is reported as not found.
    if (!g_cancellable_set_error_if_cancelled(cancellable, error))
        g_set_error(error, G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "no such name");
    return nullptr;
}

void held_resolver_class_init(HeldResolverClass *type)
{
    // Only the synchronous lookup by name is replaced.
    G_RESOLVER_CLASS(type)->lookup_by_name = heldLookup;
}

void held_resolver_init(HeldResolver *) {}

// Holds the lookups of one name while it lives.
class HoldName
{
public:
    // Resets the answer and the count, then installs a new resolver as the default.
    // g_resolver_set_default keeps its own reference, so the one from g_object_new is dropped at
    // once.
    explicit HoldName(const std::string &name)
    {
        std::lock_guard<std::mutex> lock(g_held.mutex);
        g_held.name = name;
        g_held.answer = false;
        g_held.asked = 0;
        g_held.replaced = g_resolver_get_default();
        GResolver *held = G_RESOLVER(g_object_new(held_resolver_get_type(), nullptr));
        g_resolver_set_default(held);
        g_object_unref(held);
    }
    ~HoldName()
    {
        // Answers "not found" first, so any lookup still waiting returns before the old resolver
        // is restored.
        answer(std::string());
        g_resolver_set_default(g_held.replaced);
        g_object_unref(g_held.replaced);
    }
    int asked()
    {
        std::lock_guard<std::mutex> lock(g_held.mutex);
        return g_held.asked;
    }
    // Answers the lookups with the address, or "not found" when empty.
    void answer(const std::string &address)
    {
        // Wakes every waiting lookup. Lookups that start later see answer already set and return
        // at once.
        std::lock_guard<std::mutex> lock(g_held.mutex);
        g_held.answer = true;
        g_held.address = address;
        g_held.answered.notify_all();
    }
};

} // namespace

class tst_Tandro : public QObject
{
    Q_OBJECT

private:
    // a calls b (as peer "b"), b answers (as peer "a"); each side's stream
    // gets its sinks. False when the connection did not come up.
    // Only the candidates whose address the filter keeps are carried, in the
    // descriptions as well as on their own.
    static bool connectSides(Side &a, Side &b, int callMedia = 1, int answerMedia = 1,
                             const CandidateFilter &keep = [](const std::string &) { return true; })
    {
        // The flow runs in order: a calls b and gets an offer; b answers the filtered offer; a
        // takes the filtered answer; each side then gets the other's trickled candidates that pass
        // the filter.
        Description offer;
        a.tandro->call({"b", callMedia}, offer.callback());
        if (!offer.wait() || offer.error != 0)
            return false;
        Description answer;
        auto sent = std::make_shared<_SdpAndCandidates>();
        sent->sdp = keptCandidates(offer.value.sdp, keep);
        sent->type = offer.value.type;
        b.tandro->answer({"a", answerMedia}, sent, answer.callback());
        if (!answer.wait() || answer.error != 0)
            return false;
        // Candidate lines inside the answer are filtered with the same rule as the trickled ones,
        // so a refused address reaches a by neither route.
        a.tandro->setRemoteAnswer("b", keptCandidates(answer.value.sdp, keep).c_str(), answer.value.type.c_str());
        for (const std::string &c : answer.value.candidates) {
            if (keep(addressOf(c)))
                a.tandro->addRemoteCandidate("b", c.c_str());
        }
        for (const std::string &c : offer.value.candidates) {
            if (keep(addressOf(c)))
                b.tandro->addRemoteCandidate("a", c.c_str());
        }
        // Each side's first added stream is taken as its remote stream and given this side's
        // sinks. Sinks are attached only after the stream is reported.
        for (Side *side : {&a, &b}) {
            if (!waitUntil([side] { return !side->observer.read(&Observer::added).empty(); }))
                return false;
            side->remote = side->observer.read(&Observer::added).front();
            side->remote->setVideoRender(side->video);
            side->remote->setAudioRender(side->audio);
        }
        return true;
    }

    // Sound blocks the sink still gets once the picture has moved on: after
    // this, any sound sent before a change has arrived.
    static int settledAudio(Side &side)
    {
        // Two more pictures are taken as proof that sound sent before the change has been
        // delivered. The wait's result is not checked, and the audio count is read either way.
        const int frames = side.video->count();
        waitUntil([&] { return side.video->count() >= frames + 2; });
        return side.audio->count();
    }

    // How far a received picture is from the expected one, on average per pixel.
    static double meanDistance(const uint8_t *got, const uint8_t *want, size_t bytes)
    {
        // Mean absolute difference per byte. Zero bytes give 0, never a division by zero.
        double sum = 0;
        for (size_t i = 0; i < bytes; ++i)
            sum += std::abs(int(got[i]) - int(want[i]));
        return bytes ? sum / double(bytes) : 0;
    }

    // The peak of the latest sound blocks settles near silence.
    static bool fallsSilent(Side &side)
    {
        // A peak below 200 counts as silence, well under the tone's peak above 3000.
        return waitUntil([&] { return side.audio->lastPeak() < 200; });
    }

private slots:
    void picturesAndSoundBothWays();
    void disabledStreams();
    void mediaTypeZeroSendsNoPicture();
    void h264OnlyOffer_data();
    void h264OnlyOffer();
    void hostNamedCandidates_data();
    void hostNamedCandidates();
    void crowdedHostName_data();
    void crowdedHostName();
    void connectsOverEachAddress_data();
    void connectsOverEachAddress();
    void stunServerSetting_data();
    void stunServerSetting();
    void hangupSeenOnBothSides();
    void mediaPauseKeepsConnection();
    void sizeChangesKeepTheMediaThreadTicking();
    void malformedTexts_data();
    void malformedTexts();
    void malformedOffer_data();
    void malformedOffer();
    void earlyCandidateIsDropped();
    void refusedCandidatesKeptSmall();
    void destroyedMidCall();
    void destroyedInsideCallback();
    void nullCreate();
};

void tst_Tandro::picturesAndSoundBothWays()
{
    Side a(true);
    Side b(false);
    // A height of 0 and a height of 4097 are refused, while odd sides such as 641x481 are
    // accepted.
    QVERIFY(!TandroControl::setTestPictureSize(b.tandro.get(), 0, 480));
    QVERIFY(!TandroControl::setTestPictureSize(b.tandro.get(), 640, 4097));
    QVERIFY(TandroControl::setTestPictureSize(b.tandro.get(), 641, 481));
    QVERIFY(connectSides(a, b));
    QVERIFY(a.tandro->isPeerConnected("b"));
    QVERIFY(b.tandro->isPeerConnected("a"));
    // The remote stream's id is the peer name each side used: a called "b", b answered as "a".
    QCOMPARE(a.remote->id(), "b");
    QCOMPARE(b.remote->id(), "a");

    QVERIFY(waitUntil([&] { return a.video->count() >= 10 && b.video->count() >= 10; }));
    QVERIFY(waitUntil([&] { return a.audio->count() >= 10 && b.audio->count() >= 10; }));

    // b saw a's generator picture, converted to I420 and through the codec.
    int w = 0;
    int h = 0;
    std::vector<uint8_t> fromA = b.video->picture(w, h);
    // The generator's 64x48 picture arrives as I420: 3072 luma bytes, then 768 U and 768 V bytes,
    // 4608 in all.
    QCOMPARE(w, Generator::kWidth);
    QCOMPARE(h, Generator::kHeight);
    QCOMPARE(int(fromA.size()), w * h * 3 / 2);
    std::vector<uint8_t> expected(fromA.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            expected[size_t(y * w + x)] = uint8_t((x + 3 * y) & 255);
    // The expected chroma is planar, with U filling the first quarter after luma and V the second.
    // The NV12 pairs of 100 and 200 must have been split apart.
    std::fill(expected.begin() + w * h, expected.begin() + w * h * 5 / 4, 100);
    std::fill(expected.begin() + w * h * 5 / 4, expected.end(), 200);
    QVERIFY2(meanDistance(fromA.data(), expected.data(), size_t(w * h)) < 6, "luma");
    // w*h/2 covers both chroma planes, 1536 bytes here.
    QVERIFY2(meanDistance(fromA.data() + w * h, expected.data() + w * h, size_t(w * h / 2)) < 6, "chroma");

    // a saw b's test picture of odd sides: chroma rounded up, bars in the bottom row.
    std::vector<uint8_t> fromB = a.video->picture(w, h);
    // Odd sides round the chroma planes up: (641+1)/2 = 321 and (481+1)/2 = 241. That gives
    // 641*481 + 2*321*241 = 308321 + 154722 = 463043 bytes.
    QCOMPARE(w, 641);
    QCOMPARE(h, 481);
    QCOMPARE(int(fromB.size()), 641 * 481 + 2 * 321 * 241);
    // Row 478 of 481 lies inside the bars.
    const uint8_t *bottom = fromB.data() + size_t(478) * 641;
    // Each bar is sampled at its centre: (2*bar+1)*641/16 gives x = 40 for the first bar and x =
    // 600 for the last.
    for (int bar = 0; bar < 8; ++bar)
        QVERIFY(std::abs(int(bottom[(2 * bar + 1) * 641 / 16]) - int(kBarLuma[bar])) <= kTolerance);
    // The frame number counts on from picture to picture.
    const uint32_t first = TandroControl::frameNumberOf(fromB.data(), w, h);
    QVERIFY(waitUntil([&] {
        const std::vector<uint8_t> p = a.video->picture(w, h);
        return TandroControl::frameNumberOf(p.data(), w, h) > first + 5;
    }));

    // Both sent the tone.
    for (Side *side : {&a, &b}) {
        // format and loudest are read under the sink's lock, since a renderer may be writing them.
        std::lock_guard<std::mutex> lock(side->audio->mutex);
        // 16-bit samples, 48 kHz, one channel.
        QCOMPARE(side->audio->format, (std::vector<int>{16, 48000, 1}));
        QVERIFY(side->audio->loudest > 3000);
    }
    // The library's record of what it handed on for peer "b" agrees with what the sinks saw.
    const TandroRecorder::Received seen = TandroRecorder::received(a.tandro.get(), "b");
    QVERIFY(seen.hasVideoRender && seen.hasAudioRender);
    QVERIFY(seen.videoFrames >= 10);
    QCOMPARE(seen.lastWidth, 641);
    QCOMPARE(seen.lastByteSize, 641 * 481 + 2 * 321 * 241);
    // Neither side ever reported on the test's thread.
    QVERIFY(!a.observer.read(&Observer::onTestThread));
    QVERIFY(!b.observer.read(&Observer::onTestThread));
}

void tst_Tandro::disabledStreams()
{
    Side a(false);
    Side b(false);
    QVERIFY(connectSides(a, b));
    // Both tones are heard before anything is switched off.
    QVERIFY(waitUntil([&] { return b.audio->lastPeak() > 3000 && a.audio->lastPeak() > 3000; }));

    // a's microphone off: b hears silence, the picture goes on.
    std::shared_ptr<IMediaStream> local = a.tandro->getLocalStream();
    // The local stream is the one this side sends; turning it off silences what b hears but keeps
    // pictures flowing.
    QVERIFY(local);
    QCOMPARE(local->id(), "local");
    local->setEnabled(false);
    QVERIFY(fallsSilent(b));
    const int frames = b.video->count();
    QVERIFY(waitUntil([&] { return b.video->count() >= frames + 3; }));

    // b's stream muted at a: a's renderer gets no more sound, the picture goes on.
    a.remote->setEnabled(false);
    // Sound already under way is counted first, so the comparison below only sees blocks that
    // arrive after the mute.
    const int aHeard = settledAudio(a);
    const int aFrames = a.video->count();
    QVERIFY(waitUntil([&] { return a.video->count() >= aFrames + 3; }));
    // Three more pictures arrived while the sound count stayed put.
    QCOMPARE(a.audio->count(), aHeard);

    // Back on: the tone is heard again.
    local->setEnabled(true);
    QVERIFY(waitUntil([&] { return b.audio->lastPeak() > 3000; }));
    const auto enabled = TandroRecorder::callsNamed(a.tandro.get(), "stream.setEnabled");
    // The three setEnabled calls are recorded in order: local off, b's stream off, local on. The
    // second carries the stream id "b" and "false".
    QCOMPARE(int(enabled.size()), 3);
    QCOMPARE(enabled[1].args, (std::vector<std::string>{"b", "false"}));
}

void tst_Tandro::mediaTypeZeroSendsNoPicture()
{
    Side a(true);
    Side b(false);
    QVERIFY(connectSides(a, b, 0, 1));
    // b answered with pictures; a called for sound only.
    QVERIFY(waitUntil([&] { return a.video->count() >= 3 && b.audio->count() >= 3; }));
    // a called with media 0 and sends no picture, while b, answering with 1, still sends its own.
    QCOMPARE(b.video->count(), 0);
}

void tst_Tandro::h264OnlyOffer_data()
{
    // H.264 entries the offer lists before the peer's own (payload 102), as
    // a browser lists several profiles.
    QTest::addColumn<QString>("before");
    // An empty string leaves the peer's offer as it is.
    QTest::newRow("the peer's entry alone") << QString();
    QTest::newRow("baseline first, as Chromium offers")
        << "a=rtpmap:100 H264/90000\r\na=fmtp:100 level-asymmetry-allowed=1;packetization-mode=1;"
           "profile-level-id=42001f\r\n";
    QTest::newRow("main first") << "a=rtpmap:100 H264/90000\r\na=fmtp:100 packetization-mode=1;"
                                   "profile-level-id=4d001f\r\n";
}

void tst_Tandro::h264OnlyOffer()
{
    QFETCH(QString, before);
    // b has a generator, so it has a picture of its own to send to the peer.
    Side b(true);
    H264Peer peer;
    // A missing pipeline or offer leaves webrtc null or sdp empty. The case fails here or at the
    // H.264 check.
    QVERIFY(peer.webrtc);
    auto offer = std::make_shared<_SdpAndCandidates>();
    {
        std::lock_guard<std::mutex> lock(peer.mutex);
        offer->sdp = peer.sdp;
    }
    if (!before.isEmpty()) {
        // The peer's own entry, constrained baseline as its encoder makes it.
        QString sdp = QString::fromStdString(offer->sdp);
        // The peer's own entry is rewritten to the profile its encoder makes, and payload 100 is
        // put ahead of 102 in the video line. The extra entry's rtpmap and fmtp go just before the
        // peer's.
        sdp.replace(QRegularExpression(QStringLiteral("a=fmtp:102 [^\r\n]*")),
                    QStringLiteral("a=fmtp:102 packetization-mode=1;profile-level-id=42e01f"));
        sdp.replace(QRegularExpression(QStringLiteral("(m=video \\S+ \\S+) 102")), QStringLiteral("\\1 100 102"));
        sdp.replace(QStringLiteral("a=rtpmap:102 "), before + QStringLiteral("a=rtpmap:102 "));
        // The video line must now end in "100 102", or the rewrite missed.
        QVERIFY2(sdp.contains(QLatin1String(" 100 102\r\n")), qPrintable(sdp));
        offer->sdp = sdp.toStdString();
    }
    QVERIFY(offer->sdp.find("H264/90000") != std::string::npos);
    // No VP8 in the offer, so H.264 is the only picture codec the library can pick.
    QVERIFY(offer->sdp.find("VP8") == std::string::npos);
    offer->type = "offer";
    Description answer;
    b.tandro->answer({"h", 1}, offer, answer.callback());
    QVERIFY(answer.wait());
    QCOMPARE(answer.error, 0);
    // The answer must pick 102, the peer's real encoder, even when 100 is listed first.
    QVERIFY2(answer.value.sdp.find("a=rtpmap:102 H264/90000") != std::string::npos, answer.value.sdp.c_str());
    // The picture goes both ways: the answer's video section sends too.
    const size_t video = answer.value.sdp.find("m=video");
    QVERIFY(video != std::string::npos);
    // The video section runs from "m=video" to the next media line, or to the end when it is the
    // last.
    const std::string section = answer.value.sdp.substr(video, answer.value.sdp.find("\r\nm=", video) - video);
    QVERIFY2(section.find("a=sendrecv") != std::string::npos, section.c_str());
    peer.setAnswer(answer.value.sdp, answer.value.candidates);
    std::vector<std::string> lines;
    QVERIFY(waitUntil([&] {
        std::lock_guard<std::mutex> lock(peer.mutex);
        lines = peer.candidates;
        return !lines.empty();
    }));
    // The first candidate is seen, then the others get half a second to arrive before all are
    // handed over.
    QTest::qWait(500);
    {
        std::lock_guard<std::mutex> lock(peer.mutex);
        lines = peer.candidates;
    }
    for (const std::string &c : lines)
        b.tandro->addRemoteCandidate("h", c.c_str());
    QVERIFY(waitUntil([&] { return !b.observer.read(&Observer::added).empty(); }));
    b.remote = b.observer.read(&Observer::added).front();
    // Only the picture is checked here, so no audio renderer is set.
    b.remote->setVideoRender(b.video);
    // Both ways in H.264: the peer decodes the library's pictures, the library
    // hands on the peer's at their size.
    QVERIFY(waitUntil([&] { return b.video->count() >= 5 && peer.framesReceived() >= 5; }));
    int w = 0;
    int h = 0;
    b.video->picture(w, h);
    // The peer sends 320x240, and the library hands it on at that size.
    QCOMPARE(QSize(w, h), QSize(320, 240));
}

void tst_Tandro::hostNamedCandidates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("resolves");
    QTest::newRow("a name the resolver answers") << "localhost" << true;
    QTest::newRow("a .local name nobody answers") << "3c1b0f0e-9d0a-4a35-8d52-0d6c1e5b7a41.local" << false;
}

// The caller names its host in place of its address in every candidate, as
// browsers do, and learns none of the answerer's: the answerer reaches it
// only through the named candidates, once it has resolved the name.
void tst_Tandro::hostNamedCandidates()
{
    // A name that resolves must connect. An unanswered .local name must be dropped with a log line
    // and never connect.
    QFETCH(QString, name);
    QFETCH(bool, resolves);
    const CandidateFilter loopback = [](const std::string &address) { return address == "127.0.0.1"; };
    const CandidateFilter none = [](const std::string &) { return false; };
    Side a(true);
    Side b(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    QCOMPARE(offer.error, 0);
    auto sent = std::make_shared<_SdpAndCandidates>();
    // The offer's description goes without any candidate lines, so the loopback candidates below,
    // with the name in place of the address, are the only way to reach a.
    sent->sdp = keptCandidates(offer.value.sdp, none);
    sent->type = offer.value.type;
    for (const std::string &c : offer.value.candidates) {
        if (loopback(addressOf(c)))
            sent->candidates.push_back(QString::fromStdString(c).replace(QLatin1String(" 127.0.0.1 "),
                                                                         QLatin1Char(' ') + name + QLatin1Char(' '))
                                           .toStdString());
    }
    QVERIFY(!sent->candidates.empty());
    Description answer;
    b.tandro->answer({"a", 1}, sent, answer.callback());
    QVERIFY(answer.wait());
    QCOMPARE(answer.error, 0);
    // a learns none of b's candidates, so the connection can only be set up from b's side.
    a.tandro->setRemoteAnswer("b", keptCandidates(answer.value.sdp, none).c_str(), answer.value.type.c_str());
    if (!resolves) {
        QVERIFY(waitUntil([&] {
            return b.observer.logged("candidate for a dropped: its host name \"" + name.toStdString()
                                     + "\" cannot be resolved (");
        }));
        // A name that cannot be resolved is dropped as unresolved, not as a malformed line.
        QVERIFY(!b.observer.logged("malformed"));
        QVERIFY(!b.tandro->isPeerConnected("a"));
        return;
    }
    QVERIFY(waitUntil([&] { return a.tandro->isPeerConnected("b") && b.tandro->isPeerConnected("a"); }));
    QVERIFY(!b.observer.logged("dropped"));
}

void tst_Tandro::crowdedHostName_data()
{
    QTest::addColumn<int>("sentAll"); // candidates naming the host, the caller's own last
    QTest::addColumn<bool>("resolves");
    QTest::newRow("a thousand, the name resolves at last") << 1000 << true;
    QTest::newRow("a thousand, the name is unknown") << 1000 << false;
    QTest::newRow("as many as may wait, the name is unknown") << 16 << false;
    QTest::newRow("one more, the name is unknown") << 17 << false;
}

// While the lookup of a host name is slow, the caller sends other candidates
// naming it, then its own: the newest 16 wait for the answer, older ones are
// dropped with one log line for the name.
void tst_Tandro::crowdedHostName()
{
    // sentAll counts every candidate naming the host. The caller's own are sent last, after
    // sentAll minus their number of others.
    QFETCH(int, sentAll);
    QFETCH(bool, resolves);
    constexpr int kWaiting = 16;
    const std::string name = "5d0e8a4c-1f6b-4c2e-9a37-2b8c0d1e6f59.local";
    const CandidateFilter loopback = [](const std::string &address) { return address == "127.0.0.1"; };
    const CandidateFilter none = [](const std::string &) { return false; };
    // Created before the sides, so every lookup of the name the library makes goes through the
    // held resolver.
    HoldName held(name);
    Side a(true);
    Side b(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    QCOMPARE(offer.error, 0);
    std::vector<std::string> own;
    for (const std::string &c : offer.value.candidates) {
        if (loopback(addressOf(c)))
            own.push_back(QString::fromStdString(c)
                              .replace(QLatin1String(" 127.0.0.1 "), QLatin1Char(' ') + QString::fromStdString(name)
                                                                         + QLatin1Char(' '))
                              .toStdString());
    }
    // The caller's own candidates must be fewer than 16, so in the 16 and 17 rows there is at
    // least one other candidate ahead of them.
    QVERIFY(!own.empty() && int(own.size()) < kWaiting);
    const int others = sentAll - int(own.size());
    auto sent = std::make_shared<_SdpAndCandidates>();
    sent->sdp = keptCandidates(offer.value.sdp, none);
    sent->type = offer.value.type;
    Description answer;
    b.tandro->answer({"a", 1}, sent, answer.callback());
    QVERIFY(answer.wait());
    QCOMPARE(answer.error, 0);
    a.tandro->setRemoteAnswer("b", keptCandidates(answer.value.sdp, none).c_str(), answer.value.type.c_str());

    // The others name the host at a port where nobody listens.
    for (int i = 0; i < others; ++i) {
        // Port 9 on the held name: these candidates can never connect, and they only fill the
        // waiting list ahead of the caller's own.
        const std::string line = "candidate:" + std::to_string(i) + " 1 udp 2122260223 " + name + " 9 typ host";
        b.tandro->addRemoteCandidate("a", line.c_str());
    }
    for (const std::string &c : own)
        b.tandro->addRemoteCandidate("a", c.c_str());
    // However many candidates name it, the host is looked up exactly once.
    QVERIFY(waitUntil([&] { return held.asked() == 1; }));
    const auto count = [&](const std::string &part) {
        const std::vector<std::string> logs = b.observer.read(&Observer::logs);
        return int(std::count_if(logs.begin(), logs.end(),
                                 [&](const std::string &line) { return line.find(part) != std::string::npos; }));
    };
    const std::string crowded = "candidates naming the host \"" + name + "\": more than 16 wait for it to be "
                                "resolved; the oldest are dropped";
    // The crowding line appears once only when more than 16 wait. For example, 17 candidates give
    // one line, and 16 give none.
    QVERIFY(waitUntil([&] { return count(crowded) == (sentAll > kWaiting ? 1 : 0); }));

    held.answer(resolves ? "127.0.0.1" : "");
    if (resolves) {
        // The newest, the caller's own, reached the connection.
        QVERIFY(waitUntil([&] { return a.tandro->isPeerConnected("b") && b.tandro->isPeerConnected("a"); }));
    } else {
        // One answer per candidate kept, each dropped with its line.
        const std::string unknown = "candidate for a dropped: its host name \"" + name + "\" cannot be resolved (";
        // After "not found", each of the newest min(sentAll, 16) candidates is dropped with its
        // own line: 16 in the 17 and 1000 rows, 16 in the 16 row.
        QVERIFY(waitUntil([&] { return count(unknown) == std::min(sentAll, kWaiting); }));
        // A short pause, then the count is checked again, so no extra drop lines arrive late.
        QTest::qWait(200);
        QCOMPARE(count(unknown), std::min(sentAll, kWaiting));
    }
    // The answer started no second lookup of the name.
    QCOMPARE(held.asked(), 1);
    QCOMPARE(count(crowded), sentAll > kWaiting ? 1 : 0);
}

void tst_Tandro::connectsOverEachAddress_data()
{
    QTest::addColumn<bool>("loopback");
    QTest::newRow("loopback only") << true;
    QTest::newRow("the machine's own addresses only") << false;
}

void tst_Tandro::connectsOverEachAddress()
{
    QFETCH(bool, loopback);
    // Keeps only loopback candidates, or only the others, depending on the row.
    const CandidateFilter keep = [loopback](const std::string &address) {
        return (address == "127.0.0.1") == loopback;
    };
    Side a(true);
    Side b(false);
    Description probe;
    // A throwaway call shows which addresses this machine offers. It is hung up at once, before
    // the real call.
    a.tandro->call({"probe", 1}, probe.callback());
    QVERIFY(probe.wait());
    a.tandro->hangup("probe");
    const bool offered = std::any_of(probe.value.candidates.begin(), probe.value.candidates.end(),
                                     [&](const std::string &c) { return keep(addressOf(c)); });
    // A machine with only loopback cannot run the second row, so it is skipped rather than failed.
    if (!loopback && !offered)
        QSKIP("this machine has no address besides loopback");
    QVERIFY2(offered, "no candidate on 127.0.0.1");
    QVERIFY(connectSides(a, b, 1, 1, keep));
    QVERIFY(waitUntil([&] { return a.video->count() >= 3 && b.video->count() >= 3; }));
}

void tst_Tandro::stunServerSetting_data()
{
    QTest::addColumn<QString>("setting"); // "responder" for the test's own STUN server
    QTest::addColumn<bool>("reflexive");
    QTest::addColumn<QString>("logged");
    QTest::newRow("none") << QString() << false << QString();
    QTest::newRow("the test's server") << "responder" << true << QString();
    QTest::newRow("not stun") << "http://127.0.0.1:3478" << false
                              << "STUN server setting refused (not stun://host:port): \"http://127.0.0.1:3478\"";
    QTest::newRow("no port") << "stun://127.0.0.1" << false << "STUN server setting refused (no host and port)";
    QTest::newRow("port 0") << "stun://127.0.0.1:0" << false << "STUN server setting refused (no port 1..65535)";
    QTest::newRow("odd host") << "stun://a b:3478" << false << "STUN server setting refused (not a host name)";
}

void tst_Tandro::stunServerSetting()
{
    QFETCH(QString, setting);
    QFETCH(bool, reflexive);
    QFETCH(QString, logged);
    StunResponder server;
    // "responder" becomes the address of the STUN responder started for this case; every other
    // setting is passed as it is.
    Side a(false, (setting == QLatin1String("responder") ? server.address() : setting).toStdString());
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    QCOMPARE(offer.error, 0);
    // The responder reports a fixed mapped address and port. A server-reflexive candidate carrying
    // exactly those proves the server was asked and answered.
    const std::string mapped =
        StunResponder::mappedAddress().toString().toStdString() + " " + std::to_string(StunResponder::kMappedPort)
        + " typ srflx";
    const bool found = std::any_of(offer.value.candidates.begin(), offer.value.candidates.end(),
                                   [&](const std::string &c) { return c.find(mapped) != std::string::npos; });
    QCOMPARE(found, reflexive);
    // The server is asked at all only when the setting was accepted.
    QCOMPARE(server.requests() > 0, reflexive);
    if (!logged.isEmpty())
        QVERIFY(waitUntil([&] { return a.observer.logged(logged.toStdString()); }));
    // Rows that expect no refusal must not log one.
    QVERIFY(!a.observer.logged("STUN server setting refused") || !logged.isEmpty());
}

void tst_Tandro::hangupSeenOnBothSides()
{
    Side a(false);
    Side b(false);
    QVERIFY(connectSides(a, b));
    // Operations work inside a report.
    std::atomic<bool> connectedInside{true};
    // Runs inside b's "closed" report and asks whether a is still connected. It starts true, so
    // only a call that sees the peer gone turns it false.
    b.observer.onClosed = [&] { connectedInside = b.tandro->isPeerConnected("a"); };
    a.tandro->hangup("b");
    // The hanging-up side drops the peer at once, before any report.
    QVERIFY(!a.tandro->isPeerConnected("b"));
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::closed).size() == 1; }));
    QCOMPARE(b.observer.read(&Observer::closed), std::vector<std::string>{"a"});
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::removed).size() == 1; }));
    QCOMPARE(b.observer.read(&Observer::removed), std::vector<std::string>{"a"});
    // Inside its own report, b already sees the peer as gone.
    QVERIFY(!connectedInside);
    QVERIFY(waitUntil([&] { return a.observer.read(&Observer::removed).size() == 1; }));
    QCOMPARE(a.observer.read(&Observer::removed), std::vector<std::string>{"b"});
    // The side that hung up hears no "closed".
    QVERIFY(a.observer.read(&Observer::closed).empty());
    QVERIFY(!b.tandro->isPeerConnected("a"));
}

void tst_Tandro::mediaPauseKeepsConnection()
{
    Side a(true);
    Side b(false);
    QVERIFY(connectSides(a, b));
    QVERIFY(waitUntil([&] { return b.video->count() >= 3 && b.audio->count() >= 3; }));
    // Nothing of a's reaches b for seconds, as on a busy machine or a network
    // hiccup; both sides are still there, and so is the connection.
    b.gate->hold();
    // Eight seconds with b's renderers held; neither side may take that as the end of the
    // connection.
    QTest::qWait(8000);
    b.gate->release();
    const int frames = b.video->count();
    // After the release, b's pictures flow again and a's kept coming.
    QVERIFY(waitUntil([&] { return b.video->count() > frames + 5 && a.video->count() > 5; }));
    QVERIFY(b.observer.read(&Observer::closed).empty());
    QVERIFY(b.observer.read(&Observer::removed).empty());
    QVERIFY(a.observer.read(&Observer::closed).empty());
    QVERIFY(b.tandro->isPeerConnected("a"));
    QVERIFY(a.tandro->isPeerConnected("b"));
}

void tst_Tandro::sizeChangesKeepTheMediaThreadTicking()
{
    // b's pictures change size while a's decoder for the next connection is
    // still getting ready for the last size, as when a co-host's camera
    // alternates between a large size and a small one. A large test picture
    // takes b a while to draw and encode, hence the long waits.
    constexpr int kSizeWaitMs = 60000;
    // b has no generator, so its pictures are the test picture whose size TandroControl changes.
    Side a(true);
    Side b(false);
    QVERIFY(connectSides(a, b));
    QVERIFY(waitUntil([&] { return a.video->count() >= 3 && b.video->count() >= 3; }));
    // Polls the size of the picture a last rendered, with the longer limit for large pictures.
    const auto seenAtA = [&](const QSize &size) {
        return QTest::qWaitFor([&] {
            int w = 0;
            int h = 0;
            a.video->picture(w, h);
            return QSize(w, h) == size;
        }, kSizeWaitMs);
    };
    // Discards gaps from the setup, so only the size changes below are measured.
    a.generator->longestPause();
    const QSize large(2048, 2048);
    const QSize small(640, 480);
    for (const QSize &size : {large, small, large, small, large, small}) {
        QVERIFY(TandroControl::setTestPictureSize(b.tandro.get(), size.width(), size.height()));
        QVERIFY2(seenAtA(size), qPrintable(QStringLiteral("no %1x%2 picture").arg(size.width()).arg(size.height())));
    }
    // a's media thread took its pictures at its rate (40 ms) throughout; a
    // hold of it shows as a pause of seconds. The bound only tells the two
    // apart on a loaded machine.
    const qint64 longest = a.generator->longestPause();
    // A gap over 1000 ms counts as the media thread having stood still.
    QVERIFY2(longest < 1000, qPrintable(QStringLiteral("a's media thread stood still for %1 ms").arg(longest)));
    // And b still gets a's pictures.
    const int frames = b.video->count();
    QVERIFY(waitUntil([&] { return b.video->count() >= frames + 3; }));

    // Released while a decoder gets ready for the large size: the release
    // waits for it, and nothing of it is left.
    QVERIFY(TandroControl::setTestPictureSize(b.tandro.get(), large.width(), large.height()));
    // The large picture is seen at a, then a is released at once.
    QVERIFY(seenAtA(large));
    // The release has to return. Any decoder still getting ready for the large size is finished
    // with before it does.
    a.tandro.reset();
}

void tst_Tandro::malformedTexts_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("logged");
    // Each row pairs one candidate text with the reason expected in both drop lines.
    QTest::newRow("not a candidate") << "TANDRO/1 candidate 127.0.0.1 5000" << "not a candidate line";
    QTest::newRow("no port") << "candidate:1 1 udp 2122260223 127.0.0.1" << "bad port";
    QTest::newRow("port 0") << "candidate:1 1 udp 2122260223 127.0.0.1 0 typ host" << "bad port";
    QTest::newRow("port too big") << "candidate:1 1 udp 2122260223 127.0.0.1 70000 typ host" << "bad port";
    QTest::newRow("neither address nor name") << "candidate:1 1 udp 2122260223 a_b!.local 5000 typ host"
                                              << "neither an address nor a host name";
    QTest::newRow("odd transport") << "candidate:1 1 sctp 2122260223 127.0.0.1 5000 typ host" << "unknown transport";
    QTest::newRow("no type") << "candidate:1 1 udp 2122260223 127.0.0.1 5000" << "no candidate type";
    // 4000 extra characters make the line longer than the limit for a candidate.
    QTest::newRow("huge") << "candidate:1 1 udp 2122260223 127.0.0.1 5000 typ host " + QString(4000, 'x')
                          << "longer than";
    // A control character inside the line is refused, even though the rest is well formed.
    QTest::newRow("control") << QStringLiteral("candidate:1 1 udp 2122260223 127.0.0.1 5000 typ host ufrag \x01x")
                             << "control characters";
}

void tst_Tandro::malformedTexts()
{
    QFETCH(QString, candidate);
    QFETCH(QString, logged);
    Side a(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    QCOMPARE(offer.error, 0);
    QVERIFY(QString::fromStdString(offer.value.sdp).startsWith(QLatin1String("v=0")));
    QVERIFY(!offer.value.candidates.empty());
    // A description with no media is dropped as malformed and leaves the call open. The real
    // answer below still connects.
    a.tandro->setRemoteAnswer("b", "v=0\r\ns=-\r\n", "answer");
    QVERIFY(waitUntil([&] { return a.observer.logged("malformed answer from b dropped (no audio or video)"); }));

    Side b(false);
    Description answer;
    // b gets a's offer with its real candidates plus the malformed one. Only the malformed one may
    // be dropped.
    auto sent = std::make_shared<_SdpAndCandidates>(offer.value);
    sent->candidates.push_back(candidate.toStdString());
    b.tandro->answer({"a", 1}, sent, answer.callback());
    QVERIFY(answer.wait());
    QCOMPARE(answer.error, 0);
    QCOMPARE(answer.value.type, std::string("answer"));
    // Carried in the offer, the bad candidate is dropped with a generic line.
    QVERIFY(waitUntil([&] { return b.observer.logged("candidate dropped (" + logged.toStdString()); }));
    b.tandro->addRemoteCandidate("a", candidate.toUtf8().constData());
    // Added on its own, it is dropped with the peer's name.
    QVERIFY(waitUntil([&] { return b.observer.logged("malformed candidate for a dropped (" + logged.toStdString()); }));
    // The well-formed texts still connect both sides.
    a.tandro->setRemoteAnswer("b", answer.value.sdp.c_str(), "answer");
    // a gets b's real answer and its candidates, and both sides connect despite the earlier
    // refusals.
    for (const std::string &c : answer.value.candidates)
        a.tandro->addRemoteCandidate("b", c.c_str());
    QVERIFY(waitUntil([&] { return a.tandro->isPeerConnected("b") && b.tandro->isPeerConnected("a"); }));
}

void tst_Tandro::malformedOffer_data()
{
    QTest::addColumn<QByteArray>("sdp");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("logged");
    const QByteArray ice = "a=ice-ufrag:abcd\r\na=ice-pwd:abcdefghijklmnopqrstuvwx\r\n"
                           "a=fingerprint:sha-256 00:11\r\n";
    // Error 1 is for texts refused as malformed. The codec row expects error 2 and must name the
    // missing Opus.
    QTest::newRow("plain text") << QByteArray("hello") << 1 << "malformed offer refused (not a session description)";
    QTest::newRow("no media") << "v=0\r\ns=-\r\n" + ice << 1 << "(no audio or video)";
    QTest::newRow("no credentials") << QByteArray("v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n") << 1
                                    << "(no ICE credentials)";
    // 70000 bytes exceed the limit for a description.
    QTest::newRow("huge") << "v=0\r\n" + QByteArray(70000, 'a') << 1 << "(longer than";
    // Seven bytes with explicit length, so both control bytes are kept.
    QTest::newRow("binary") << QByteArray("v=0\r\n\x01\x02", 7) << 1 << "(control characters";
    QTest::newRow("no codec we know")
        << "v=0\r\ns=-\r\n" + ice + "m=audio 9 UDP/TLS/RTP/SAVPF 0\r\na=rtpmap:0 PCMU/8000\r\n" << 2
        << "not started: the offer has no Opus sound";
}

void tst_Tandro::malformedOffer()
{
    QFETCH(QByteArray, sdp);
    QFETCH(int, error);
    QFETCH(QString, logged);
    // A connection already up goes on while another peer's texts are refused.
    Side a(false);
    Side b(false);
    QVERIFY(connectSides(a, b));
    Description answer;
    auto offer = std::make_shared<_SdpAndCandidates>();
    offer->sdp = sdp.toStdString();
    offer->type = "offer";
    b.tandro->answer({"c", 1}, offer, answer.callback());
    QVERIFY(answer.wait());
    QCOMPARE(answer.error, error);
    // A refused offer gets an empty description back.
    QVERIFY(answer.value.sdp.empty());
    QVERIFY(waitUntil([&] { return b.observer.logged(logged.toStdString()); }));
    // No peer was made: its candidates are dropped as early ones.
    b.tandro->addRemoteCandidate("c", "candidate:1 1 udp 2122260223 127.0.0.1 5000 typ host");
    // No peer is made for "c", so its candidate is refused as an early one.
    QVERIFY(waitUntil([&] { return b.observer.logged("candidate for c before its remote description"); }));
    const int frames = b.video->count();
    // The connection between a and b keeps delivering pictures throughout.
    QVERIFY(waitUntil([&] { return b.video->count() > frames + 3; }));
    QVERIFY(b.tandro->isPeerConnected("a"));
}

void tst_Tandro::earlyCandidateIsDropped()
{
    Side a(false);
    Side b(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    // Taken from a's offer before b has any remote description for "a".
    const std::string candidate = offer.value.candidates.front();
    b.tandro->addRemoteCandidate("a", candidate.c_str());
    // The early candidate is dropped, not queued: no peer, no stream and no frames follow.
    QVERIFY(waitUntil([&] { return b.observer.logged("candidate for a before its remote description dropped"); }));
    QVERIFY(!b.tandro->isPeerConnected("a"));
    QVERIFY(TandroRecorder::received(b.tandro.get(), "a").videoFrames == 0);
    QVERIFY(b.observer.read(&Observer::added).empty());
}

void tst_Tandro::refusedCandidatesKeptSmall()
{
    // Candidates for a peer without an offer of its own, each refused; any
    // room member can send such texts.
    Side a(false);
    // About 64 KiB of filler after a well-formed line, sent 2000 times for a peer that never made
    // an offer.
    const std::string huge = "candidate:1 1 udp 2122260223 127.0.0.1 5000 typ host " + std::string(64 * 1024, 'x');
    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i)
        a.tandro->addRemoteCandidate("stranger", huge.c_str());
    size_t kept = 0;
    // Sums the size of every argument the library recorded for these calls.
    for (const auto &call : TandroRecorder::callsNamed(a.tandro.get(), "addRemoteCandidate")) {
        for (const std::string &arg : call.args)
            kept += arg.size();
    }
    // Something of the calls is recorded, so the bound below is not met merely by recording
    // nothing.
    QVERIFY(kept > 0);
    // What is kept of them stays bounded, not the 128 MB sent.
    QVERIFY2(kept <= TandroRecorder::kMaxBytes, qPrintable(QString::number(kept)));
}

void tst_Tandro::destroyedMidCall()
{
    Side b(false);
    {
        // a lives in an inner scope, so its observer and sinks are destroyed only after the checks
        // on them.
        Side a(true);
        QVERIFY(connectSides(a, b));
        QVERIFY(waitUntil([&] { return b.video->count() >= 2 && a.video->count() >= 2; }));
        // Drops the instance while connected; counts taken just after must not move.
        a.tandro.reset();
        const int reports = a.observer.count();
        const int frames = a.video->count();
        // Its threads are gone: nothing can report or render any more.
        QTest::qWait(300);
        // Three hundred ms later, neither a report nor a picture has reached a's observer or
        // sinks.
        QCOMPARE(a.observer.count(), reports);
        QCOMPARE(a.video->count(), frames);
    }
    // Released, a hung up: b hears its goodbye.
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::closed).size() == 1; }));
    // b hears "closed" and "removed" exactly once each for a.
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::removed).size() == 1; }));
    QVERIFY(!b.tandro->isPeerConnected("a"));
}

void tst_Tandro::destroyedInsideCallback()
{
    Side a(false);
    std::atomic<bool> go{false};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> secondRan{false};
    std::atomic<bool> first{true};
    // Whichever description comes first holds the report thread until both
    // calls are made, then drops the last reference from inside its callback.
    const LocalDescriptionCallback callback = [&](std::shared_ptr<_SdpAndCandidates>, int) {
        // The first callback to run claims first. Any later one only records that it ran.
        if (!first.exchange(false)) {
            secondRan = true;
            return;
        }
        // Spins on the library's report thread until both calls are made. It then drops the test's
        // reference from inside the callback.
        while (!go)
            std::this_thread::yield();
        a.tandro.reset();
        destroyed = true;
    };
    {
        // keep holds a second reference while the two calls are made. After this block, a.tandro
        // is the test's only reference.
        const std::shared_ptr<ITandro> keep = a.tandro;
        a.tandro->call({"c1", 1}, callback);
        a.tandro->call({"c2", 1}, callback);
    }
    go = true;
    QVERIFY(waitUntil([&] { return destroyed.load(); }));
    // The second description was not out yet: it never comes.
    QTest::qWait(300);
    // The second description never arrives once the instance is gone.
    QVERIFY(!secondRan);
    // Both the callback and the release ran off the test's thread.
    QVERIFY(!a.observer.read(&Observer::onTestThread));
}

void tst_Tandro::nullCreate()
{
    // The switch makes create return null. It is turned off again, so the next create, and later
    // test cases, get an instance.
    TandroControl::setCreateFails(true);
    Observer observer;
    QVERIFY(!ITandro::create(&observer));
    TandroControl::setCreateFails(false);
    QVERIFY(ITandro::create(&observer));
}

QTEST_GUILESS_MAIN(tst_Tandro)
#include "tst_Tandro.moc"
