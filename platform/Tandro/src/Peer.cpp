/*
 * Runs one WebRTC connection as its own GStreamer pipeline around webrtcbin. start() builds the
 * send side (Opus sound from a microphone or test source, plus VP8 or H.264 pictures fed through
 * pushPicture when pictures are sent) and wires webrtcbin's signals. createOffer or answerOffer
 * then drives the descriptions through GStreamer promises, and receive chains are added as
 * webrtcbin exposes remote streams, handing decoded pictures and sound to the RemoteStream. The
 * owner polls gatheringSettled and gatheringOverdue to choose when to read localDescription with
 * the candidates gathered so far. Events reach the owner through emit, which falls silent once
 * stop() begins; m_mutex guards what GStreamer's threads share with the owner's calls.
 */
#include "Peer.h"

#include "Picture.h"
#include "ReadyDecoder.h"
#include "ReadyEncoder.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/sdp/sdp.h>
#include <gst/video/video.h>
#include <gst/webrtc/webrtc.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
// How long gathering may take before the description goes out with the
// candidates found so far.
constexpr int64_t kGatheringMs = 3000;
// Candidates reported just before the end of gathering come a moment after it.
constexpr int64_t kSettleMs = 100;
// Time the goodbye gets to leave before the pipeline ends.
constexpr int kGoodbyeMs = 300;
// The VP8 payload number this side offers.
constexpr int kOfferVp8 = 96;
// The Opus payload number this side offers; an answer takes the offer's numbers instead (see
// start).
constexpr int kOfferOpus = 111;

// Falls back to fixed text when there is no error or no message, so callers can always append the
// result.
std::string errorText(const GError* error)
{
    return error && error->message ? error->message : "unknown error";
}

// The machine's addresses that are up: IPv4 ones including loopback, and
// IPv6 ones outside link-local.
std::vector<std::string> machineAddresses()
{
    // Empty when getifaddrs fails.
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const in6_addr& address = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr;
            // IPv6 loopback is dropped along with link-local; IPv4 loopback stays, which is what
            // lets a peer on the same machine connect (see setUpIce).
            if (IN6_IS_ADDR_LINKLOCAL(&address) || IN6_IS_ADDR_LOOPBACK(&address))
                continue;
            inet_ntop(AF_INET6, &address, text, sizeof text);
        } else {
            continue;
        }
        // Empty text means inet_ntop failed; an address listed on several entries is kept once.
        if (text[0] && std::find(out.begin(), out.end(), text) == out.end())
            out.emplace_back(text);
    }
    freeifaddrs(list);
    return out;
}

} // namespace

Peer::Peer(PeerSettings settings, std::shared_ptr<RemoteStream> stream, Notify notify)
    : m_settings(std::move(settings))
    , m_stream(std::move(stream))
    , m_notify(std::move(notify))
{
}

Peer::~Peer()
{
    stop(false);
}

int64_t Peer::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Peer::emit(Event event, const std::string& text)
{
    // m_stopped is set at the start of stop(), so events raised after that, from any thread, are
    // dropped.
    if (!m_stopped)
        m_notify(event, text);
}

GstElement* Peer::make(const char* factory)
{
    // The pipeline bin takes the new element, so callers neither add nor free it; a missing
    // factory gives null, which callers check after making a whole chain.
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element)
        gst_bin_add(GST_BIN(m_pipeline), element);
    return element;
}

void Peer::setUpIce()
{
    GObject* ice = nullptr;
    // g_object_get returns a reference to the agent, released at the end.
    g_object_get(m_webrtc, "ice-agent", &ice, nullptr);
    if (!ice)
        return;
    // The ICE agent leaves loopback out when it finds the addresses itself,
    // so a peer on this machine that only has 127.0.0.1 could never connect.
    // Named addresses replace that search, hence all of them.
    if (g_signal_lookup("add-local-ip-address", G_OBJECT_TYPE(ice))) {
        for (const std::string& address : machineAddresses()) {
            gboolean added = FALSE;
            g_signal_emit_by_name(ice, "add-local-ip-address", address.c_str(), &added);
        }
    }
    // Keep-alives the peer must answer: a peer that stops answering (its
    // network gone, its process killed) fails ICE, as a lost consent does,
    // while a peer that only pauses its media stays.
    GObject* agent = nullptr;
    // Each property is looked up first, so an agent without it is left as it is instead of being
    // set blindly.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent"))
        g_object_get(ice, "agent", &agent, nullptr);
    if (agent) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "keepalive-conncheck"))
            g_object_set(agent, "keepalive-conncheck", TRUE, nullptr);
        // Gathering would wait for a router's port mapping, which holds the
        // description back by its whole time-out (200 ms) on every call; the
        // outside address is the STUN server's to find.
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "upnp"))
            g_object_set(agent, "upnp", FALSE, nullptr);
        g_object_unref(agent);
    }
    g_object_unref(ice);
}

bool Peer::linkToWebrtc(GstElement* last)
{
    // Each call requests a fresh sink pad, one per sent medium; webrtcbin keeps owning the pad
    // after the reference taken here is dropped.
    GstPad* sink = gst_element_request_pad_simple(m_webrtc, "sink_%u");
    GstPad* src = gst_element_get_static_pad(last, "src");
    const bool linked = sink && src && gst_pad_link(src, sink) == GST_PAD_LINK_OK;
    if (src)
        gst_object_unref(src);
    if (sink)
        gst_object_unref(sink);
    return linked;
}

GstElement* Peer::makeMicrophone()
{
    // A sound server with no test tone asked for means a real microphone; an empty microphone name
    // leaves pulsesrc on its default device.
    if (m_settings.soundServer && !m_settings.testTone) {
        GstElement* source = make("pulsesrc");
        if (source && !m_settings.microphone.empty())
            g_object_set(source, "device", m_settings.microphone.c_str(), nullptr);
        return source;
    }
    // Without a real microphone a live test source still feeds the chain, so the sound line is
    // sent in any case: a 440 Hz tone at a quarter of full volume when testTone is set, silence
    // otherwise, in buffers of 480 samples (10 ms at 48 kHz).
    GstElement* source = make("audiotestsrc");
    if (source) {
        // 0: sine, 4: silence.
        g_object_set(source, "is-live", TRUE, "wave", m_settings.testTone ? 0 : 4, "freq", 440.0, "volume", 0.25,
                     "samplesperbuffer", 480, nullptr);
    }
    return source;
}

bool Peer::buildAudioSend(int payload)
{
    m_audioSource = makeMicrophone();
    GstElement* convert = make("audioconvert");
    GstElement* resample = make("audioresample");
    GstElement* raw = make("capsfilter");
    m_sendVolume = make("volume");
    GstElement* encoder = make("opusenc");
    GstElement* payloader = make("rtpopuspay");
    GstElement* rtp = make("capsfilter");
    // Every element is made before any is checked; on failure those already made stay in the
    // pipeline and go with it.
    if (!m_audioSource || !convert || !resample || !raw || !m_sendVolume || !encoder || !payloader || !rtp)
        return false;
    // The encoder always gets mono 48 kHz; audioconvert and audioresample bridge whatever the
    // source delivers.
    GstCaps* rawCaps = gst_caps_from_string("audio/x-raw,rate=48000,channels=1");
    g_object_set(raw, "caps", rawCaps, nullptr);
    gst_caps_unref(rawCaps);
    // The volume element carries the mute, so setMicrophoneOn can toggle it while playing without
    // renegotiating anything.
    g_object_set(m_sendVolume, "mute", !m_settings.microphoneOn, nullptr);
    g_object_set(payloader, "pt", guint(payload), nullptr);
    // These caps tell webrtcbin the codec and payload number of the sound line it builds for this
    // pad.
    GstCaps* rtpCaps = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "audio", "encoding-name",
                                           G_TYPE_STRING, "OPUS", "payload", G_TYPE_INT, payload, "clock-rate",
                                           G_TYPE_INT, 48000, nullptr);
    g_object_set(rtp, "caps", rtpCaps, nullptr);
    gst_caps_unref(rtpCaps);
    return gst_element_link_many(m_audioSource, convert, resample, raw, m_sendVolume, encoder, payloader, rtp,
                                 nullptr)
           && linkToWebrtc(rtp);
}

GstElement* Peer::readyVp8()
{
    // A prepared encoder from the settings comes first, a new one otherwise.
    GstElement* encoder = m_settings.readyEncoder ? m_settings.readyEncoder->take() : nullptr;
    if (!encoder)
        encoder = ReadyEncoder::makeVp8();
    if (!encoder)
        return nullptr;
    if (!gst_element_is_locked_state(encoder)) {
        gst_bin_add(GST_BIN(m_pipeline), encoder);
        return encoder;
    }
    // An encoder handed over in locked state keeps its own state when the pipeline changes; it is
    // remembered so stop() can unlock it and let it stop with the pipeline.
    m_lockedEncoder = encoder;
    gst_bin_add(GST_BIN(m_pipeline), encoder);
    gst_object_unref(encoder);
    return encoder;
}

GstElement* Peer::readyVp8Decoder()
{
    GstElement* decoder = m_settings.readyDecoder ? m_settings.readyDecoder->take() : nullptr;
    // With no prepared decoder a plain vp8dec is made, which follows the pipeline's state like any
    // other element.
    if (!decoder)
        return make("vp8dec");
    // A prepared decoder is always treated as locked, and stop() unlocks it.
    m_lockedDecoder = decoder;
    gst_bin_add(GST_BIN(m_pipeline), decoder);
    gst_object_unref(decoder);
    return decoder;
}

bool Peer::buildVideoSend(bool h264, int payload)
{
    m_videoSource = make("appsrc");
    GstElement* queue = make("queue");
    GstElement* encoder = h264 ? make("x264enc") : readyVp8();
    GstElement* encoded = h264 ? make("capsfilter") : nullptr;
    GstElement* payloader = make(h264 ? "rtph264pay" : "rtpvp8pay");
    GstElement* rtp = make("capsfilter");
    if (!m_videoSource || !queue || !encoder || (h264 && !encoded) || !payloader || !rtp)
        return false;
    // The source timestamps pictures as they are pushed and never blocks pushPicture: once two
    // buffers wait, the older ones are dropped.
    g_object_set(m_videoSource, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "block", FALSE,
                 "max-buffers", guint64(2), "leaky-type", 2, nullptr);
    // Only the newest picture is worth encoding when the encoder falls behind.
    g_object_set(queue, "max-size-buffers", 2u, "max-size-bytes", 0u, "max-size-time", guint64(0), "leaky", 2,
                 nullptr);
    // A receiver that missed the key frame asks for the next (PLI).
    GstCaps* rtpCaps = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name",
                                           G_TYPE_STRING, h264 ? "H264" : "VP8", "payload", G_TYPE_INT, payload,
                                           "clock-rate", G_TYPE_INT, 90000, "rtcp-fb-nack-pli", G_TYPE_BOOLEAN, TRUE,
                                           nullptr);
    if (h264) {
        // A key frame at least every 60 frames (two seconds at 30 per second), at 2000 kbit/s.
        g_object_set(encoder, "tune", 0x4 /* zerolatency */, "speed-preset", 1 /* ultrafast */, "key-int-max", 60u,
                     "bitrate", 2000u, nullptr);
        // Caps negotiation holds the encoder to the constrained-baseline profile.
        GstCaps* caps = gst_caps_from_string("video/x-h264,profile=constrained-baseline");
        g_object_set(encoded, "caps", caps, nullptr);
        gst_caps_unref(caps);
        // config-interval -1 sends the parameter sets with every key frame, so a receiver that
        // starts late can decode from the next one.
        g_object_set(payloader, "config-interval", -1, "aggregate-mode", 1 /* zero-latency */, nullptr);
        // The level follows the picture size, so the stream's profile-level-id is
        // the payloader's to state: a fixed one here refuses the encoder's output.
        gst_caps_set_simple(rtpCaps, "packetization-mode", G_TYPE_STRING, "1", nullptr);
    }
    g_object_set(payloader, "pt", guint(payload), nullptr);
    g_object_set(rtp, "caps", rtpCaps, nullptr);
    gst_caps_unref(rtpCaps);
    // Kept for the key-frame request sent when the connection comes up.
    m_videoEncoder = encoder;
    // Two calls because gst_element_link_many stops at its first null argument, and the VP8 chain
    // has no encoded capsfilter.
    const bool linked = h264 ? gst_element_link_many(m_videoSource, queue, encoder, encoded, payloader, rtp, nullptr)
                             : gst_element_link_many(m_videoSource, queue, encoder, payloader, rtp, nullptr);
    return linked && linkToWebrtc(rtp);
}

bool Peer::start(const SignalText::Codecs* offered, std::string& error)
{
    // The pipeline exists from here on even if start fails, so stop() frees whatever was built.
    m_pipeline = gst_pipeline_new(nullptr);
    m_webrtc = make("webrtcbin");
    if (!m_webrtc) {
        error = "no webrtcbin";
        return false;
    }
    // max-bundle puts every medium on one transport, which addCandidate and onIceCandidate rely
    // on; latency is the receive jitter buffer in milliseconds.
    g_object_set(m_webrtc, "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency", 50u, nullptr);
    if (!m_settings.stunServer.empty())
        g_object_set(m_webrtc, "stun-server", m_settings.stunServer.c_str(), nullptr);
    // Before any description is made, so the named addresses take part in the first gathering.
    setUpIce();
    // Handlers get the raw Peer pointer; stop() disconnects them all by that pointer before the
    // pipeline goes.
    g_signal_connect(m_webrtc, "on-ice-candidate", G_CALLBACK(&Peer::onIceCandidate), this);
    g_signal_connect(m_webrtc, "notify::ice-gathering-state", G_CALLBACK(&Peer::onGatheringState), this);
    g_signal_connect(m_webrtc, "notify::ice-connection-state", G_CALLBACK(&Peer::onIceState), this);
    g_signal_connect(m_webrtc, "notify::connection-state", G_CALLBACK(&Peer::onConnectionState), this);
    g_signal_connect(m_webrtc, "pad-added", G_CALLBACK(&Peer::onPadAdded), this);
    // rtpbin is looked up inside webrtcbin by name, both for the remote BYE here and for the local
    // BYE in stop(); the reference is released in stop().
    m_rtpbin = gst_bin_get_by_name(GST_BIN(m_webrtc), "rtpbin");
    if (m_rtpbin)
        g_signal_connect(m_rtpbin, "on-bye-ssrc", G_CALLBACK(&Peer::onBye), this);

    // The defaults describe this side's own offer; offered is non-null only when answering.
    int opus = kOfferOpus;
    bool h264 = false;
    int video = kOfferVp8;
    std::string profile;
    bool wantVideo = true;
    // When answering, Opus is required, VP8 wins when the offer has both VP8 and H.264, and an
    // offer without video builds no picture chain. For example, an offer with Opus 109 and only
    // H.264 102 is answered with Opus 109 and H.264 102 carrying the offer's profile.
    if (offered) {
        if (offered->opus < 0) {
            error = "the offer has no Opus sound";
            return false;
        }
        opus = offered->opus;
        wantVideo = offered->hasVideo;
        if (wantVideo && offered->vp8 >= 0) {
            video = offered->vp8;
        } else if (wantVideo && offered->h264 >= 0) {
            h264 = true;
            video = offered->h264;
            profile = offered->h264Profile;
        } else if (wantVideo) {
            error = "the offer's video has neither VP8 nor H.264";
            return false;
        }
    }
    if (!buildAudioSend(opus)) {
        error = "cannot build the sound chain";
        return false;
    }
    // Only mediaType 1 builds the picture send chain; any other value takes the receive-only
    // branch below.
    if (wantVideo && m_settings.mediaType == 1) {
        if (!buildVideoSend(h264, video)) {
            error = "cannot build the picture chain";
            return false;
        }
    } else if (wantVideo) {
        // Sound only from here; pictures are still welcome.
        GstCaps* caps = gst_caps_new_simple("application/x-rtp", "media", G_TYPE_STRING, "video", "encoding-name",
                                            G_TYPE_STRING, h264 ? "H264" : "VP8", "payload", G_TYPE_INT, video,
                                            "clock-rate", G_TYPE_INT, 90000, nullptr);
        // A receive-only H.264 line repeats the offer's profile-level-id, unlike the send chain,
        // where the payloader states it.
        if (h264)
            gst_caps_set_simple(caps, "packetization-mode", G_TYPE_STRING, "1", "profile-level-id", G_TYPE_STRING,
                                profile.c_str(), nullptr);
        GstWebRTCRTPTransceiver* transceiver = nullptr;
        g_signal_emit_by_name(m_webrtc, "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps,
                              &transceiver);
        gst_caps_unref(caps);
        if (transceiver)
            gst_object_unref(transceiver);
    }
    // The pipeline plays before createOffer or answerOffer is called; on failure it is left for
    // stop() to free.
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = "the pipeline does not start";
        return false;
    }
    return true;
}

// Returns true and reports Error when the promise ended without a reply or its reply holds an
// error field; false means the reply can be used. Called from the promise's change function, when
// the promise is already settled, so the wait does not block. An interrupted promise, for example,
// reports "offer: unknown error".
bool Peer::promiseFailed(GstPromise* promise, const char* what)
{
    const GstStructure* reply = gst_promise_get_reply(promise);
    if (gst_promise_wait(promise) == GST_PROMISE_RESULT_REPLIED && (!reply || !gst_structure_has_field(reply, "error")))
        return false;
    GError* error = nullptr;
    if (reply)
        gst_structure_get(reply, "error", G_TYPE_ERROR, &error, nullptr);
    emit(Event::Error, std::string(what) + ": " + errorText(error));
    if (error)
        g_error_free(error);
    return true;
}

void Peer::setLocal(GstPromise* promise, const char* field)
{
    // field names the reply's entry, "offer" or "answer", matching what was created.
    const GstStructure* reply = gst_promise_get_reply(promise);
    GstWebRTCSessionDescription* description = nullptr;
    if (reply)
        gst_structure_get(reply, field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
    if (!description) {
        emit(Event::Error, std::string("no ") + field + " was made");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Starts the clock that gatheringOverdue measures its 3000 ms against.
        m_localSetMs = nowMs();
    }
    // pushPicture drops every picture until this point and passes them on from here.
    m_picturesWanted = true;
    // No promise is given: what follows shows up through the gathering and candidate signals
    // rather than through a reply.
    g_signal_emit_by_name(m_webrtc, "set-local-description", description, nullptr);
    gst_webrtc_session_description_free(description);
}

void Peer::createOffer()
{
    // The offer is made asynchronously; onOfferCreated runs on a webrtcbin thread, applies it as
    // the local description and releases the promise.
    GstPromise* promise = gst_promise_new_with_change_func(&Peer::onOfferCreated, this, nullptr);
    g_signal_emit_by_name(m_webrtc, "create-offer", nullptr, promise);
}

void Peer::onOfferCreated(GstPromise* promise, gpointer self)
{
    auto* peer = static_cast<Peer*>(self);
    if (!peer->promiseFailed(promise, "offer"))
        peer->setLocal(promise, "offer");
    gst_promise_unref(promise);
}

namespace {

GstWebRTCSessionDescription* parsed(GstWebRTCSDPType type, const std::string& sdp)
{
    GstSDPMessage* message = nullptr;
    // On success the description takes the parsed message; on failure null is returned and callers
    // report Error.
    if (gst_sdp_message_new_from_text(sdp.c_str(), &message) != GST_SDP_OK)
        return nullptr;
    return gst_webrtc_session_description_new(type, message);
}

} // namespace

void Peer::answerOffer(const std::string& sdp)
{
    // Three asynchronous steps: the offer is applied as the remote description, onRemoteOfferSet
    // then asks for an answer, and onAnswerCreated applies that answer locally.
    GstWebRTCSessionDescription* offer = parsed(GST_WEBRTC_SDP_TYPE_OFFER, sdp);
    if (!offer) {
        emit(Event::Error, "the offer does not parse");
        return;
    }
    GstPromise* promise = gst_promise_new_with_change_func(&Peer::onRemoteOfferSet, this, nullptr);
    g_signal_emit_by_name(m_webrtc, "set-remote-description", offer, promise);
    gst_webrtc_session_description_free(offer);
}

void Peer::onRemoteOfferSet(GstPromise* promise, gpointer self)
{
    auto* peer = static_cast<Peer*>(self);
    // The answer is asked for only once the offer has been applied; a refused offer ends the
    // exchange with an Error.
    if (!peer->promiseFailed(promise, "offer refused")) {
        GstPromise* next = gst_promise_new_with_change_func(&Peer::onAnswerCreated, peer, nullptr);
        g_signal_emit_by_name(peer->m_webrtc, "create-answer", nullptr, next);
    }
    gst_promise_unref(promise);
}

void Peer::onAnswerCreated(GstPromise* promise, gpointer self)
{
    auto* peer = static_cast<Peer*>(self);
    if (!peer->promiseFailed(promise, "answer"))
        peer->setLocal(promise, "answer");
    gst_promise_unref(promise);
}

void Peer::setRemoteAnswer(const std::string& sdp)
{
    GstWebRTCSessionDescription* answer = parsed(GST_WEBRTC_SDP_TYPE_ANSWER, sdp);
    if (!answer) {
        emit(Event::Error, "the answer does not parse");
        return;
    }
    // On the calling side this completes the exchange; a refusal is only reported, as Error
    // "answer refused: ...".
    GstPromise* promise = gst_promise_new_with_change_func(&Peer::onRemoteAnswerSet, this, nullptr);
    g_signal_emit_by_name(m_webrtc, "set-remote-description", answer, promise);
    gst_webrtc_session_description_free(answer);
}

void Peer::onRemoteAnswerSet(GstPromise* promise, gpointer self)
{
    static_cast<Peer*>(self)->promiseFailed(promise, "answer refused");
    gst_promise_unref(promise);
}

void Peer::addCandidate(const std::string& line)
{
    // Every medium is bundled on the first line's transport.
    g_signal_emit_by_name(m_webrtc, "add-ice-candidate", 0u, line.c_str());
}

void Peer::onIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer self)
{
    auto* peer = static_cast<Peer*>(self);
    // Under max-bundle only the first line's candidates matter; a null candidate is skipped.
    if (mline != 0 || !candidate)
        return;
    std::string line = candidate;
    // Stored bare: "a=candidate:1 1 UDP ..." becomes "candidate:1 1 UDP ...".
    if (line.compare(0, 2, "a=") == 0)
        line.erase(0, 2);
    std::lock_guard<std::mutex> lock(peer->m_mutex);
    // Once localDescription has been read, the list has gone out with it, so later candidates are
    // dropped rather than sent on their own.
    if (!peer->m_described)
        peer->m_candidates.push_back(line);
}

void Peer::onGatheringState(GObject* webrtc, GParamSpec*, gpointer self)
{
    GstWebRTCICEGatheringState state = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
    g_object_get(webrtc, "ice-gathering-state", &state, nullptr);
    if (state != GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE)
        return;
    auto* peer = static_cast<Peer*>(self);
    {
        std::lock_guard<std::mutex> lock(peer->m_mutex);
        // The owner waits kSettleMs past this moment (gatheringSettled) before reading the
        // description, to catch candidates reported just before completion.
        peer->m_gatheredMs = nowMs();
    }
    peer->emit(Event::Described);
}

bool Peer::gatheringSettled(int64_t now) const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_mutex));
    // The mutex is cast from const because it is not declared mutable. Example: with gathering
    // complete at 5000 ms, a check at 5099 gives false and one at 5100 gives true, until the
    // description is read.
    return !m_described && m_gatheredMs && now - m_gatheredMs >= kSettleMs;
}

bool Peer::gatheringOverdue(int64_t now) const
{
    std::lock_guard<std::mutex> lock(const_cast<std::mutex&>(m_mutex));
    // Strictly more than 3000 ms after the local description, and only with at least one
    // candidate: set at 1000 ms, the first true comes at 4001; with no candidate it keeps waiting.
    return !m_described && m_localSetMs && now - m_localSetMs > kGatheringMs && !m_candidates.empty();
}

std::string Peer::localDescription(std::list<std::string>& candidates)
{
    GstWebRTCSessionDescription* description = nullptr;
    // The text stays empty when webrtcbin has no local description yet.
    g_object_get(m_webrtc, "local-description", &description, nullptr);
    std::string text;
    if (description) {
        gchar* sdp = gst_sdp_message_as_text(description->sdp);
        text = sdp;
        g_free(sdp);
        gst_webrtc_session_description_free(description);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Marks the description as sent, which stops onIceCandidate collecting and makes both
    // gathering checks false; each call returns the whole list collected so far.
    m_described = true;
    candidates = m_candidates;
    return text;
}

void Peer::onIceState(GObject* webrtc, GParamSpec*, gpointer self)
{
    GstWebRTCICEConnectionState state = GST_WEBRTC_ICE_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "ice-connection-state", &state, nullptr);
    // Only failure is reported here; the connected event comes from onConnectionState.
    if (state == GST_WEBRTC_ICE_CONNECTION_STATE_FAILED)
        static_cast<Peer*>(self)->emit(Event::Failed, "ICE failed");
}

void Peer::onConnectionState(GObject* webrtc, GParamSpec*, gpointer self)
{
    auto* peer = static_cast<Peer*>(self);
    GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
    g_object_get(webrtc, "connection-state", &state, nullptr);
    // exchange lets Connected out once per Peer, even if the state returns to connected later.
    if (state == GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED && !peer->m_connected.exchange(true)) {
        // Pictures encoded while the connection was being made were dropped
        // on the way; the receiver can begin only at a key frame.
        if (peer->m_videoEncoder) {
            GstPad* src = gst_element_get_static_pad(peer->m_videoEncoder, "src");
            // The event travels upstream from the encoder's source pad into the encoder, asking
            // for a key frame with all headers at once.
            gst_pad_send_event(src, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
            gst_object_unref(src);
        }
        peer->emit(Event::Connected);
    } else if (state == GST_WEBRTC_PEER_CONNECTION_STATE_FAILED) {
        peer->emit(Event::Failed, "connection failed");
    }
}

void Peer::onBye(GstElement*, guint, guint, gpointer self)
{
    // A BYE for any stream counts as the remote ending the call.
    static_cast<Peer*>(self)->emit(Event::RemoteBye, "RTCP BYE");
}

void Peer::watchTransport()
{
    // Returns at once when already watching or stopped, so the owner can call it repeatedly until
    // a transport exists.
    if (m_stopped || m_dtls)
        return;
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(m_webrtc, "get-transceivers", &transceivers);
    if (!transceivers)
        return;
    // Bundled: every medium shares the first one's transport.
    GObject* transport = nullptr;
    if (transceivers->len > 0) {
        GObject* sender = nullptr;
        // Under bundling, the first transceiver's sender transport is the one every medium uses.
        g_object_get(g_array_index(transceivers, GObject*, 0), "sender", &sender, nullptr);
        if (sender) {
            g_object_get(sender, "transport", &transport, nullptr);
            g_object_unref(sender);
        }
    }
    g_array_unref(transceivers);
    if (!transport)
        return;
    // The reference from g_object_get is kept here and released in stop().
    m_dtls = transport;
    g_signal_connect(m_dtls, "notify::state", G_CALLBACK(&Peer::onDtlsState), this);
    // Checked now as well, since a change made before the handler was connected would otherwise be
    // missed.
    onDtlsState(m_dtls, nullptr, this);
}

void Peer::onDtlsState(GObject* transport, GParamSpec*, gpointer self)
{
    GstWebRTCDTLSTransportState state = GST_WEBRTC_DTLS_TRANSPORT_STATE_NEW;
    g_object_get(transport, "state", &state, nullptr);
    // A closed transport is how a browser's hang-up arrives (its close_notify), so it reads as a
    // remote goodbye rather than a failure.
    if (state == GST_WEBRTC_DTLS_TRANSPORT_STATE_CLOSED)
        static_cast<Peer*>(self)->emit(Event::RemoteBye, "DTLS closed");
    else if (state == GST_WEBRTC_DTLS_TRANSPORT_STATE_FAILED)
        static_cast<Peer*>(self)->emit(Event::Failed, "DTLS failed");
}

void Peer::onPadAdded(GstElement*, GstPad* pad, gpointer self)
{
    // Only source pads carry remote media; each one gets its own receive chain.
    if (GST_PAD_DIRECTION(pad) == GST_PAD_SRC)
        static_cast<Peer*>(self)->addReceiveChain(pad);
}

void Peer::addReceiveChain(GstPad* pad)
{
    // The negotiated caps if there are any, otherwise what the pad can carry; only the first
    // structure is read.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* s = gst_caps_get_structure(caps, 0);
    const std::string media = gst_structure_get_string(s, "media") ? gst_structure_get_string(s, "media") : "";
    const char* nameField = gst_structure_get_string(s, "encoding-name");
    std::string encoding = nameField ? nameField : "";
    // Upper-cased so that a lower-case encoding name still matches.
    std::transform(encoding.begin(), encoding.end(), encoding.begin(), ::toupper);
    gst_caps_unref(caps);

    std::vector<GstElement*> chain;
    // Held through the whole build: the receive flags and m_speakerSink are shared with
    // switchDevices and with another pad arriving on another thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first VP8 or H.264 video and the first Opus audio get decoders; any further or
    // unknown stream goes to a fakesink, so its pad still has somewhere to send.
    if (media == "video" && !m_receivesVideo && (encoding == "VP8" || encoding == "H264")) {
        m_receivesVideo = true;
        const bool h264 = encoding == "H264";
        chain = {make(h264 ? "rtph264depay" : "rtpvp8depay"), h264 ? make("avdec_h264") : readyVp8Decoder(),
                 make("videoconvert"), make("capsfilter"), make("appsink")};
        // I420 is the layout onVideoSample unpacks.
        GstCaps* raw = gst_caps_from_string("video/x-raw,format=I420");
        g_object_set(chain[3], "caps", raw, nullptr);
        gst_caps_unref(raw);
        // Unsynced, keeping at most two pictures and dropping the older ones, so a slow consumer
        // sees the newest.
        g_object_set(chain[4], "sync", FALSE, "emit-signals", TRUE, "max-buffers", 2u, "drop", TRUE, nullptr);
        // Pictures before the first key frame cannot be shown: the sender is
        // asked for one at once rather than at its next regular one.
        GObjectClass* depay = G_OBJECT_GET_CLASS(chain[0]);
        if (g_object_class_find_property(depay, "wait-for-keyframe") && g_object_class_find_property(depay, "request-keyframe"))
            g_object_set(chain[0], "wait-for-keyframe", TRUE, "request-keyframe", TRUE, nullptr);
        g_signal_connect(chain[4], "new-sample", G_CALLBACK(&Peer::onVideoSample), this);
    } else if (media == "audio" && !m_receivesAudio && encoding == "OPUS") {
        m_receivesAudio = true;
        chain = {make("rtpopusdepay"), make("opusdec"), make("audioconvert"), make("audioresample"),
                 make("capsfilter"), make("tee"), make("queue"), make("appsink")};
        // Mono 16-bit samples at 48 kHz, two bytes each, which onAudioSample counts on.
        GstCaps* raw = gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=1");
        g_object_set(chain[4], "caps", raw, nullptr);
        gst_caps_unref(raw);
        g_object_set(chain[7], "sync", FALSE, "emit-signals", TRUE, nullptr);
        g_signal_connect(chain[7], "new-sample", G_CALLBACK(&Peer::onAudioSample), this);
    } else {
        chain = {make("fakesink")};
    }
    for (GstElement* element : chain) {
        // A missing element ends the build with an Error, and the remote pad stays unlinked.
        if (!element) {
            emit(Event::Error, "a " + media + " decoder is missing");
            return;
        }
    }
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        gst_element_link(chain[i], chain[i + 1]);
    // chain.size() > 5 tells the Opus chain, whose tee is chain[5], apart from the single
    // fakesink.
    if (media == "audio" && chain.size() > 5 && m_settings.soundServer) {
        // The speaker: played as it comes, muted with the stream.
        GstElement* queue = make("queue");
        GstElement* volume = make("volume");
        GstElement* sink = make("pulsesink");
        if (queue && volume && sink) {
            if (!m_settings.speaker.empty())
                g_object_set(sink, "device", m_settings.speaker.c_str(), nullptr);
            g_object_set(sink, "sync", FALSE, nullptr);
            gst_element_link_many(chain[5], queue, volume, sink, nullptr);
            // RemoteStream gets the volume element to mute the speaker; m_speakerSink lets
            // switchDevices reopen it.
            m_stream->setSpeakerVolume(volume);
            m_speakerSink = sink;
            for (GstElement* element : {queue, volume, sink})
                gst_element_sync_state_with_parent(element);
        }
    }
    // Elements added to a playing pipeline start only once synced with it, and they must be
    // running before the pad is linked.
    for (GstElement* element : chain)
        gst_element_sync_state_with_parent(element);
    GstPad* sink = gst_element_get_static_pad(chain.front(), "sink");
    if (gst_pad_link(pad, sink) != GST_PAD_LINK_OK)
        emit(Event::Error, "cannot take the remote " + media);
    gst_object_unref(sink);
}

GstFlowReturn Peer::onVideoSample(GstElement* sink, gpointer self)
{
    auto* peer = static_cast<Peer*>(self);
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample)
        return GST_FLOW_OK;
    GstVideoInfo info;
    GstVideoFrame frame;
    if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
        && gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
        const int width = GST_VIDEO_INFO_WIDTH(&info);
        const int height = GST_VIDEO_INFO_HEIGHT(&info);
        // Packed I420 size: a full-size luma plane plus two chroma planes at half width and half
        // height, rounded up. For example, 641x481 gives 308321 + 2 x 321 x 241 = 463043 bytes.
        const size_t bytes = size_t(width) * size_t(height) + 2 * size_t((width + 1) / 2) * size_t((height + 1) / 2);
        // The next connection's decoder gets ready for pictures of this size.
        if (bytes != peer->m_packed.size() && peer->m_settings.readyDecoder)
            peer->m_settings.readyDecoder->noteSize(width, height);
        // m_packed is reused from picture to picture, so the copy allocates only when the size
        // changes.
        peer->m_packed.resize(bytes);
        const uint8_t* planes[3] = {static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                                    static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 1)),
                                    static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 2))};
        const int strides[3] = {GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 1),
                                GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 2)};
        TandroPicture::planesToPacked(planes, strides, width, height, peer->m_packed.data());
        gst_video_frame_unmap(&frame);
        // A stopped peer delivers nothing, even though the picture was already converted.
        if (!peer->m_stopped)
            peer->m_stream->deliverVideo(peer->m_packed.data(), width, height, int(bytes));
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

GstFlowReturn Peer::onAudioSample(GstElement* sink, gpointer self)
{
    auto* peer = static_cast<Peer*>(self);
    GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink));
    if (!sample)
        return GST_FLOW_OK;
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        // Two bytes per mono sample, so 960 bytes make 480 frames.
        const int frames = int(map.size / 2);
        if (frames > 0 && !peer->m_stopped)
            peer->m_stream->deliverAudio(map.data, TandroPicture::kToneRate, 1, frames);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void Peer::pushPicture(const uint8_t* i420, int width, int height, int frameRate)
{
    // Pictures are dropped until the picture chain exists and a local description has been set,
    // and again after stop().
    if (!m_videoSource || m_stopped || !m_picturesWanted)
        return;
    // The source's caps change only when the size or the rate does, not on every picture.
    if (width != m_videoWidth || height != m_videoHeight || frameRate != m_videoRate) {
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width", G_TYPE_INT,
                                            width, "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION,
                                            frameRate, 1, nullptr);
        gst_app_src_set_caps(GST_APP_SRC(m_videoSource), caps);
        gst_caps_unref(caps);
        m_videoWidth = width;
        m_videoHeight = height;
        m_videoRate = frameRate;
    }
    GstBuffer* buffer = TandroPicture::toBuffer(i420, width, height);
    if (!buffer)
        return;
    // The duration is one frame time, with a rate of zero or less counted as 1: a rate of 30 gives
    // 33333333 ns.
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(GST_SECOND, 1, std::max(1, frameRate));
    // The source takes the buffer, so it is not freed here.
    gst_app_src_push_buffer(GST_APP_SRC(m_videoSource), buffer);
}

void Peer::setMicrophoneOn(bool on)
{
    // No-op before the sound chain exists.
    if (m_sendVolume)
        g_object_set(m_sendVolume, "mute", !on, nullptr);
}

void Peer::switchDevices(const std::string& microphone, const std::string& speaker)
{
    // Device names mean nothing without the sound server, and a stopped peer is left alone.
    if (!m_settings.soundServer || m_stopped)
        return;
    const auto reopen = [](GstElement* element, const std::string& device) {
        if (!element)
            return;
        // Taking the element to NULL closes its device, and the new one opens when it rejoins the
        // pipeline's state; an empty name returns to the default device.
        gst_element_set_state(element, GST_STATE_NULL);
        g_object_set(element, "device", device.empty() ? nullptr : device.c_str(), nullptr);
        gst_element_sync_state_with_parent(element);
    };
    // The test tone has no device to switch.
    if (!m_settings.testTone)
        reopen(m_audioSource, microphone);
    // addReceiveChain sets the speaker sink on a streaming thread, hence the lock; the microphone
    // is set only in start().
    std::lock_guard<std::mutex> lock(m_mutex);
    reopen(m_speakerSink, speaker);
}

void Peer::closeDtls()
{
    // A browser ends nothing on a BYE; it learns of the end from DTLS's
    // close_notify, which its transport reads as closed. The DTLS encoder
    // sends it at the end of its own input, which webrtcbin leaves unused
    // without a data channel.
    GstIterator* encoders = gst_bin_iterate_all_by_element_factory_name(GST_BIN(m_pipeline), "dtlsenc");
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(encoders, &item) == GST_ITERATOR_OK) {
        auto* encoder = GST_ELEMENT(g_value_get_object(&item));
        GstPad* input = gst_element_get_static_pad(encoder, "sink");
        if (!input)
            input = gst_element_request_pad_simple(encoder, "sink");
        if (input) {
            gst_pad_send_event(input, gst_event_new_eos());
            gst_object_unref(input);
        }
        // Reset so that the next iteration can fill the value again.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(encoders);
}

void Peer::stop(bool sayGoodbye)
{
    // exchange makes stop run only once, and from here on emit and sample delivery fall silent;
    // without a pipeline (start never called) there is nothing to free.
    if (m_stopped.exchange(true) || !m_pipeline)
        return;
    // A goodbye is sent only for a connected peer and only when asked for; the destructor passes
    // false.
    if (sayGoodbye && m_connected && m_rtpbin) {
        // The end of its sent stream makes an RTP session send its BYE. Told
        // straight at each session: on the way there the end waits behind
        // the streams' own threads, longer than the goodbye may take.
        for (guint id = 0;; ++id) {
            GstElement* session = nullptr;
            // Sessions are numbered from 0, and the first id without a session ends the walk.
            g_signal_emit_by_name(m_rtpbin, "get-session", id, &session);
            if (!session)
                break;
            if (GstPad* sink = gst_element_get_static_pad(session, "send_rtp_sink")) {
                gst_pad_send_event(sink, gst_event_new_eos());
                gst_object_unref(sink);
            }
            gst_object_unref(session);
        }
        closeDtls();
        // Blocks the caller for 300 ms so that the BYE and close_notify can leave before the
        // pipeline is torn down.
        std::this_thread::sleep_for(std::chrono::milliseconds(kGoodbyeMs));
    }
    if (m_dtls) {
        // Handlers are removed before the pipeline stops, so no signal reaches a Peer that is
        // being destroyed.
        g_signal_handlers_disconnect_by_data(m_dtls, this);
        g_object_unref(m_dtls);
        m_dtls = nullptr;
    }
    if (m_rtpbin) {
        g_signal_handlers_disconnect_by_data(m_rtpbin, this);
        gst_object_unref(m_rtpbin);
        m_rtpbin = nullptr;
    }
    g_signal_handlers_disconnect_by_data(m_webrtc, this);
    // A ready encoder and decoder joined while playing; they stop with the rest.
    if (m_lockedEncoder)
        gst_element_set_locked_state(m_lockedEncoder, FALSE);
    if (m_lockedDecoder)
        gst_element_set_locked_state(m_lockedDecoder, FALSE);
    // The pipeline, with every element in it, is released last.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}
