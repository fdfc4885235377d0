#pragma once
// One media-chat instance: its peers (one WebRTC connection each), the media
// thread that sends pictures and keeps the peers' states, and the report
// thread.

#include "ITandro.h"
#include "NameResolver.h"
#include "Peer.h"
#include "ReadyDecoder.h"
#include "ReadyEncoder.h"
#include "Reports.h"
#include "Streams.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class Core : public std::enable_shared_from_this<Core> {
public:
    explicit Core(Tandro::ITandroObserver* observer);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Starts the media thread, and prepares the media stack on a thread of
    // its own.
    bool start();
    // Hangs every peer up without a report and joins every thread (or, called
    // on the report thread, lets it end once the current report returns).
    void shutdown();

    // The operations of Tandro::ITandro.
    void init(const Tandro::ITandro::_InitParam& param);
    bool changeAudioDevice(const char* microphone, const char* speaker);
    void setMode(int mode);
    std::shared_ptr<Tandro::IMediaStream> getLocalStream();
    void call(const Tandro::_PeerConnectionInfo& peer, Tandro::LocalDescriptionCallback callback);
    void answer(const Tandro::_PeerConnectionInfo& peer, std::shared_ptr<Tandro::_SdpAndCandidates> offer,
                Tandro::LocalDescriptionCallback callback);
    void hangup(const char* peerId);
    void addRemoteCandidate(const char* peerId, const char* candidate);
    void setRemoteAnswer(const char* peerId, const char* sdp, const char* event);
    bool isPeerConnected(const char* peerId);
    void setMicrophoneOn(bool on);

    // Test control.
    void failNext(bool call, int error);
    bool setTestPictureSize(int width, int height);
    void setTestTone(bool on);

private:
    using Callback = Tandro::LocalDescriptionCallback;
    struct Entry {
        uint64_t serial = 0;
        std::shared_ptr<Peer> peer;
        Callback callback; // until the description is out
        bool offerer = false;
        bool remoteDescription = false;
        bool reported = false; // the stream was reported added
        bool connected = false;
    };
    struct Event {
        uint64_t serial;
        Peer::Event kind;
        std::string text;
    };
    enum class End { Hangup, Remote, Failed, Silent };

    // m_mutex held by the helpers below.
    // Makes and starts a peer of that id in place of any old one; null (and
    // the failure reported to the callback) when it cannot start.
    std::shared_ptr<Entry> startPeer(const Tandro::_PeerConnectionInfo& info, const SignalText::Codecs* offered,
                                     Callback& callback);
    std::shared_ptr<Entry> find(const std::string& id);
    void endPeer(const std::shared_ptr<Entry>& entry, End how);
    void handle(const Event& event);
    // Hands a checked candidate line to the entry's peer, its host name first
    // resolved (Core_Candidates.cpp).
    void addCandidate(const std::shared_ptr<Entry>& entry, const std::string& normalized);
    void describe(const std::shared_ptr<Entry>& entry);
    void log(const std::string& text);
    void postDescription(Callback callback, std::shared_ptr<Tandro::_SdpAndCandidates> description, int error);

    // Media thread.
    void run();
    void sendPictures();
    void checkPeers();
    // A peer's notification, from GStreamer's threads.
    void notify(uint64_t serial, Peer::Event kind, const std::string& text);

    Tandro::ITandroObserver* const m_observer;
    Reports m_reports;

    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Entry>> m_peers;
    uint64_t m_nextSerial = 1;
    std::shared_ptr<Tandro::VideoFrameGeneratorInterface> m_generator;
    std::shared_ptr<LocalStream> m_local;
    int m_mode = 0;
    int m_pictureWidth = 640;
    int m_pictureHeight = 480;
    int m_failCall = 0;
    int m_failAnswer = 0;
    std::string m_microphone;
    std::string m_speaker;
    bool m_microphoneOn = true;
    bool m_testTone = false;
    bool m_soundServer = false;
    std::string m_stunServer;
    ReadyEncoder m_readyEncoder;
    ReadyDecoder m_readyDecoder;

    // Declared after the peers, so it ends before them: its answers reach them.
    NameResolver m_resolver;

    // Events and peers to end, handed to the media thread.
    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<Event> m_events;
    std::vector<std::shared_ptr<Peer>> m_ending;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    std::thread m_preparation;
    // Media thread only.
    uint32_t m_frameNumber = 0;
    std::vector<uint8_t> m_nv12;
    std::vector<uint8_t> m_i420;
};
