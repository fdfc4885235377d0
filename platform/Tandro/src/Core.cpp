/*
 * Runs one media-chat instance. The caller's operations run under m_mutex against a map from peer
 * id to Entry. A media thread started by start() waits on m_wake for peer events and for peers to
 * end, sends pictures at the generator's rate and checks candidate gathering every kCheckMs. Peers
 * report from GStreamer's threads through notify(), which queues each event with its entry's
 * serial. Observer reports and description callbacks are handed to m_reports instead of being
 * called in place. shutdown() stops the resolver and reports, joins both threads, and only then
 * stops the remaining peers.
 */
#include "Core.h"

#include "Picture.h"
#include "SignalText.h"

#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Error codes handed to a description callback; describe passes 0 with a real description.
constexpr int kMalformedOffer = 1;
constexpr int kNoPipeline = 2;
constexpr int kNegotiationFailed = 3;
constexpr int kEndedBeforeDescribed = 4;
// Pictures per second when no generator is set; a generator's own rate is clamped to 1..60.
constexpr int kTestPictureRate = 30;
// How often the media thread looks at its peers' states.
constexpr int kCheckMs = 50;
// Largest accepted picture width or height, both for generator pictures and for
// setTestPictureSize.
constexpr int kMaxSide = 4096;

// Turns a possibly null C string into a std::string; null gives an empty string.
std::string text(const char* value)
{
    return value ? value : "";
}

// Whether a sound server answers; asked once per process.
bool soundServerRuns()
{
    // The function-local static runs the probe once per process, thread-safely, whichever Core
    // asks first; later calls return the cached answer.
    static const bool runs = [] {
        GstElement* probe = gst_element_factory_make("pulsesrc", nullptr);
        if (!probe)
            return false;
        // Only reaching READY counts as a running server; the probe is put back to NULL before it
        // is released.
        const bool ok = gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
        gst_element_set_state(probe, GST_STATE_NULL);
        gst_object_unref(probe);
        return ok;
    }();
    return runs;
}

// Makes one of each element a connection is made of, and drops it. The
// first connection of the process would otherwise load their plugins and,
// inside the transport's set-up, make the DTLS certificate that every
// connection of the process shares: together seconds on a busy machine,
// between the offer and the answer.
void prepareMediaStack()
{
    // The certificate first: it takes the longest.
    for (const char* name : {"dtlsdec", "webrtcbin", "dtlssrtpdec", "dtlssrtpenc", "nicesrc", "nicesink", "rtpbin",
                             "rtpfunnel", "rtpstorage", "rtpulpfecenc", "rtpulpfecdec", "rtpredenc", "rtpreddec",
                             "opusenc", "opusdec", "rtpopuspay", "rtpopusdepay", "vp8enc", "vp8dec", "rtpvp8pay",
                             "rtpvp8depay", "x264enc", "avdec_h264", "rtph264pay", "rtph264depay", "videoconvert",
                             "audioconvert", "audioresample", "volume", "tee"}) {
        // Elements whose plugin is not installed are skipped; ref_sink takes the floating
        // reference, so the unref frees the element at once.
        if (GstElement* element = gst_element_factory_make(name, nullptr))
            gst_object_unref(gst_object_ref_sink(element));
    }
}

} // namespace

// The observer may be null; log, endPeer and handle then report nothing.
Core::Core(Tandro::ITandroObserver* observer)
    : m_observer(observer)
{
}

Core::~Core() = default;

bool Core::start()
{
    // startPeer copies this answer into each peer's settings, so it is known before any call or
    // answer.
    m_soundServer = soundServerRuns();
    if (!m_soundServer)
        log("no sound server: silence is sent in place of the microphone and nothing is played");
    // Both threads run until shutdown joins them; prepareMediaStack ends by itself once it has
    // made every element.
    m_thread = std::thread([this] { run(); });
    m_preparation = std::thread(&prepareMediaStack);
    // Always reports success.
    return true;
}

void Core::shutdown()
{
    // exchange lets only the first call proceed; m_stopping also makes notify drop late events and
    // makes run return.
    if (m_stopping.exchange(true))
        return;
    m_resolver.stop();
    m_reports.stop();
    // Wakes the media thread from wait_until, so it sees m_stopping at once instead of at the next
    // picture or check.
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_preparation.joinable())
        m_preparation.join();
    // Peers are gathered under the locks and stopped after both are released.
    std::vector<std::shared_ptr<Peer>> peers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_peers)
            peers.push_back(entry.second->peer);
        m_peers.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Peers queued for ending but not yet stopped by the now joined media thread are stopped
        // here too; queued events are discarded.
        peers.insert(peers.end(), m_ending.begin(), m_ending.end());
        m_ending.clear();
        m_events.clear();
    }
    // A released instance hangs its peers up: they hear the goodbye.
    for (const auto& peer : peers)
        peer->stop(true);
}

void Core::init(const Tandro::ITandro::_InitParam& param)
{
    // An invalid STUN setting is logged and replaced by none rather than failing init.
    std::string stun;
    if (!param.stunServer.empty()) {
        const std::string why = SignalText::checkStunServer(param.stunServer);
        if (why.empty())
            stun = param.stunServer;
        else
            log("STUN server setting refused (" + why + "): \"" + SignalText::forLog(param.stunServer)
                + "\"; none is used");
    }
    // The generator and STUN server apply to later pictures and later peers; running peers keep
    // the STUN server copied into their settings.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_generator = param.frameGenerator;
    m_stunServer = stun;
    // The local stream is made only once, so a repeated init keeps the stream already handed out;
    // before the first init getLocalStream returns null.
    if (!m_local)
        m_local = std::make_shared<LocalStream>(weak_from_this());
}

bool Core::changeAudioDevice(const char* microphone, const char* speaker)
{
    // A null name refuses the change and leaves everything as it was.
    if (!microphone || !speaker)
        return false;
    // The names are stored for peers started later, and the running peers are switched only after
    // m_mutex is released.
    std::vector<std::shared_ptr<Peer>> peers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_microphone = microphone;
        m_speaker = speaker;
        for (const auto& entry : m_peers)
            peers.push_back(entry.second->peer);
    }
    for (const auto& peer : peers)
        peer->switchDevices(microphone, speaker);
    return true;
}

void Core::setMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

std::shared_ptr<Tandro::IMediaStream> Core::getLocalStream()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local;
}

void Core::setMicrophoneOn(bool on)
{
    // Unlike changeAudioDevice, the running peers are told while m_mutex is held; later peers get
    // the value through their settings.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_microphoneOn = on;
    for (const auto& entry : m_peers)
        entry.second->peer->setMicrophoneOn(on);
}

void Core::call(const Tandro::_PeerConnectionInfo& info, Callback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A pending failNext(true, …) error is used up by this one call: the callback gets an empty
    // description with that error, and no peer is made.
    if (m_failCall) {
        postDescription(std::move(callback), nullptr, std::exchange(m_failCall, 0));
        return;
    }
    // startPeer replaces any peer of the same id; when it fails it has already sent kNoPipeline to
    // the callback.
    if (auto entry = startPeer(info, nullptr, callback))
        entry->peer->createOffer();
}

void Core::answer(const Tandro::_PeerConnectionInfo& info, std::shared_ptr<Tandro::_SdpAndCandidates> offer,
                  Callback callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A pending failNext(false, …) error is used up by this one answer, as in call.
    if (m_failAnswer) {
        postDescription(std::move(callback), nullptr, std::exchange(m_failAnswer, 0));
        return;
    }
    // A null offer or an offer whose SDP fails the check is refused with kMalformedOffer before
    // startPeer, so an existing peer of that id keeps running.
    const std::string reason = offer ? SignalText::checkDescription(offer->sdp) : "no offer";
    if (!reason.empty()) {
        log("answer to " + info.peerId + ": malformed offer refused (" + reason + ")");
        postDescription(std::move(callback), nullptr, kMalformedOffer);
        return;
    }
    // The offer's codecs go to startPeer; a non-null pointer also marks the entry as the answering
    // side.
    const SignalText::Codecs codecs = SignalText::codecsOf(offer->sdp);
    const auto entry = startPeer(info, &codecs, callback);
    if (!entry)
        return;
    // Set before the bundled candidates are added, and from now on addRemoteCandidate accepts
    // trickled ones for this peer.
    entry->remoteDescription = true;
    entry->peer->answerOffer(offer->sdp);
    // Each bundled candidate is checked on its own; a bad one is logged and dropped without
    // refusing the others.
    for (const std::string& candidate : offer->candidates) {
        std::string line;
        const std::string why = SignalText::checkCandidate(candidate, line);
        if (why.empty())
            addCandidate(entry, line);
        else
            log("answer to " + info.peerId + ": candidate dropped (" + why + "): \"" + SignalText::forLog(candidate)
                + "\"");
    }
}

void Core::hangup(const char* peerId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown or null id does nothing. End::Hangup posts no onPeerClosed, but a stream already
    // reported added is reported removed.
    if (auto entry = find(text(peerId)))
        endPeer(entry, End::Hangup);
}

void Core::addRemoteCandidate(const char* peerId, const char* candidate)
{
    // Both strings are copied before locking; null arguments become empty strings, which find no
    // peer or fail the check.
    const std::string id = text(peerId);
    const std::string line = text(candidate);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = find(id);
    // A candidate is taken only once the remote description is set: in answer() for the answering
    // side, in setRemoteAnswer() for the offering side.
    if (!entry || !entry->remoteDescription) {
        log("candidate for " + id + " before its remote description dropped");
        return;
    }
    std::string normalized;
    const std::string why = SignalText::checkCandidate(line, normalized);
    if (!why.empty()) {
        log("malformed candidate for " + id + " dropped (" + why + "): \"" + SignalText::forLog(line) + "\"");
        return;
    }
    addCandidate(entry, normalized);
}

// The event argument is ignored.
void Core::setRemoteAnswer(const char* peerId, const char* sdp, const char* /*event*/)
{
    const std::string id = text(peerId);
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = find(id);
    // Only an offering entry still waiting for its answer takes one; a second answer, or one for
    // an answering entry, is dropped.
    if (!entry || !entry->offerer || entry->remoteDescription) {
        log("answer from " + id + " without an offer of ours dropped");
        return;
    }
    const std::string why = SignalText::checkDescription(text(sdp));
    if (!why.empty()) {
        log("malformed answer from " + id + " dropped (" + why + ")");
        return;
    }
    entry->remoteDescription = true;
    entry->peer->setRemoteAnswer(text(sdp));
}

bool Core::isPeerConnected(const char* peerId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto entry = find(text(peerId));
    // connected is set by the Connected event and cleared by endPeer; an unknown id reads as
    // false.
    return entry && entry->connected;
}

std::shared_ptr<Core::Entry> Core::startPeer(const Tandro::_PeerConnectionInfo& info,
                                             const SignalText::Codecs* offered, Callback& callback)
{
    // The old peer of this id is ended first; this also gives its unused callback
    // kEndedBeforeDescribed.
    if (auto old = find(info.peerId))
        endPeer(old, End::Hangup);
    auto entry = std::make_shared<Entry>();
    // Serials start at 1 and never repeat within the instance. Events and resolved candidates find
    // their entry by serial, so those of a replaced peer find nothing.
    entry->serial = m_nextSerial++;
    entry->offerer = offered == nullptr;
    PeerSettings settings;
    settings.id = info.peerId;
    settings.mediaType = info.mediaType;
    settings.offerer = entry->offerer;
    settings.soundServer = m_soundServer;
    settings.microphone = m_microphone;
    settings.speaker = m_speaker;
    settings.testTone = m_testTone;
    settings.microphoneOn = m_microphoneOn;
    settings.stunServer = m_stunServer;
    settings.readyEncoder = &m_readyEncoder;
    settings.readyDecoder = &m_readyDecoder;
    // The peer's event callback holds only a weak pointer, so events arriving after Core is gone
    // are dropped.
    std::weak_ptr<Core> weak = weak_from_this();
    const uint64_t serial = entry->serial;
    entry->peer = std::make_shared<Peer>(std::move(settings), std::make_shared<RemoteStream>(weak, info.peerId),
                                         [weak, serial](Peer::Event kind, const std::string& detail) {
                                             if (auto core = weak.lock())
                                                 core->notify(serial, kind, detail);
                                         });
    std::string error;
    // On a failed start the callback gets kNoPipeline, no entry enters m_peers, and the peer is
    // still queued for the media thread to stop. m_queueMutex is taken inside m_mutex, the same
    // order as in endPeer.
    if (!entry->peer->start(offered, error)) {
        log("connection to " + info.peerId + " not started: " + error);
        postDescription(std::move(callback), nullptr, kNoPipeline);
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_ending.push_back(entry->peer);
        m_wake.notify_all();
        return nullptr;
    }
    // The callback is moved on either path, so the caller's Callback is left empty.
    entry->callback = std::move(callback);
    m_peers[info.peerId] = entry;
    return entry;
}

std::shared_ptr<Core::Entry> Core::find(const std::string& id)
{
    // Returns null for an unknown id; the caller holds m_mutex.
    auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : it->second;
}

void Core::endPeer(const std::shared_ptr<Entry>& entry, End how)
{
    const std::string id = entry->peer->id();
    // The slot is erased only while it still holds this entry, so ending an already replaced entry
    // leaves its successor mapped.
    auto it = m_peers.find(id);
    if (it != m_peers.end() && it->second == entry)
        m_peers.erase(it);
    entry->connected = false;
    // Every call and answer gets its callback once, before any later report
    // about the connection.
    postDescription(std::exchange(entry->callback, nullptr), nullptr, kEndedBeforeDescribed);
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_ending.push_back(entry->peer);
        m_wake.notify_all();
    }
    // Silent ends report nothing to the observer, and without an observer nothing can be reported.
    if (how == End::Silent || !m_observer)
        return;
    Tandro::ITandroObserver* observer = m_observer;
    // onStreamRemoved is posted only for a stream whose onStreamAdded was posted, so the two
    // reports pair up.
    if (entry->reported) {
        std::shared_ptr<Tandro::IMediaStream> stream = entry->peer->stream();
        m_reports.post([observer, stream] { observer->onStreamRemoved(stream); });
    }
    // A caller's hangup gets no onPeerClosed; a remote bye and a failure do.
    if (how == End::Remote || how == End::Failed)
        m_reports.post([observer, id] { observer->onPeerClosed(id.c_str()); });
}

void Core::notify(uint64_t serial, Peer::Event kind, const std::string& detail)
{
    // Runs on GStreamer's threads and takes only m_queueMutex; the media thread handles the event
    // later under m_mutex.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Once shutdown has begun, events are dropped instead of queued.
    if (m_stopping)
        return;
    m_events.push_back({serial, kind, detail});
    m_wake.notify_all();
}

void Core::handle(const Event& event)
{
    std::shared_ptr<Entry> entry;
    // Entries are matched by serial, not id, so an event from a peer since ended or replaced finds
    // no entry and is ignored.
    for (const auto& candidate : m_peers) {
        if (candidate.second->serial == event.serial)
            entry = candidate.second;
    }
    if (!entry)
        return;
    const std::string id = entry->peer->id();
    switch (event.kind) {
    case Peer::Event::Described:
        // The media thread describes once the last candidates are in.
        break;
    case Peer::Event::Connected:
        entry->connected = true;
        // watchTransport runs on each Connected event; the stream is reported added only on the
        // first, guarded by reported.
        entry->peer->watchTransport();
        if (!entry->reported && m_observer) {
            entry->reported = true;
            Tandro::ITandroObserver* observer = m_observer;
            std::shared_ptr<Tandro::IMediaStream> stream = entry->peer->stream();
            m_reports.post([observer, stream] { observer->onStreamAdded(stream); });
        }
        break;
    case Peer::Event::Failed:
        log("connection to " + id + " ended: " + event.text);
        endPeer(entry, End::Failed);
        break;
    case Peer::Event::RemoteBye:
        log(id + " hung up (" + event.text + ")");
        endPeer(entry, End::Remote);
        break;
    case Peer::Event::Error:
        log("connection to " + id + ": " + event.text);
        // An error before the description went out reaches the callback as kNegotiationFailed, and
        // the peer is ended silently; the callback is emptied first, so endPeer sends nothing
        // more. Later errors end the peer like a failure.
        if (entry->callback) {
            postDescription(std::exchange(entry->callback, nullptr), nullptr, kNegotiationFailed);
            endPeer(entry, End::Silent);
        } else {
            endPeer(entry, End::Failed);
        }
        break;
    }
}

void Core::describe(const std::shared_ptr<Entry>& entry)
{
    // Does nothing once the callback has been used, so checkPeers may call it on each check.
    if (!entry->callback)
        return;
    auto description = std::make_shared<Tandro::_SdpAndCandidates>();
    // The candidates gathered so far go out with the SDP, and the type follows the entry's role.
    description->sdp = entry->peer->localDescription(description->candidates);
    description->type = entry->offerer ? "offer" : "answer";
    postDescription(std::exchange(entry->callback, nullptr), description, 0);
}

void Core::log(const std::string& line)
{
    // Lines are posted to the report thread; with no observer they are dropped.
    if (!m_observer)
        return;
    Tandro::ITandroObserver* observer = m_observer;
    m_reports.post([observer, line] { observer->onLog(line.c_str()); });
}

void Core::postDescription(Callback callback, std::shared_ptr<Tandro::_SdpAndCandidates> description, int error)
{
    // A null callback is ignored; a null description is replaced by an empty one, so the callback
    // always receives a non-null description.
    if (!callback)
        return;
    if (!description)
        description = std::make_shared<Tandro::_SdpAndCandidates>();
    // The callback is moved into the posted task and runs on the report thread.
    m_reports.post([callback = std::move(callback), description, error] { callback(description, error); });
}

void Core::run()
{
    using Clock = std::chrono::steady_clock;
    // Both deadlines start due, so the first round sends a picture and checks the peers at once.
    auto nextPicture = Clock::now();
    auto nextCheck = Clock::now();
    while (!m_stopping) {
        std::deque<Event> events;
        std::vector<std::shared_ptr<Peer>> ending;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            // Sleeps until the earlier deadline or until notify, startPeer, endPeer or shutdown
            // signals; the predicate guards against spurious wake-ups.
            m_wake.wait_until(lock, std::min(nextPicture, nextCheck),
                              [this] { return m_stopping || !m_events.empty() || !m_ending.empty(); });
            if (m_stopping)
                return;
            // Both queues are swapped out whole, so m_queueMutex is held only briefly and notify
            // does not wait while events are handled.
            events.swap(m_events);
            ending.swap(m_ending);
        }
        // Peers end here, away from the callers' threads and GStreamer's own.
        for (const auto& peer : ending)
            peer->stop(true);
        // Events are handled in arrival order under m_mutex, which handle and endPeer need.
        if (!events.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const Event& event : events)
                handle(event);
        }
        const auto now = Clock::now();
        if (now >= nextPicture) {
            int rate = kTestPictureRate;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_generator)
                    rate = std::clamp(m_generator->frameRate(), 1, 60);
            }
            sendPictures();
            // A decoder stands ready for the next connection's pictures.
            if (m_readyDecoder.wants())
                m_readyDecoder.prepare();
            // The next deadline is one period after the last, so the rate holds on average.
            // Example: at rate 30 the period is 1000000/30 = 33333 µs; after waking 100 ms late,
            // max picks now, so one picture follows at once and the rest come a period apart.
            nextPicture = std::max(nextPicture + std::chrono::microseconds(1000000 / rate), now);
        }
        if (now >= nextCheck) {
            checkPeers();
            // Checks are spaced from the actual check time, so a late round pushes later checks
            // back instead of bunching them.
            nextCheck = now + std::chrono::milliseconds(kCheckMs);
        }
    }
}

void Core::sendPictures()
{
    std::shared_ptr<Tandro::VideoFrameGeneratorInterface> generator;
    std::vector<std::shared_ptr<Peer>> peers;
    int width = 0;
    int height = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_peers) {
            // Only peers that send video and already have the remote description get pictures.
            if (entry.second->peer->sendsVideo() && entry.second->remoteDescription)
                peers.push_back(entry.second->peer);
        }
        generator = m_generator;
        width = m_pictureWidth;
        height = m_pictureHeight;
    }
    int rate = kTestPictureRate;
    // A generator's size and rate replace the test picture's size and kTestPictureRate.
    if (generator) {
        width = generator->width();
        height = generator->height();
        rate = std::clamp(generator->frameRate(), 1, 60);
    }
    // An encoder stands ready for the next connection's pictures.
    const bool prepare = m_readyEncoder.wants(width, height, rate);
    // Nothing is made when no peer wants pictures and the ready encoder needs no priming.
    if (peers.empty() && !prepare)
        return;
    if (generator) {
        const int size = generator->frameSize();
        // A generator picture is taken only at even sides within 2..kMaxSide with an NV12 size:
        // 640x480 gives 640*480*3/2 = 460800 bytes. Any other size skips this round.
        if (width < 2 || height < 2 || width > kMaxSide || height > kMaxSide || width % 2 || height % 2
            || size != width * height * 3 / 2)
            return;
        m_nv12.resize(size_t(size));
        // A short copy also skips the round; the NV12 copy is converted to I420 for the peers.
        if (generator->copyFrame(m_nv12.data(), size) != size)
            return;
        m_i420.resize(size_t(size));
        TandroPicture::nv12ToI420(m_nv12.data(), width, height, m_i420.data());
    } else {
        // A test picture may have odd sides, so each chroma plane is rounded up: 641x481 gives
        // 641*481 + 2*321*241 = 308321 + 154722 = 463043 bytes.
        m_i420.resize(size_t(width) * size_t(height) + 2 * size_t((width + 1) / 2) * size_t((height + 1) / 2));
        // m_frameNumber advances with each test picture and wraps as a uint32_t.
        TandroPicture::drawTestPicture(m_i420.data(), width, height, m_frameNumber++);
    }
    // The ready encoder is primed with the same picture the peers get this round.
    if (prepare)
        m_readyEncoder.prepare(m_i420.data(), width, height, rate);
    for (const auto& peer : peers)
        peer->pushPicture(m_i420.data(), width, height, rate);
}

void Core::checkPeers()
{
    // The time is read once before locking and used for every peer.
    const int64_t now = Peer::nowMs();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entries = m_peers;
    for (const auto& item : entries) {
        const auto& entry = item.second;
        // A peer still holding its callback is described once gathering settles, or with the
        // candidates so far once gathering is overdue. describe empties the callback, so each
        // entry is described once.
        if (entry->callback && entry->peer->gatheringSettled(now)) {
            describe(entry);
        } else if (entry->callback && entry->peer->gatheringOverdue(now)) {
            log("gathering for " + item.first + " is slow: described with the candidates found so far");
            describe(entry);
        }
    }
}

void Core::failNext(bool call, int error)
{
    // The error is kept for the next call or answer only, which takes it with std::exchange; 0
    // clears it.
    std::lock_guard<std::mutex> lock(m_mutex);
    (call ? m_failCall : m_failAnswer) = error;
}

bool Core::setTestPictureSize(int width, int height)
{
    // Accepts 1..kMaxSide on each side, odd sizes included; the size is used only while no
    // generator is set.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictureWidth = width;
    m_pictureHeight = height;
    return true;
}

void Core::setTestTone(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Copied into the settings of peers started later.
    m_testTone = on;
}
