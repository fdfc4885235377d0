#include "Core.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kMalformedOffer = 1;
constexpr int kNoSocket = 2;

std::string text(const char* value)
{
    return value ? value : "";
}

sockaddr_in loopback(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

Core::Core(Tandro::ITandroObserver* observer)
    : m_observer(observer)
{
}

Core::~Core()
{
    if (m_wakeRead >= 0)
        ::close(m_wakeRead);
    if (m_wakeWrite >= 0)
        ::close(m_wakeWrite);
}

bool Core::start()
{
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
    m_thread = std::thread([self = shared_from_this()] { self->run(); });
    return true;
}

void Core::shutdown()
{
    if (m_stopping.exchange(true))
        return;
    wake();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto peers = m_peers;
        for (const auto& entry : peers)
            endPeer(entry.second, End::Silent);
        m_peers.clear();
    }
    m_reports.stop();
}

void Core::wake()
{
    const char byte = 1;
    if (m_wakeWrite >= 0)
        (void)!::write(m_wakeWrite, &byte, 1);
}

void Core::init(const Tandro::ITandro::_InitParam& param)
{
    record("init", {param.frameGenerator ? "generator" : "none"});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_generator = param.frameGenerator;
    if (!m_local)
        m_local = std::make_shared<LocalStream>(weak_from_this());
}

bool Core::changeAudioDevice(const char* microphone, const char* speaker)
{
    record("changeAudioDevice", {text(microphone), text(speaker)});
    return microphone && speaker;
}

void Core::setMode(int mode)
{
    record("setMode", {std::to_string(mode)});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
}

std::shared_ptr<Tandro::IMediaStream> Core::getLocalStream()
{
    record("getLocalStream", {});
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_local;
}

void Core::call(const Tandro::_PeerConnectionInfo& info, Callback callback)
{
    record("call", {info.peerId, std::to_string(info.mediaType)});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failCall) {
        postDescription(std::move(callback), nullptr, std::exchange(m_failCall, 0));
        return;
    }
    if (startPeer(info, std::string(), callback))
        wake();
}

void Core::answer(const Tandro::_PeerConnectionInfo& info, std::shared_ptr<Tandro::_SdpAndCandidates> offer,
                  Callback callback)
{
    record("answer", {info.peerId, std::to_string(info.mediaType), offer ? offer->sdp : "", offer ? offer->type : ""});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failAnswer) {
        postDescription(std::move(callback), nullptr, std::exchange(m_failAnswer, 0));
        return;
    }
    std::string remoteToken;
    if (!offer || !TandroWire::parseDescription(offer->sdp, remoteToken)) {
        log("answer to " + info.peerId + ": malformed offer \"" + (offer ? offer->sdp : "") + "\"");
        postDescription(std::move(callback), nullptr, kMalformedOffer);
        return;
    }
    const auto peer = startPeer(info, remoteToken, callback);
    if (!peer)
        return;
    for (const std::string& candidate : offer->candidates) {
        uint16_t port = 0;
        if (TandroWire::parseCandidate(candidate, port) == TandroWire::CandidateCheck::Ok)
            peer->remoteCandidates.push_back(port);
        else
            log("answer to " + info.peerId + ": candidate dropped \"" + candidate + "\"");
    }
    if (!peer->remoteCandidates.empty())
        connectNext(*peer);
    wake();
}

void Core::hangup(const char* peerId)
{
    record("hangup", {text(peerId)});
    std::lock_guard<std::mutex> lock(m_mutex);
    if (auto peer = find(text(peerId)))
        endPeer(peer, End::Hangup);
}

void Core::addRemoteCandidate(const char* peerId, const char* candidate)
{
    const std::string id = text(peerId);
    const std::string line = text(candidate);
    record("addRemoteCandidate", {id, line});
    std::lock_guard<std::mutex> lock(m_mutex);
    auto peer = find(id);
    if (!peer || peer->remoteToken.empty()) {
        log("candidate for " + id + " before its remote description dropped");
        return;
    }
    uint16_t port = 0;
    switch (TandroWire::parseCandidate(line, port)) {
    case TandroWire::CandidateCheck::Malformed:
        log("malformed candidate for " + id + " dropped: \"" + line + "\"");
        return;
    case TandroWire::CandidateCheck::NotLoopback:
        log("candidate for " + id + " not on loopback dropped: \"" + line + "\"");
        return;
    case TandroWire::CandidateCheck::Ok:
        break;
    }
    peer->remoteCandidates.push_back(port);
    // Only the answering side connects; the offering side waits for it.
    if (!peer->offerer && !peer->conn) {
        connectNext(*peer);
        if (!peer->conn) {
            endPeer(peer, End::Failed);
            return;
        }
    }
    wake();
}

void Core::setRemoteAnswer(const char* peerId, const char* sdp, const char* event)
{
    const std::string id = text(peerId);
    record("setRemoteAnswer", {id, text(sdp), text(event)});
    std::lock_guard<std::mutex> lock(m_mutex);
    auto peer = find(id);
    if (!peer || !peer->offerer || !peer->remoteToken.empty()) {
        log("answer from " + id + " without an offer of ours dropped");
        return;
    }
    std::string token;
    if (!TandroWire::parseDescription(text(sdp), token)) {
        log("malformed answer from " + id + " dropped: \"" + text(sdp) + "\"");
        return;
    }
    peer->remoteToken = token;
    acceptPending(peer);
    wake();
}

bool Core::isPeerConnected(const char* peerId)
{
    record("isPeerConnected", {text(peerId)});
    std::lock_guard<std::mutex> lock(m_mutex);
    auto peer = find(text(peerId));
    return peer && peer->conn && peer->conn->state == Connection::State::Open;
}

std::shared_ptr<Core::Peer> Core::startPeer(const Tandro::_PeerConnectionInfo& info, const std::string& remoteToken,
                                            Callback& callback)
{
    if (auto old = find(info.peerId))
        endPeer(old, End::Hangup);
    auto peer = std::make_shared<Peer>();
    peer->id = info.peerId;
    peer->mediaType = info.mediaType;
    peer->offerer = remoteToken.empty();
    peer->localToken = TandroWire::newToken();
    peer->remoteToken = remoteToken;
    if (!listen(*peer)) {
        postDescription(std::move(callback), nullptr, kNoSocket);
        return nullptr;
    }
    m_peers[peer->id] = peer;
    auto description = std::make_shared<Tandro::_SdpAndCandidates>();
    description->sdp = TandroWire::descriptionText(peer->localToken);
    description->type = peer->offerer ? "offer" : "answer";
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(peer->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    description->candidates.push_back(TandroWire::candidateText(ntohs(address.sin_port)));
    postDescription(std::move(callback), description, 0);
    return peer;
}

std::shared_ptr<Core::Peer> Core::find(const std::string& id)
{
    auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : it->second;
}

bool Core::listen(Peer& peer)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = loopback(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        log(std::string("cannot listen on loopback: ") + std::strerror(errno));
        ::close(fd);
        return false;
    }
    peer.listenFd = fd;
    return true;
}

void Core::connectNext(Peer& peer)
{
    while (!peer.conn && peer.nextCandidate < peer.remoteCandidates.size()) {
        const uint16_t port = peer.remoteCandidates[peer.nextCandidate++];
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        sockaddr_in address = loopback(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
            log("connect to 127.0.0.1:" + std::to_string(port) + " for " + peer.id + " failed: " + std::strerror(errno));
            ::close(fd);
            continue;
        }
        auto conn = std::make_unique<Connection>();
        conn->fd = fd;
        conn->state = Connection::State::Connecting;
        peer.conn = std::move(conn);
    }
}

void Core::closeConnection(std::unique_ptr<Connection>& conn, bool sayBye)
{
    if (!conn)
        return;
    // A bye cut into a half-sent frame would only garble it; closing says enough then.
    if (sayBye && conn->state == Connection::State::Open && (conn->out.empty() || conn->out.front().offset == 0)) {
        const std::vector<uint8_t> bye = TandroWire::emptyFrame(TandroWire::Bye);
        (void)!::send(conn->fd, bye.data(), bye.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    ::close(conn->fd);
    conn.reset();
}

void Core::endPeer(const std::shared_ptr<Peer>& peer, End how)
{
    auto it = m_peers.find(peer->id);
    if (it != m_peers.end() && it->second == peer)
        m_peers.erase(it);
    closeConnection(peer->conn, how == End::Hangup || how == End::Silent);
    stopWaiting(*peer);
    if (how == End::Silent || !m_observer)
        return;
    Tandro::ITandroObserver* observer = m_observer;
    if (peer->stream) {
        std::shared_ptr<Tandro::IMediaStream> stream = peer->stream;
        m_reports.post([observer, stream] { observer->onStreamRemoved(stream); });
    }
    if (how == End::Remote || how == End::Failed) {
        const std::string id = peer->id;
        m_reports.post([observer, id] { observer->onPeerClosed(id.c_str()); });
    }
}

void Core::stopWaiting(Peer& peer)
{
    for (auto& pending : peer.pending)
        closeConnection(pending, false);
    peer.pending.clear();
    if (peer.listenFd >= 0) {
        ::close(peer.listenFd);
        peer.listenFd = -1;
    }
}

bool Core::tokensMatch(const Peer& peer, const std::string& offer, const std::string& answer) const
{
    if (peer.offerer)
        return offer == peer.localToken && answer == peer.remoteToken;
    return offer == peer.remoteToken && answer == peer.localToken;
}

void Core::acceptPending(const std::shared_ptr<Peer>& shared)
{
    Peer& peer = *shared;
    if (peer.remoteToken.empty())
        return;
    for (auto it = peer.pending.begin(); it != peer.pending.end();) {
        Connection& conn = **it;
        if (!conn.helloReceived) {
            ++it;
            continue;
        }
        const bool opened = peer.conn && peer.conn->state == Connection::State::Open;
        if (opened || !tokensMatch(peer, conn.helloOffer, conn.helloAnswer)) {
            if (!opened)
                log("connection for " + peer.id + " with wrong tokens closed");
            closeConnection(*it, false);
            it = peer.pending.erase(it);
            continue;
        }
        // An outgoing attempt still under way gives way to the accepted one.
        closeConnection(peer.conn, false);
        peer.conn = std::move(*it);
        peer.pending.erase(it);
        queue(*peer.conn, std::make_shared<const std::vector<uint8_t>>(TandroWire::emptyFrame(TandroWire::Welcome)),
              false);
        open(shared);
        return;
    }
}

void Core::open(const std::shared_ptr<Peer>& peer)
{
    peer->conn->state = Connection::State::Open;
    stopWaiting(*peer);
    peer->stream = std::make_shared<RemoteStream>(weak_from_this(), peer->id);
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_received[peer->id] = TandroControl::Received();
    }
    if (m_observer) {
        Tandro::ITandroObserver* observer = m_observer;
        std::shared_ptr<Tandro::IMediaStream> stream = peer->stream;
        m_reports.post([observer, stream] { observer->onStreamAdded(stream); });
    }
}

void Core::queue(Connection& conn, std::shared_ptr<const std::vector<uint8_t>> bytes, bool video)
{
    conn.out.push_back({std::move(bytes), 0, video});
    if (video)
        ++conn.queuedVideo;
}

bool Core::flush(Connection& conn)
{
    while (!conn.out.empty()) {
        Chunk& chunk = conn.out.front();
        const ssize_t sent = ::send(conn.fd, chunk.bytes->data() + chunk.offset, chunk.bytes->size() - chunk.offset,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        chunk.offset += size_t(sent);
        if (chunk.offset == chunk.bytes->size()) {
            if (chunk.video)
                --conn.queuedVideo;
            conn.out.pop_front();
        }
    }
    return true;
}

void Core::log(const std::string& line)
{
    if (!m_observer)
        return;
    Tandro::ITandroObserver* observer = m_observer;
    m_reports.post([observer, line] { observer->onLog(line.c_str()); });
}

void Core::postDescription(Callback callback, std::shared_ptr<Tandro::_SdpAndCandidates> description, int error)
{
    if (!callback)
        return;
    if (!description)
        description = std::make_shared<Tandro::_SdpAndCandidates>();
    m_reports.post([callback = std::move(callback), description, error] { callback(description, error); });
}

void Core::record(const std::string& name, std::vector<std::string> args)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_calls.push_back({name, std::move(args)});
}

std::vector<TandroControl::Call> Core::calls()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_calls;
}

void Core::clearCalls()
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_calls.clear();
}

void Core::failNext(bool call, int error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    (call ? m_failCall : m_failAnswer) = error;
}

TandroControl::Received Core::received(const std::string& peerId)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    auto it = m_received.find(peerId);
    return it == m_received.end() ? TandroControl::Received() : it->second;
}

bool Core::setTestPictureSize(int width, int height)
{
    if (width < 1 || height < 1 || width > TandroWire::kMaxSide || height > TandroWire::kMaxSide)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictureWidth = width;
    m_pictureHeight = height;
    return true;
}

void Core::noteRenderers(const std::string& peerId, std::optional<bool> video, std::optional<bool> audio)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    TandroControl::Received& r = m_received[peerId];
    if (video)
        r.hasVideoRender = *video;
    if (audio)
        r.hasAudioRender = *audio;
}

void Core::noteVideo(const std::string& peerId, int width, int height, int byteSize)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    TandroControl::Received& r = m_received[peerId];
    ++r.videoFrames;
    r.lastWidth = width;
    r.lastHeight = height;
    r.lastByteSize = byteSize;
}

void Core::noteAudio(const std::string& peerId)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    ++m_received[peerId].audioBlocks;
}
