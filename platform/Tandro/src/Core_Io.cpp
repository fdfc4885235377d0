// The media thread: accepts and connects, reads frames and hands them to the
// renderers, and sends pictures and sound to the open connections.

#include "Core.h"
#include "Picture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// An audio block is queued every 10 ms while a connection is open and the local stream is enabled.
constexpr auto kAudioPeriod = std::chrono::milliseconds(10);
// Pictures per second when no generator is set.
constexpr int kTestPictureRate = 15;
// Pictures waiting for a slow peer; newer ones are skipped meanwhile.
constexpr int kMaxQueuedVideo = 2;
// A connection with this many chunks queued gets no further audio blocks until it drains.
constexpr size_t kMaxQueuedChunks = 200;
constexpr size_t kReadBlock = 64 * 1024;
// Bytes read from one connection per round, so that one busy peer does not
// hold up the others.
constexpr size_t kReadPerRound = 4 * 1024 * 1024;

} // namespace

void Core::run()
{
    auto audioDue = Clock::now();
    auto videoDue = Clock::now();
    std::vector<pollfd> fds;
    std::vector<Delivery> deliveries;
    while (!m_stopping) {
        fds.clear();
        // The wake descriptor is always the first entry, so a write to it ends the poll early.
        fds.push_back({m_wakeRead, POLLIN, 0});
        bool anyOpen = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& entry : m_peers) {
                const Peer& peer = *entry.second;
                if (peer.listenFd >= 0)
                    fds.push_back({peer.listenFd, POLLIN, 0});
                for (const auto& pending : peer.pending)
                    fds.push_back({pending->fd, POLLIN, 0});
                if (peer.conn) {
                    short events = POLLIN;
                    // A connecting socket is polled only for writability, which signals that the
                    // connect is done; an open one is also polled for writing while output is
                    // queued.
                    if (peer.conn->state == Connection::State::Connecting)
                        events = POLLOUT;
                    else if (!peer.conn->out.empty())
                        events |= POLLOUT;
                    fds.push_back({peer.conn->fd, events, 0});
                    anyOpen = anyOpen || peer.conn->state == Connection::State::Open;
                }
            }
        }
        // With no open connection the poll waits up to 100 ms; with one, only until the next audio
        // or video deadline, clamped to 0..100 ms.
        int timeout = 100;
        if (anyOpen) {
            const auto due = std::min(audioDue, videoDue);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
            timeout = int(std::clamp<long long>(wait, 0, 100));
        }
        ::poll(fds.data(), fds.size(), timeout);
        char drain[64];
        // Empties the wake descriptor, so the next poll can block again.
        while (::read(m_wakeRead, drain, sizeof drain) > 0) {
        }
        if (m_stopping)
            return;

        deliveries.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::vector<std::shared_ptr<Peer>> peers;
            for (const auto& entry : m_peers)
                peers.push_back(entry.second);
            // The peers are copied first because pollConnecting and readPeer can end a peer and
            // erase it from m_peers during the loop.
            for (const auto& peer : peers) {
                acceptOn(*peer);
                pollConnecting(peer);
                // A peer ended by pollConnecting is no longer mapped to itself, so it is not read.
                if (m_peers.count(peer->id) && m_peers[peer->id] == peer)
                    readPeer(peer, deliveries);
            }
        }
        // Frames are delivered to the renderers after m_mutex is released.
        for (Delivery& delivery : deliveries) {
            if (m_stopping)
                return;
            delivery.stream->deliver(delivery.frame);
        }

        const auto now = Clock::now();
        if (now >= audioDue) {
            // The deadline moves one period at a time, so the rate holds. After a stall it is kept
            // at most ten periods behind now, so at most about ten blocks follow in a quick burst.
            audioDue = std::max(audioDue + kAudioPeriod, now - 10 * kAudioPeriod);
            std::shared_ptr<LocalStream> local;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                local = m_local;
            }
            if (anyOpen && local && local->enabled()) {
                int16_t samples[TandroPicture::kToneBlockFrames];
                TandroPicture::tone(samples, TandroPicture::kToneBlockFrames, m_toneIndex);
                // One block is made and shared by all connections, marked with the tone's rate and
                // one channel.
                auto block = std::make_shared<const std::vector<uint8_t>>(
                    TandroWire::audioFrame(samples, TandroPicture::kToneRate, 1, TandroPicture::kToneBlockFrames));
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const auto& entry : m_peers) {
                    Connection* conn = entry.second->conn.get();
                    if (conn && conn->state == Connection::State::Open && conn->out.size() < kMaxQueuedChunks)
                        queue(*conn, block, false);
                }
            }
        }
        if (now >= videoDue) {
            // Video deadlines count from now, so a late round lowers the rate rather than causing
            // a burst.
            videoDue = now + std::chrono::milliseconds(videoInterval());
            bool wanted = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (const auto& entry : m_peers) {
                    const Connection* conn = entry.second->conn.get();
                    wanted = wanted
                             || (conn && conn->state == Connection::State::Open && entry.second->mediaType == 1);
                }
            }
            if (wanted) {
                // nextPicture returns null for a generator picture it cannot take, and the round
                // is skipped.
                if (auto picture = nextPicture()) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    for (const auto& entry : m_peers) {
                        Connection* conn = entry.second->conn.get();
                        if (conn && conn->state == Connection::State::Open && entry.second->mediaType == 1
                            && conn->queuedVideo < kMaxQueuedVideo)
                            queue(*conn, picture, true);
                    }
                }
            }
        }

        // Output is flushed for each connection past connecting. Peers whose flush fails are ended
        // after the loop, so m_peers does not change while it is walked.
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<Peer>> broken;
        for (const auto& entry : m_peers) {
            Connection* conn = entry.second->conn.get();
            if (conn && conn->state != Connection::State::Connecting && !flush(*conn))
                broken.push_back(entry.second);
        }
        for (const auto& peer : broken) {
            log("connection to " + peer->id + " failed while sending");
            endPeer(peer, End::Failed);
        }
    }
}

void Core::acceptOn(Peer& peer)
{
    if (peer.listenFd < 0)
        return;
    // Accepts until accept4 fails; each socket is non-blocking and waits among the pending
    // connections for its hello frame.
    for (;;) {
        const int fd = ::accept4(peer.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto conn = std::make_unique<Connection>();
        conn->fd = fd;
        conn->state = Connection::State::AwaitHello;
        peer.pending.push_back(std::move(conn));
    }
}

void Core::pollConnecting(const std::shared_ptr<Peer>& peer)
{
    if (!peer->conn || peer->conn->state != Connection::State::Connecting)
        return;
    pollfd one{peer->conn->fd, POLLOUT, 0};
    // A zero-timeout poll checks whether the connect has finished, without waiting.
    if (::poll(&one, 1, 0) <= 0)
        return;
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(peer->conn->fd, SOL_SOCKET, SO_ERROR, &error, &length);
    // SO_ERROR holds the connect's result; on 0 the hello frame with both tokens is queued and the
    // welcome is awaited.
    if (error == 0) {
        peer->conn->state = Connection::State::AwaitWelcome;
        queue(*peer->conn,
              std::make_shared<const std::vector<uint8_t>>(TandroWire::helloFrame(peer->remoteToken, peer->localToken)),
              false);
        return;
    }
    log("connect for " + peer->id + " failed: " + std::strerror(error));
    // A failed connect tries the next address; when none is left the peer ends as failed.
    closeConnection(peer->conn, false);
    connectNext(*peer);
    if (!peer->conn)
        endPeer(peer, End::Failed);
}

bool Core::readPeer(const std::shared_ptr<Peer>& peer, std::vector<Delivery>& deliveries)
{
    // Pending connections that fail to read are closed and removed; the rest stay for
    // acceptPending.
    for (auto it = peer->pending.begin(); it != peer->pending.end();) {
        if (readConnection(peer, **it, false, deliveries)) {
            ++it;
        } else {
            closeConnection(*it, false);
            it = peer->pending.erase(it);
        }
    }
    acceptPending(peer);
    // A connection still connecting is not read; a failed read of an established one ends the peer
    // as closed by the remote.
    if (!peer->conn || peer->conn->state == Connection::State::Connecting)
        return true;
    if (readConnection(peer, *peer->conn, true, deliveries))
        return true;
    endPeer(peer, End::Remote);
    return false;
}

bool Core::readConnection(const std::shared_ptr<Peer>& peer, Connection& conn, bool isMain,
                          std::vector<Delivery>& deliveries)
{
    uint8_t buffer[kReadBlock];
    std::vector<TandroWire::Frame> frames;
    // Reads in kReadBlock chunks up to kReadPerRound bytes per call, stopping early once the
    // socket is empty; an orderly close, any other error or a broken header fails the connection.
    for (size_t total = 0; total < kReadPerRound;) {
        const ssize_t got = ::recv(conn.fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got == 0)
            return false;
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                break;
            return false;
        }
        total += size_t(got);
        if (!conn.reader.feed(buffer, size_t(got), frames)) {
            log("connection of " + peer->id + " sent a broken frame header; closed");
            return false;
        }
    }
    // Frames must fit the connection's role and state: one hello, only on a pending connection; a
    // welcome only while the main connection awaits it; media only once it is open. Anything else,
    // or a bye, fails the connection.
    for (TandroWire::Frame& frame : frames) {
        switch (frame.type) {
        case TandroWire::Hello:
            if (isMain || conn.helloReceived)
                return false;
            conn.helloReceived = true;
            conn.helloOffer.assign(frame.payload.begin(), frame.payload.begin() + 32);
            conn.helloAnswer.assign(frame.payload.begin() + 33, frame.payload.end());
            break;
        case TandroWire::Welcome:
            if (!isMain || conn.state != Connection::State::AwaitWelcome)
                return false;
            open(peer);
            break;
        case TandroWire::Video:
        case TandroWire::Audio:
            if (!isMain || conn.state != Connection::State::Open)
                return false;
            // Media frames are moved out for delivery after the lock is released.
            deliveries.push_back({peer->stream, std::move(frame)});
            break;
        case TandroWire::Bye:
            return false;
        }
    }
    return true;
}

std::shared_ptr<const std::vector<uint8_t>> Core::nextPicture()
{
    std::shared_ptr<Tandro::VideoFrameGeneratorInterface> generator;
    int pictureWidth = 0;
    int pictureHeight = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        generator = m_generator;
        pictureWidth = m_pictureWidth;
        pictureHeight = m_pictureHeight;
    }
    // Without a generator, a test picture of the set size is drawn straight into the frame's
    // planes.
    if (!generator) {
        auto frame = std::make_shared<std::vector<uint8_t>>(TandroWire::videoFrame(pictureWidth, pictureHeight));
        TandroPicture::drawTestPicture(TandroWire::videoPlanes(*frame), pictureWidth, pictureHeight, m_frameNumber++);
        return frame;
    }
    const int w = generator->width();
    const int h = generator->height();
    const int size = generator->frameSize();
    // The same checks as for sending: even sides within 2..TandroWire::kMaxSide and a frameSize of
    // w*h*3/2.
    if (w < 2 || h < 2 || w > TandroWire::kMaxSide || h > TandroWire::kMaxSide || (w % 2) || (h % 2)
        || size != w * h * 3 / 2)
        return nullptr;
    m_nv12.resize(size_t(size));
    // The generator may change its picture between the calls: take the copy
    // only when it still has the size read before.
    if (generator->copyFrame(m_nv12.data(), size) != size || generator->width() != w || generator->height() != h)
        return nullptr;
    // The frame is made at the checked size, and the NV12 copy is converted into its I420 planes.
    auto frame = std::make_shared<std::vector<uint8_t>>(TandroWire::videoFrame(w, h));
    TandroPicture::nv12ToI420(m_nv12.data(), w, h, TandroWire::videoPlanes(*frame));
    return frame;
}

int Core::videoInterval()
{
    std::shared_ptr<Tandro::VideoFrameGeneratorInterface> generator;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        generator = m_generator;
    }
    // The interval is in whole milliseconds: kTestPictureRate 15 gives 1000/15 = 66 ms, and 30
    // gives 33 ms, so the actual rate runs slightly high.
    const int rate = generator ? std::clamp(generator->frameRate(), 1, 60) : kTestPictureRate;
    return 1000 / rate;
}
