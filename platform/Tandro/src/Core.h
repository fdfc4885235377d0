#pragma once
// One media-chat instance: its peers, their loopback connections and the
// media thread that moves pictures and sound. Split over Core*.cpp.

#include "ITandro.h"
#include "Reports.h"
#include "Streams.h"
#include "TandroControl.h"
#include "Wire.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class Core : public std::enable_shared_from_this<Core> {
public:
    explicit Core(Tandro::ITandroObserver* observer);
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // Starts the media thread; false when its wake-up pipe cannot be made.
    bool start();
    // Hangs every peer up without a report and joins the threads (or, called
    // on one of them, lets it end once the current call returns).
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

    // Test control and the streams' bookkeeping.
    void record(const std::string& name, std::vector<std::string> args);
    std::vector<TandroControl::Call> calls();
    void clearCalls();
    void failNext(bool call, int error);
    TandroControl::Received received(const std::string& peerId);
    bool setTestPictureSize(int width, int height);
    void noteRenderers(const std::string& peerId, std::optional<bool> video, std::optional<bool> audio);
    void noteVideo(const std::string& peerId, int width, int height, int byteSize);
    void noteAudio(const std::string& peerId);

private:
    struct Chunk {
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        size_t offset = 0;
        bool video = false;
    };
    struct Connection {
        enum class State { Connecting, AwaitHello, AwaitWelcome, Open };
        int fd = -1;
        State state = State::AwaitHello;
        TandroWire::FrameReader reader;
        std::deque<Chunk> out;
        int queuedVideo = 0;
        // Tokens of a hello that waits for the remote description.
        std::string helloOffer;
        std::string helloAnswer;
        bool helloReceived = false;
    };
    struct Peer {
        std::string id;
        int mediaType = 0;
        bool offerer = false;
        std::string localToken;
        std::string remoteToken; // empty until the remote description
        int listenFd = -1;
        std::vector<uint16_t> remoteCandidates;
        size_t nextCandidate = 0;
        std::vector<std::unique_ptr<Connection>> pending; // accepted, not yet accepted by token
        std::unique_ptr<Connection> conn;                  // connecting, or the open connection
        std::shared_ptr<RemoteStream> stream;
    };
    enum class End { Hangup, Remote, Failed, Silent };
    struct Delivery {
        std::shared_ptr<RemoteStream> stream;
        TandroWire::Frame frame;
    };

    using Callback = Tandro::LocalDescriptionCallback;

    // m_mutex held by every helper below that touches peers.
    // Replaces any peer of that id with a new one listening on loopback and
    // reports its description; an empty remote token makes it the offerer.
    // Null (and the failure reported) when it cannot listen.
    std::shared_ptr<Peer> startPeer(const Tandro::_PeerConnectionInfo& info, const std::string& remoteToken,
                                    Callback& callback);
    std::shared_ptr<Peer> find(const std::string& id);
    bool listen(Peer& peer);
    void connectNext(Peer& peer);
    void endPeer(const std::shared_ptr<Peer>& peer, End how);
    void closeConnection(std::unique_ptr<Connection>& conn, bool sayBye);
    // Closes the connections not yet accepted by token and stops listening.
    void stopWaiting(Peer& peer);
    void acceptPending(const std::shared_ptr<Peer>& peer);
    bool tokensMatch(const Peer& peer, const std::string& offer, const std::string& answer) const;
    void open(const std::shared_ptr<Peer>& peer);
    void queue(Connection& conn, std::shared_ptr<const std::vector<uint8_t>> bytes, bool video);
    bool flush(Connection& conn);
    void log(const std::string& text);
    void postDescription(Callback callback, std::shared_ptr<Tandro::_SdpAndCandidates> description, int error);

    // Media thread.
    void run();
    void wake();
    // Reads what the peer's connections have; false when the peer ended.
    bool readPeer(const std::shared_ptr<Peer>& peer, std::vector<Delivery>& deliveries);
    // Handles one connection's frames; false when the connection broke.
    bool readConnection(const std::shared_ptr<Peer>& peer, Connection& conn, bool isMain,
                        std::vector<Delivery>& deliveries);
    void pollConnecting(const std::shared_ptr<Peer>& peer);
    void acceptOn(Peer& peer);
    std::shared_ptr<const std::vector<uint8_t>> nextPicture();
    int videoInterval();

    Tandro::ITandroObserver* const m_observer;
    Reports m_reports;

    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Peer>> m_peers;
    std::shared_ptr<Tandro::VideoFrameGeneratorInterface> m_generator;
    std::shared_ptr<LocalStream> m_local;
    int m_mode = 0;
    int m_pictureWidth = 640;
    int m_pictureHeight = 480;
    int m_failCall = 0;
    int m_failAnswer = 0;

    std::mutex m_recordMutex;
    std::vector<TandroControl::Call> m_calls;
    std::map<std::string, TandroControl::Received> m_received;

    std::atomic<bool> m_stopping{false};
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_thread;
    // Media thread only.
    uint32_t m_frameNumber = 0;
    uint64_t m_toneIndex = 0;
    std::vector<uint8_t> m_nv12;
};
