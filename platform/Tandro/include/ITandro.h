#pragma once
// The media-chat library: peer-to-peer media connections whose signalling
// (descriptions and candidates, as short texts) the program carries over the
// room's realtime channel.
//
// Conventions:
// - Texts are UTF-8 and valid only during the call.
// - Every operation may be called from any thread, also inside a callback.
// - Reports (observer calls and description callbacks) come on the library's
//   own threads, never inside the call that caused them. The frame generator
//   is called on the library's media thread, renderers on its decoding
//   threads.
// - Releasing the last reference to an instance hangs every peer up without
//   a report and joins the library's threads; no callback follows.
// - Each call and answer is one connection, and its description callback
//   runs once (with an error when the connection ends before it is
//   described), before any other report about that connection. All reports
//   about a peer's connection come before the description callback of the
//   peer's next connection; none follow once it is replaced.
// - A connection ends when the peer hangs up (its RTCP goodbye, or its
//   closing of DTLS), when ICE or DTLS fails, or when the peer stops
//   answering ICE keep-alives; a pause in its media does not end it.
//
// Texts: a description is a WebRTC session description (SDP, "offer" or
// "answer"); a candidate is one ICE candidate line ("candidate:..."), as any
// WebRTC peer reads and writes them. All media of a connection share one
// transport (bundled), so a candidate needs no media line of its own. Pictures
// go as VP8 (H.264 when the peer offers only that), sound as Opus.
// A description or candidate that does not read as one is refused with a log
// line; it touches no other peer.

#include "TandroExport.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace Tandro {

struct _PeerConnectionInfo {
    std::string peerId;
    // 1: sound and video; any other value: sound only.
    int mediaType = 0;
};

struct _SdpAndCandidates {
    std::string sdp;
    // "offer" for an offer; the library's own type ("answer") otherwise.
    std::string type;
    std::list<std::string> candidates;
};

// The local description and its candidates, or a non-zero error code.
using LocalDescriptionCallback = std::function<void(std::shared_ptr<_SdpAndCandidates>, int)>;

// Receives a remote peer's pictures: packed I420 of exactly
// width * height + 2 * ((width+1)/2) * ((height+1)/2) bytes. The last value
// is reserved (0).
class TANDRO_API VideoRenderInterface {
public:
    virtual ~VideoRenderInterface() = default;
    virtual void render(const uint8_t* buffer, int width, int height, int byteSize, int reserved) = 0;
};

// Receives a remote peer's sound: interleaved 16-bit samples (48 kHz, mono).
class TANDRO_API AudioRenderInterface {
public:
    virtual ~AudioRenderInterface() = default;
    virtual void onAudioData(const void* data, int bitsPerSample, int sampleRate, int channels, int frames) = 0;
};

// Hands the library the pictures it sends: NV12 frames of width x height,
// frameSize() = width * height * 3 / 2 bytes.
class TANDRO_API VideoFrameGeneratorInterface {
public:
    // Copies the latest frame when it fits; the bytes copied, or 0.
    virtual int copyFrame(uint8_t* destination, int capacity) = 0;
    virtual int frameSize() = 0;
    virtual int height() = 0;
    virtual int width() = 0;
    // Pictures per second the library sends.
    virtual int frameRate() = 0;
    virtual int reservedValue() = 0;
    virtual ~VideoFrameGeneratorInterface() = default;
};

// The local stream (microphone) or a remote peer's stream.
class TANDRO_API IMediaStream {
public:
    virtual ~IMediaStream() = default;
    // "local", or the remote peer's id.
    virtual const char* id() const = 0;
    // Local: whether the microphone's sound is sent. Remote: whether its
    // sound reaches the audio renderer.
    virtual void setEnabled(bool enabled) = 0;
    virtual void reserved2() = 0;
    virtual void reserved3() = 0;
    virtual void reserved4() = 0;
    virtual void setVideoRender(std::shared_ptr<VideoRenderInterface> renderer) = 0;
    virtual void setAudioRender(std::shared_ptr<AudioRenderInterface> renderer) = 0;
};

class TANDRO_API ITandroObserver {
public:
    // A connection completed its handshake; the stream's id is the peer's.
    virtual void onStreamAdded(std::shared_ptr<IMediaStream> stream) = 0;
    // A connection that had a stream ended, for whatever reason.
    virtual void onStreamRemoved(std::shared_ptr<IMediaStream> stream) = 0;
    // The remote side ended the connection, or it failed.
    virtual void onPeerClosed(const char* peerId) = 0;
    virtual void onLog(const char* text) = 0;

protected:
    ~ITandroObserver() = default;
};

class TANDRO_API ITandro {
public:
    struct _InitParam {
        std::shared_ptr<VideoFrameGeneratorInterface> frameGenerator;
        // "stun://host:port" for connections made from then on, or empty for
        // none; one that does not read as such is refused with a log line.
        std::string stunServer;
    };

    // Null when the library cannot start.
    static std::shared_ptr<ITandro> create(ITandroObserver* observer);

    virtual void init(const _InitParam& param) = 0;
    virtual void reserved1() = 0;
    virtual bool changeAudioDevice(const char* microphone, const char* speaker) = 0;
    virtual void setMode(int mode) = 0;
    // Empty before init.
    virtual std::shared_ptr<IMediaStream> getLocalStream() = 0;
    // Offers a connection; the callback gets the offer and its candidates.
    virtual void call(const _PeerConnectionInfo& peer, LocalDescriptionCallback callback) = 0;
    // Answers an offer; a malformed offer fails the callback.
    virtual void answer(const _PeerConnectionInfo& peer, std::shared_ptr<_SdpAndCandidates> offer,
                        LocalDescriptionCallback callback) = 0;
    // Ends the connection; its stream is reported removed, the peer is not
    // reported closed.
    virtual void hangup(const char* peerId) = 0;
    // Dropped (with a log line) before the peer's remote description.
    virtual void addRemoteCandidate(const char* peerId, const char* candidate) = 0;
    virtual void setRemoteAnswer(const char* peerId, const char* sdp, const char* event) = 0;
    virtual bool isPeerConnected(const char* peerId) = 0;

    virtual ~ITandro() = default;
};

} // namespace Tandro
