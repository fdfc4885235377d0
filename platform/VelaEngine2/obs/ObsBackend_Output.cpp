#include "ObsBackend.h"

#include <media-io/video-io.h>
#include <util/platform.h>

#include <dirent.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The stream is checked this often while it runs or reconnects.
constexpr int kCheckMs = 250;
// A server that has taken nothing for this long while the stream has bytes
// for it is slow (said in the log); for kStallNs it counts as gone: the
// stream is cut and reconnected. A shorter pause is ridden out: libobs holds
// kQueueMs of stream before it drops frames, and the sockets hold more.
constexpr int64_t kSlowNs = 2000000000;
constexpr int64_t kStallNs = 5000000000;
constexpr int kQueueMs = 3000;
// A stopped stream gets this long to send what it holds.
constexpr int kFlushMs = 2000;
// A new live waits this long at most for the last one's output to be
// released, which libobs makes slow on a busy machine.
constexpr int kNewLiveWaitMs = 10000;
// libobs's threads of an RTMP output, the one that connects it and the one
// that sends its stream, by their names (cut to the 15 characters a thread
// name holds).
constexpr char kConnectThread[] = "rtmp-stream: co";
constexpr char kSendThread[] = "rtmp-stream: se";
// The stream's socket holds about this much of it: the kernel would
// otherwise take tens of seconds of stream into a server that reads nothing.
constexpr int kSendBufferMs = 500;
constexpr int kMinSendBuffer = 16 * 1024;

// Start results and stop codes as the publish button reads them.
enum { StartOk = 0, StartNetwork = 2, StartFailed = 3, StartEncoder = 4 };

// The server's addresses from "rtmp://host[:port]/app", each as a sockaddr.
std::vector<std::vector<unsigned char>> serverAddresses(const std::string& url)
{
    std::string rest = url;
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    std::string host = rest;
    std::string port = "1935";
    if (!rest.empty() && rest[0] == '[') {
        const size_t close = rest.find(']');
        host = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        if (close != std::string::npos && close + 1 < rest.size() && rest[close + 1] == ':')
            port = rest.substr(close + 2);
    } else if (const size_t colon = rest.rfind(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    std::vector<std::vector<unsigned char>> out;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0)
        return out;
    for (addrinfo* a = found; a; a = a->ai_next) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(a->ai_addr);
        out.emplace_back(bytes, bytes + a->ai_addrlen);
    }
    freeaddrinfo(found);
    return out;
}

// An address as /proc/net/tcp and tcp6 print a connection's remote end.
std::string procAddress(const std::vector<unsigned char>& address)
{
    char text[64] = {};
    const auto* a = reinterpret_cast<const sockaddr*>(address.data());
    if (a->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(a);
        std::snprintf(text, sizeof text, "%08X:%04X", unsigned(v4->sin_addr.s_addr), unsigned(ntohs(v4->sin_port)));
    } else if (a->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a);
        uint32_t words[4];
        std::memcpy(words, &v6->sin6_addr, sizeof words);
        std::snprintf(text, sizeof text, "%08X%08X%08X%08X:%04X", unsigned(words[0]), unsigned(words[1]),
                      unsigned(words[2]), unsigned(words[3]), unsigned(ntohs(v6->sin6_port)));
    }
    return text;
}

// The inodes of the machine's TCP connections whose remote end is one of
// remotes, in any state: one still connecting has no peer to ask for.
std::set<unsigned long> connectionsTo(const std::set<std::string>& remotes)
{
    std::set<unsigned long> out;
    for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        FILE* file = std::fopen(table, "r");
        if (!file)
            continue;
        char line[512];
        std::fgets(line, sizeof line, file); // the heading
        char remote[64];
        unsigned long inode = 0;
        while (std::fgets(line, sizeof line, file)) {
            if (std::sscanf(line, "%*s %*s %63s %*s %*s %*s %*s %*s %*s %lu", remote, &inode) == 2 && inode != 0
                && remotes.count(remote) != 0)
                out.insert(inode);
        }
        std::fclose(file);
    }
    return out;
}

// Whether a thread of this process bears that name.
bool threadRunning(const char* name)
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        char comm[32] = {};
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            if (std::fgets(comm, sizeof comm, file))
                comm[std::strcspn(comm, "\n")] = '\0';
            std::fclose(file);
        }
        if (std::strcmp(comm, name) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// What the stream's connection shows at a check.
struct LinkSample {
    uint64_t acked = 0;   // bytes the server has acknowledged
    uint64_t window = 0;  // bytes more it offers to take
    bool waiting = false; // the stream has bytes the server has not taken
};

bool sampleLink(int fd, LinkSample* out)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    int queued = 0;
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0
        || size < offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd || ioctl(fd, SIOCOUTQ, &queued) != 0)
        return false;
    out->acked = info.tcpi_bytes_acked;
    out->window = info.tcpi_snd_wnd;
    out->waiting = queued > 0;
    return true;
}

int64_t nowNs()
{
    return int64_t(os_gettime_ns());
}

} // namespace

// Publishing, recording and the stream's status

void ObsBackend::post(int delayMs, void (ObsBackend::*step)(uint64_t), uint64_t arg)
{
    m_events->mediaPost(delayMs, [this, step, arg] { (this->*step)(arg); });
}

uint64_t ObsBackend::renderedFrames()
{
    return uint64_t(obs_get_total_frames()) + uint64_t(obs_get_lagged_frames());
}

void ObsBackend::startPublish(const std::string& server, const std::string& key, const MediaEncoderSettings& settings)
{
    stopPublish();
    // The server takes one stream of a name, and the service is the
    // outputs': the one stopped just now ends before the new one starts, and
    // what it still had to send gives way. One whose connect still runs (its
    // name is still being looked up) keeps the new one out, as the two could
    // not be told apart.
    {
        std::lock_guard<std::mutex> lock(m_reaperMutex);
        m_flushGivesWay = true;
        m_reaperWake.notify_all();
    }
    waitForReaper(kNewLiveWaitMs);
    {
        std::lock_guard<std::mutex> lock(m_reaperMutex);
        m_flushGivesWay = false;
    }
    if (!reaperIdle()) {
        m_events->mediaLog("stream: the last stream has not ended, the live did not start");
        m_events->mediaPublishStarted(StartNetwork, "");
        return;
    }
    if (!makeEncoders(settings)) {
        m_events->mediaPublishStarted(StartEncoder, "");
        return;
    }
    obs_data_t* s = obs_data_create();
    obs_data_set_string(s, "server", server.c_str());
    obs_data_set_string(s, "key", key.c_str());
    obs_service_release(m_service);
    m_service = obs_service_create("vela_ingest", "ingest", s, nullptr);
    obs_data_release(s);
    if (!m_service) {
        m_events->mediaPublishStarted(StartFailed, "");
        return;
    }
    if (!m_reaper.joinable())
        m_reaper = std::thread(&ObsBackend::runReaper, this);
    m_ingestAddresses = serverAddresses(server);
    m_bitrateKbps = settings.videoBitrate + settings.audioBitrate;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        m_loss = LossFigures();
        m_loss.counting = true;
        m_loss.renderedAtStart = renderedFrames();
        m_loss.laggedAtStart = obs_get_lagged_frames();
        m_loss.skippedAtStart = video_output_get_skipped_frames(obs_get_video());
    }
    ++m_run;
    m_state = StreamState::Starting;
    beginOutput();
    post(ReconnectSchedule::kConnectMs, &ObsBackend::connectTimedOut, m_run);
}

void ObsBackend::connectTimedOut(uint64_t run)
{
    if (run != m_run || m_state != StreamState::Starting)
        return;
    m_events->mediaLog("stream: the server did not answer, the live did not start");
    ++m_run;
    m_state = StreamState::Idle;
    retireOutput(true);
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        m_loss.counting = false;
    }
    m_events->mediaPublishStarted(StartNetwork, "");
}

void ObsBackend::beginOutput()
{
    obs_data_t* settings = obs_data_create();
    obs_data_set_int(settings, "drop_threshold_ms", kQueueMs);
    obs_data_set_int(settings, "pframe_drop_threshold_ms", kQueueMs + 200);
    obs_output_t* output = obs_output_create("rtmp_output", "stream", settings, nullptr);
    obs_data_release(settings);
    if (!output) {
        onStreamStopped(0, OBS_OUTPUT_ERROR);
        return;
    }
    signal_handler_t* handler = obs_output_get_signal_handler(output);
    signal_handler_connect(handler, "start", &ObsBackend::streamStarted, this);
    signal_handler_connect(handler, "stop", &ObsBackend::streamStopped, this);
    obs_output_set_video_encoder(output, m_videoEncoder);
    obs_output_set_audio_encoder(output, m_audioEncoder, 0);
    obs_output_set_service(output, m_service);
    // Reconnects are ours: libobs's own give up too soon and cannot be
    // started for a server that stopped reading.
    obs_output_set_reconnect_settings(output, 0, 0);
    const uint64_t id = ++m_outputs;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        m_stream = output;
        m_streamId = id;
    }
    m_streamSocket = -1;
    m_socketsBefore = ingestSockets();
    if (!obs_output_start(output)) {
        noteSettled(output);
        onStreamStopped(id, OBS_OUTPUT_ERROR);
    }
}

void ObsBackend::retireOutput(bool cut)
{
    obs_output_t* output = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        output = m_stream;
        if (output)
            m_loss.droppedByGoneOutputs += uint64_t(std::max(0, obs_output_get_frames_dropped(output)));
        m_stream = nullptr;
        m_streamId = 0;
    }
    if (!output)
        return;
    m_streamSocket = -1;
    // A connect, a send or a handshake waiting on a server that answers or
    // reads nothing ends only with its connection.
    if (cut)
        cutIngestConnections();
    // The output keeps its service until it is released.
    std::lock_guard<std::mutex> lock(m_reaperMutex);
    m_reaped.push_back({output, cut, obs_service_get_ref(m_service)});
    m_reaperWake.notify_one();
}

void ObsBackend::cutIngestConnections() const
{
    for (int fd : ingestSockets())
        ::shutdown(fd, SHUT_RDWR);
}

bool ObsBackend::reaperIdle()
{
    std::lock_guard<std::mutex> lock(m_reaperMutex);
    return m_reaped.empty() && !m_reaping;
}

void ObsBackend::waitForReaper(int ms)
{
    std::unique_lock<std::mutex> lock(m_reaperMutex);
    m_reaperIdle.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return m_reaped.empty() && !m_reaping; });
}

void ObsBackend::runReaper()
{
    std::unique_lock<std::mutex> lock(m_reaperMutex);
    for (;;) {
        m_reaperWake.wait(lock, [this] { return m_reaperStop || !m_reaped.empty(); });
        if (m_reaped.empty())
            return;
        const auto [output, cut, service] = m_reaped.front();
        m_reaped.erase(m_reaped.begin());
        m_reaping = true;
        // libobs's threads of an output end by themselves once its connect
        // or its connection has failed, detaching themselves; stopping or
        // releasing the output while one still runs joins it as it detaches
        // itself, and a release frees what it still uses. So the output
        // waits until its connect has ended, however long that takes, and
        // when cut until its send has ended too (a send that waits for a
        // packet is stopped after a while). No other output is made
        // meanwhile, so any such thread is this output's. A cut connection
        // makes both end at once; one made after the cut is cut too.
        for (int waited = 0;; waited += 20) {
            const bool settled = m_settled.count(output) != 0;
            lock.unlock();
            const bool ended = settled && !threadRunning(kConnectThread)
                               && (!cut || waited >= kFlushMs || !threadRunning(kSendThread));
            if (!ended && cut)
                cutIngestConnections();
            lock.lock();
            if (ended)
                break;
            m_reaperWake.wait_for(lock, std::chrono::milliseconds(20));
        }
        lock.unlock();
        if (!cut) {
            // A live stream sends what it holds for a while; not when the
            // back end ends, as the program waits for that, nor when a new
            // live starts.
            obs_output_stop(output);
            lock.lock();
            for (int waited = 0;
                 waited < kFlushMs && !m_reaperStop && !m_flushGivesWay && obs_output_active(output);
                 waited += 20)
                m_reaperWake.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
        }
        if (obs_output_active(output)) {
            // Its send may wait on a server that takes nothing, or on a
            // packet that never comes.
            cutIngestConnections();
            obs_output_force_stop(output);
        }
        signal_handler_t* handler = obs_output_get_signal_handler(output);
        signal_handler_disconnect(handler, "start", &ObsBackend::streamStarted, this);
        signal_handler_disconnect(handler, "stop", &ObsBackend::streamStopped, this);
        obs_output_release(output);
        obs_service_release(service);
        lock.lock();
        m_settled.erase(output);
        m_reaping = false;
        m_reaperIdle.notify_all();
    }
}

void ObsBackend::stopPublish()
{
    ++m_run;
    // Only a running stream has anything worth sending before it ends.
    const bool cut = m_state != StreamState::Live;
    m_state = StreamState::Idle;
    retireOutput(cut);
    std::lock_guard<std::mutex> lock(m_streamMutex);
    m_loss.counting = false;
}

std::vector<int> ObsBackend::ingestSockets() const
{
    std::set<std::string> remotes;
    for (const std::vector<unsigned char>& address : m_ingestAddresses)
        remotes.insert(procAddress(address));
    const std::set<unsigned long> connections = connectionsTo(remotes);
    std::vector<int> out;
    if (connections.empty())
        return out;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return out;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == dirfd(dir))
            continue;
        // The descriptors belong to other parts of the process too: only
        // the connections to the server are taken.
        char target[64] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        unsigned long inode = 0;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0
            && std::sscanf(target, "socket:[%lu]", &inode) == 1 && connections.count(inode) != 0)
            out.push_back(int(fd));
    }
    closedir(dir);
    return out;
}

// libobs's reports come on its threads; the publishing thread takes them
// when they concern the output it holds.

void ObsBackend::noteSettled(obs_output_t* output)
{
    std::lock_guard<std::mutex> lock(m_reaperMutex);
    m_settled.insert(output);
    m_reaperWake.notify_all();
}

void ObsBackend::streamStarted(void* param, calldata_t* data)
{
    auto* self = static_cast<ObsBackend*>(param);
    auto* output = static_cast<obs_output_t*>(calldata_ptr(data, "output"));
    self->noteSettled(output);
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(self->m_streamMutex);
        if (output && output == self->m_stream)
            id = self->m_streamId;
    }
    if (id != 0)
        self->post(0, &ObsBackend::onStreamStarted, id);
}

void ObsBackend::streamStopped(void* param, calldata_t* data)
{
    auto* self = static_cast<ObsBackend*>(param);
    auto* output = static_cast<obs_output_t*>(calldata_ptr(data, "output"));
    const int code = int(calldata_int(data, "code"));
    self->noteSettled(output);
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(self->m_streamMutex);
        if (output && output == self->m_stream)
            id = self->m_streamId;
    }
    if (id != 0)
        self->m_events->mediaPost(0, [self, id, code] { self->onStreamStopped(id, code); });
}

void ObsBackend::onStreamStarted(uint64_t id)
{
    if (id == 0 || id != m_streamId || m_state == StreamState::Idle || m_state == StreamState::Live)
        return;
    // The output's own connection: the one that was not there before it.
    std::vector<int> sockets = ingestSockets();
    sockets.erase(std::remove_if(sockets.begin(), sockets.end(),
                                 [&](int fd) {
                                     return std::find(m_socketsBefore.begin(), m_socketsBefore.end(), fd)
                                            != m_socketsBefore.end();
                                 }),
                  sockets.end());
    if (sockets.size() == 1) {
        m_streamSocket = sockets.front();
        // The kernel doubles what it is given.
        const int bytes = std::max(kMinSendBuffer, m_bitrateKbps * 1000 / 8 * kSendBufferMs / 1000) / 2;
        setsockopt(m_streamSocket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    }
    m_lastBytes = 0;
    m_progressAcked = 0;
    m_progressEnd = 0;
    m_lastProgressNs = nowNs();
    m_lastProgressFrames = renderedFrames();
    m_slowTold = false;
    const bool reconnected = m_state == StreamState::Reconnecting;
    m_state = StreamState::Live;
    post(kCheckMs, &ObsBackend::checkStream, m_run);
    if (!reconnected) {
        m_events->mediaPublishStarted(StartOk, "");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        m_loss.outageFrames += renderedFrames() - m_loss.outageFrom;
        m_loss.inOutage = false;
    }
    m_events->mediaLog("stream: reconnected");
    m_events->mediaReconnected();
}

void ObsBackend::onStreamStopped(uint64_t id, int code)
{
    if (id != m_streamId)
        return;
    switch (m_state) {
    case StreamState::Idle:
        return;
    case StreamState::Starting: {
        // A failed connect's output is released by the next start or stop:
        // its connect thread reports the failure before it detaches itself,
        // and a release joins it.
        m_state = StreamState::Idle;
        const char* error = m_stream ? obs_output_get_last_error(m_stream) : nullptr;
        const std::string text = error ? error : "";
        const bool network = code == OBS_OUTPUT_CONNECT_FAILED || code == OBS_OUTPUT_BAD_PATH
                             || code == OBS_OUTPUT_INVALID_STREAM || code == OBS_OUTPUT_DISCONNECTED;
        m_events->mediaPublishStarted(code == OBS_OUTPUT_ENCODE_ERROR ? StartEncoder
                                      : network                      ? StartNetwork
                                                                     : StartFailed,
                                      text);
        return;
    }
    case StreamState::Live:
        m_events->mediaLog("stream: connection lost (" + std::to_string(code) + "), reconnecting");
        retireOutput(true);
        beginOutage(renderedFrames());
        return;
    case StreamState::Reconnecting:
        // This attempt failed; the next one, already planned, releases it.
        return;
    }
}

void ObsBackend::beginOutage(uint64_t fromFrames)
{
    ++m_run;
    m_state = StreamState::Reconnecting;
    const int firstDelayMs = m_reconnects.begin();
    {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        m_loss.inOutage = true;
        m_loss.outageFrom = fromFrames;
    }
    m_events->mediaReconnecting();
    post(firstDelayMs, &ObsBackend::attemptReconnect, m_run);
}

void ObsBackend::attemptReconnect(uint64_t run)
{
    if (run != m_run || m_state != StreamState::Reconnecting)
        return;
    // The attempt before still waits on a connect: it ends here.
    retireOutput(true);
    if (!m_reconnects.mayTry()) {
        m_events->mediaLog("stream: no server for a minute, the stream is lost");
        m_state = StreamState::Idle;
        ++m_run;
        m_events->mediaPublishLost(OBS_OUTPUT_DISCONNECTED);
        return;
    }
    // The next attempt starts once the last one's connect has ended: two
    // could both reach the server and publish the stream twice.
    if (!reaperIdle()) {
        post(kCheckMs, &ObsBackend::attemptReconnect, run);
        return;
    }
    // An attempt has until the next one to connect.
    beginOutput();
    post(m_reconnects.next(), &ObsBackend::attemptReconnect, m_run);
}

void ObsBackend::checkStream(uint64_t run)
{
    if (run != m_run || m_state != StreamState::Live || !m_stream)
        return;
    bool moved = false;
    bool waiting = false;
    LinkSample link;
    if (m_streamSocket >= 0 && sampleLink(m_streamSocket, &link)) {
        // A server that stops reading still takes seconds of stream into
        // its buffer, but the end of the window it offers stands still (its
        // kernel moves it on by a rounding, a few bytes for each packet);
        // one that reads moves the end on by what it read, though the
        // window may shrink meanwhile, as when the stream sends what it held
        // through a pause.
        const uint64_t end = link.acked + link.window;
        const uint64_t endMoved = end > m_progressEnd ? end - m_progressEnd : 0;
        moved = endMoved > 0 && endMoved * 4 >= link.acked - m_progressAcked;
        waiting = link.waiting;
        if (moved) {
            m_progressEnd = end;
            m_progressAcked = link.acked;
        }
    } else {
        const uint64_t bytes = obs_output_get_total_bytes(m_stream);
        moved = bytes != m_lastBytes;
        waiting = obs_output_get_congestion(m_stream) > 0.0f;
        m_lastBytes = bytes;
    }
    const int64_t now = nowNs();
    if (moved) {
        m_lastProgressNs = now;
        m_lastProgressFrames = renderedFrames();
        m_slowTold = false;
    } else if (waiting && now - m_lastProgressNs > kStallNs) {
        // The stream has bytes for it (an encoder still starting has none).
        // The frames since the server last read never reach the viewer.
        m_events->mediaLog("stream: the server takes nothing, reconnecting");
        retireOutput(true);
        beginOutage(m_lastProgressFrames);
        return;
    } else if (waiting && now - m_lastProgressNs > kSlowNs && !m_slowTold) {
        m_events->mediaLog("stream: the server is slow to take the stream");
        m_slowTold = true;
    }
    post(kCheckMs, &ObsBackend::checkStream, run);
}

bool ObsBackend::startRecording(const std::string& path, const MediaEncoderSettings& settings)
{
    stopRecording();
    if (!makeEncoders(settings))
        return false;
    obs_data_t* s = obs_data_create();
    obs_data_set_string(s, "path", path.c_str());
    m_recording = obs_output_create("ffmpeg_muxer", "recording", s, nullptr);
    obs_data_release(s);
    if (!m_recording)
        return false;
    obs_output_set_video_encoder(m_recording, m_videoEncoder);
    obs_output_set_audio_encoder(m_recording, m_audioEncoder, 0);
    if (!obs_output_start(m_recording)) {
        const char* error = obs_output_get_last_error(m_recording);
        m_events->mediaLog("obs: recording to " + path + " did not start: " + (error ? error : ""));
        obs_output_release(m_recording);
        m_recording = nullptr;
        return false;
    }
    return true;
}

void ObsBackend::stopRecording()
{
    if (!m_recording)
        return;
    obs_output_stop(m_recording);
    for (int waited = 0; waited < 5000 && obs_output_active(m_recording); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    obs_output_release(m_recording);
    m_recording = nullptr;
}

MediaStatus ObsBackend::status()
{
    MediaStatus out;
    out.fps = obs_get_active_fps();
    std::lock_guard<std::mutex> lock(m_streamMutex);
    if (m_stream)
        out.bytesSent = obs_output_get_total_bytes(m_stream);
    if (!m_loss.counting)
        return out;
    // What the viewer loses: frames the canvas drew late (lagged), frames the
    // encoder skipped, frames the stream dropped and every frame of an outage.
    const uint64_t rendered = renderedFrames();
    uint64_t lost = uint64_t(obs_get_lagged_frames()) - m_loss.laggedAtStart
                    + (uint64_t(video_output_get_skipped_frames(obs_get_video())) - m_loss.skippedAtStart)
                    + m_loss.droppedByGoneOutputs + m_loss.outageFrames;
    if (m_stream)
        lost += uint64_t(std::max(0, obs_output_get_frames_dropped(m_stream)));
    if (m_loss.inOutage)
        lost += rendered - m_loss.outageFrom;
    const uint64_t expected = rendered - m_loss.renderedAtStart;
    out.droppedFrames = int(std::min<uint64_t>(lost, uint64_t(INT32_MAX)));
    out.totalFrames = int(std::min<uint64_t>(std::max(expected, lost), uint64_t(INT32_MAX)));
    return out;
}
