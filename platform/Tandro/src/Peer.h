#pragma once
// One WebRTC connection to a remote peer: a GStreamer pipeline around
// webrtcbin with the send chains (pictures the instance pushes, the
// microphone as Opus) and, once media arrives, the receive chains that hand
// decoded pictures and sound to the peer's stream and play the sound.
// GStreamer calls it on its own threads; it tells its instance what happened
// through the notify function and never takes the instance's lock.

#include "SignalText.h"
#include "Streams.h"

class ReadyDecoder;
class ReadyEncoder;

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct PeerSettings {
    std::string id;
    int mediaType = 0;
    bool offerer = false;
    // Where sound comes from and goes: a sound server's devices ("" for its
    // default), or, without a server, silence sent and nothing played.
    bool soundServer = false;
    std::string microphone;
    std::string speaker;
    bool testTone = false;
    bool microphoneOn = true;
    // "stun://host:port", or empty for none.
    std::string stunServer;
    // The instance's encoder set up ahead, taken when pictures go out as VP8.
    ReadyEncoder* readyEncoder = nullptr;
    // The instance's decoder set up ahead, taken when pictures come in as VP8.
    ReadyDecoder* readyDecoder = nullptr;
};

class Peer {
public:
    enum class Event { Described, Connected, Failed, RemoteBye, Error };
    using Notify = std::function<void(Event, const std::string&)>;

    Peer(PeerSettings settings, std::shared_ptr<RemoteStream> stream, Notify notify);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Builds the pipeline for the codecs an offer asks for (null when this
    // side offers) and starts it; false with the reason when it cannot.
    bool start(const SignalText::Codecs* offered, std::string& error);
    // Negotiation; the results come as events (Described, or Error).
    void createOffer();
    void answerOffer(const std::string& sdp);
    void setRemoteAnswer(const std::string& sdp);
    void addCandidate(const std::string& line);

    // The local description and the candidates gathered for it.
    std::string localDescription(std::list<std::string>& candidates);
    // Whether gathering ended a moment ago (candidates found just before its
    // end may still be on their way), or has gone on for long enough to
    // describe with what there is.
    bool gatheringSettled(int64_t nowMs) const;
    bool gatheringOverdue(int64_t nowMs) const;

    bool sendsVideo() const { return m_videoSource != nullptr; }
    // A packed I420 picture to send.
    void pushPicture(const uint8_t* i420, int width, int height, int frameRate);
    void setMicrophoneOn(bool on);
    void switchDevices(const std::string& microphone, const std::string& speaker);

    // Watches the connection's DTLS transport once the connection is up:
    // the peer closing it ends the connection. Not from a streaming thread.
    void watchTransport();
    const std::string& id() const { return m_settings.id; }
    const std::shared_ptr<RemoteStream>& stream() const { return m_stream; }

    // Ends the pipeline and joins its threads; a goodbye (RTCP BYE and DTLS's
    // close_notify) goes out first when asked. Not from one of its own
    // streaming threads.
    void stop(bool sayGoodbye);

    static int64_t nowMs();

private:
    GstElement* make(const char* factory);
    void setUpIce();
    bool linkToWebrtc(GstElement* last);
    bool buildAudioSend(int payload);
    bool buildVideoSend(bool h264, int payload);
    GstElement* readyVp8();
    GstElement* readyVp8Decoder();
    GstElement* makeMicrophone();
    void addReceiveChain(GstPad* pad);
    void emit(Event event, const std::string& text = std::string());
    // Tells the peer that the connection's DTLS ends (close_notify).
    void closeDtls();

    static void onOfferCreated(GstPromise* promise, gpointer self);
    static void onRemoteOfferSet(GstPromise* promise, gpointer self);
    static void onAnswerCreated(GstPromise* promise, gpointer self);
    static void onRemoteAnswerSet(GstPromise* promise, gpointer self);
    static void onIceCandidate(GstElement* webrtc, guint mline, gchar* candidate, gpointer self);
    static void onGatheringState(GObject* webrtc, GParamSpec*, gpointer self);
    static void onIceState(GObject* webrtc, GParamSpec*, gpointer self);
    static void onConnectionState(GObject* webrtc, GParamSpec*, gpointer self);
    static void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer self);
    static void onBye(GstElement* rtpbin, guint session, guint ssrc, gpointer self);
    static void onDtlsState(GObject* transport, GParamSpec*, gpointer self);
    static GstFlowReturn onVideoSample(GstElement* sink, gpointer self);
    static GstFlowReturn onAudioSample(GstElement* sink, gpointer self);
    // Sets the description made by create-offer or create-answer.
    void setLocal(GstPromise* promise, const char* field);
    bool promiseFailed(GstPromise* promise, const char* what);

    const PeerSettings m_settings;
    const std::shared_ptr<RemoteStream> m_stream;
    const Notify m_notify;

    GstElement* m_pipeline = nullptr;
    GstElement* m_webrtc = nullptr;
    GstElement* m_rtpbin = nullptr;
    GstElement* m_videoSource = nullptr;
    GstElement* m_audioSource = nullptr;
    GstElement* m_sendVolume = nullptr;
    GstElement* m_speakerSink = nullptr;
    GObject* m_dtls = nullptr;
    GstElement* m_videoEncoder = nullptr;
    GstElement* m_lockedEncoder = nullptr;
    GstElement* m_lockedDecoder = nullptr;

    std::mutex m_mutex;
    std::list<std::string> m_candidates;
    bool m_described = false;
    int64_t m_localSetMs = 0;
    int64_t m_gatheredMs = 0;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    int m_videoRate = 0;
    // Receive side: one chain per kind; the packed picture handed on.
    bool m_receivesVideo = false;
    bool m_receivesAudio = false;
    std::vector<uint8_t> m_packed;

    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_connected{false};
    // Pictures wait for our description: once the encoder has fixed its
    // stream, its H.264 level no longer matches the one a browser offers, and
    // the answer would take the picture for receive only.
    std::atomic<bool> m_picturesWanted{false};
};
