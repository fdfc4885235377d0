// Sign-in against the classroom service, the node speed test and the
// stream to the chosen ingest node; all of it on the engine's threads.

#include "Engine.h"
#include "Net.h"
#include "ReconnectSchedule.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

namespace {

// Limits the whole sign-in post to 10 s.
constexpr int kLoginTimeoutMs = 10000;
// Used both for connecting to a node and for sending the test burst.
constexpr int kNodeTimeoutMs = 3000;
// This connect time, together with zero bandwidth, marks a node that did not answer.
constexpr int kNoAnswerMs = 10000;
// Each tick sends one tenth of a second's worth of the configured bitrate.
constexpr int kStreamTickMs = 100;

// Sign-in results as the login window reads them.
enum LoginResult { LoginOk = 0, LoginTimeout = 1, LoginPassword = 2, LoginSystem = 3, LoginHostExists = 4,
                   LoginMessage = 5 };
// Start results and stop codes as the publish button reads them.
enum { StartOk = 0, StartNetwork = 2, StartFailed = 3, StopDisconnected = -5 };

// The VELAENGINE_SERVICE variable is read on each call, and a local default is used when it is
// unset or empty.
std::string serviceBase()
{
    const char* env = std::getenv("VELAENGINE_SERVICE");
    return env && *env ? env : "http://127.0.0.1:18640";
}

} // namespace

// Tasks run one at a time on the worker thread, in the order they were queued.
void Engine::queueTask(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    m_tasks.push_back(std::move(task));
    m_workerWake.notify_one();
}

// The worker moves the task into the normal queue once its due time has passed, behind any tasks
// already waiting.
void Engine::queueTaskAfter(int delayMs, std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(m_workerMutex);
    m_timedTasks.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs), std::move(task));
    m_workerWake.notify_one();
}

// Each pass checks for shutdown, moves due timed tasks into the queue, then either runs one task
// or sleeps. It sleeps until a notify when nothing is timed, otherwise until the earliest due
// time.
void Engine::runWorker()
{
    std::unique_lock<std::mutex> lock(m_workerMutex);
    for (;;) {
        if (m_stopping)
            return;
        const auto now = std::chrono::steady_clock::now();
        while (!m_timedTasks.empty() && m_timedTasks.begin()->first <= now) {
            m_tasks.push_back(std::move(m_timedTasks.begin()->second));
            m_timedTasks.erase(m_timedTasks.begin());
        }
        if (m_tasks.empty()) {
            if (m_timedTasks.empty())
                m_workerWake.wait(lock);
            else
                m_workerWake.wait_until(lock, m_timedTasks.begin()->first);
            // After any wake, including a spurious one, the loop re-checks shutdown and due times
            // before running anything.
            continue;
        }
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // Tasks run without m_workerMutex, so a task may queue further tasks without deadlocking.
        lock.unlock();
        task();
        lock.lock();
    }
}

// Returns 0 at once; the outcome arrives later through OnLogin. The password itself is never
// recorded.
int Engine::login(const char* roomId, const char* userId, const char* name, const char* password)
{
    rec("login", roomId, userId, name, password ? "(hidden)" : "(null)");
    // The arguments are copied into std::string values, so the queued task holds none of the
    // caller's pointers.
    queueTask([this, room = str(roomId), user = str(userId), display = str(name), secret = str(password)] {
        doLogin(room, user, display, secret);
    });
    return 0;
}

void Engine::doLogin(std::string roomId, std::string userId, std::string name, std::string password)
{
    int result = LoginOk;
    std::string text;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A scripted result is used once and then cleared; it skips the network and leaves the
        // session untouched.
        if (m_script.login) {
            m_script.login = false;
            scripted = true;
            result = m_script.loginResult;
            text = m_script.loginText;
        }
    }
    if (!scripted) {
        const std::string form = "roomid=" + VelaNet::formEncode(roomId) + "&userid=" + VelaNet::formEncode(userId)
                                 + "&name=" + VelaNet::formEncode(name) + "&password="
                                 + VelaNet::formEncode(password);
        VelaNet::HttpReply reply = VelaNet::postForm(serviceBase(), "/api/login", form, kLoginTimeoutMs, m_stopping);
        // During shutdown nothing is reported, not even a failure.
        if (m_stopping)
            return;
        text = reply.body;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(reply.body), &error);
        const QJsonObject object = doc.object();
        if (!reply.ok) {
            // No reply at all, or status 0, counts as a timeout; any other transport failure
            // counts as a system error.
            result = reply.timedOut || reply.status == 0 ? LoginTimeout : LoginSystem;
            log("login: no reply from " + serviceBase());
        } else if (reply.status != 200 || error.error != QJsonParseError::NoError || !doc.isObject()) {
            result = LoginSystem;
            log("login: unreadable reply, status " + std::to_string(reply.status));
        } else if (object.contains("success") && !object["success"].toBool()) {
            switch (object["code"].toInt()) {
            case 2:
                result = LoginPassword;
                break;
            case 4:
                result = LoginHostExists;
                break;
            case 5:
                result = LoginMessage;
                text = object["msg"].toString().toStdString();
                break;
            default:
                result = LoginSystem;
            }
        } else if (!object["user"].isObject() || !object["live"].isObject()) {
            result = LoginSystem;
            log("login: the reply is not a sign-in reply");
        }
        if (result == LoginOk) {
            const QJsonObject live = object["live"].toObject();
            Session session;
            session.valid = true;
            // Reading through toVariant accepts the id as either a JSON string or a number.
            session.liveId = live["id"].toVariant().toString().toStdString();
            session.status = live["status"].toInt();
            session.mainSpeaker = live["isMainSpeaker"].toVariant().toBool();
            session.pitId = live["pitId"].toVariant().toLongLong();
            for (const QJsonValue& node : live["publishUrls"].toArray())
                session.master.push_back({node["host"].toString().toStdString(), node["nodeId"].toInt(),
                                          node["publishUrl"].toString().toStdString()});
            for (const QJsonValue& node : live["sparePublishUrls"].toArray())
                session.spare.push_back({node["host"].toString().toStdString(), node["nodeId"].toInt(),
                                         node["publishUrl"].toString().toStdString()});
            std::lock_guard<std::mutex> lock(m_mutex);
            m_session = session;
            // The first master node is the recommended node until a master speed test picks
            // another.
            m_bestHost = session.master.empty() ? std::string() : session.master.front().host;
            m_bestNodeId = session.master.empty() ? 0 : session.master.front().nodeId;
        }
    }
    // Posted for every outcome except shutdown, scripted results included.
    m_reports.post("OnLogin", [this, result, text] { m_observer->OnLogin(result, text.c_str()); });
}

// Reads m_session, so callers must hold m_mutex. QJsonObject sorts its keys, so live id "abc" with
// status 1 comes out as {"live":{"id":"abc","isMainSpeaker":…,"pitId":…,"status":1}}.
std::string Engine::liveInfoJson(int status, const std::string& liveId)
{
    QJsonObject live{{"id", QString::fromStdString(liveId)},
                     {"status", status},
                     {"isMainSpeaker", m_session.mainSpeaker},
                     {"pitId", double(m_session.pitId)}};
    return QJsonDocument(QJsonObject{{"live", live}}).toJson(QJsonDocument::Compact).toStdString();
}

void Engine::notifyRoomAuthorized(const char* viewerId)
{
    rec("notifyRoomAuthorized", viewerId);
    std::lock_guard<std::mutex> lock(m_mutex);
    // When not signed in, the call is only logged and no callback is posted.
    if (!m_session.valid) {
        log("notifyRoomAuthorized: not signed in");
        return;
    }
    std::string liveId = m_session.liveId;
    std::string info = liveInfoJson(m_session.status, m_session.liveId);
    m_reports.post("OnGetPitIdResult",
                   [this, liveId, info] { m_observer->OnGetPitIdResult(liveId.c_str(), info.c_str()); });
}

// The session's live id is used unless a one-shot scripted id overrides it. The callback is always
// posted, with empty info when not signed in or the id is empty, and the call returns -1 only for
// an empty id.
int Engine::createLiveId()
{
    rec("createLiveId");
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string liveId = m_session.valid ? m_session.liveId : std::string();
    if (m_script.liveId) {
        m_script.liveId = false;
        liveId = m_script.liveIdText;
    }
    std::string info = m_session.valid && !liveId.empty() ? liveInfoJson(1, liveId) : std::string();
    m_reports.post("OnCreateLiveIdNotify",
                   [this, liveId, info] { m_observer->OnCreateLiveIdNotify(liveId.c_str(), info.c_str()); });
    return liveId.empty() ? -1 : 0;
}

// Nodes

const char* Engine::getBestNode(int* nodeId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // nodeId is written only when a best host is known; otherwise it is left untouched and the
    // host text is empty.
    if (nodeId && !m_bestHost.empty())
        *nodeId = m_bestNodeId;
    return text(m_bestHost);
}

void Engine::setPublishNode(int nodeId)
{
    recordAndStore("setPublishNode", m_publishNodeId, nodeId);
}

void Engine::setUseMasterLine(bool master)
{
    recordAndStore("setUseMasterLine", m_useMaster, master);
}

// Fails when not signed in. The master or spare choice is fixed when the test starts, and the new
// generation makes any earlier run stale.
int Engine::startNodeSpeedTest()
{
    rec("startNodeSpeedTest");
    bool master = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_session.valid)
            return -1;
        master = m_useMaster;
    }
    const int generation = ++m_testGeneration;
    queueTask([this, master, generation] { doNodeTest(master, generation); });
    return 0;
}

void Engine::cancelNodeSpeedTest()
{
    rec("cancelNodeSpeedTest");
    // Only bumps the generation. A running test stops before its next node or before reporting,
    // and no callback is posted.
    ++m_testGeneration;
}

void Engine::doNodeTest(bool master, int generation)
{
    std::vector<Node> nodes;
    std::map<std::string, VelaEngine2Control::NodeFigures> scripted;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The node list and scripted figures are copied, so the network work below runs without
        // m_mutex.
        nodes = master ? m_session.master : m_session.spare;
        scripted = m_nodeFigures;
    }
    // A cancel or a newer test makes this run stale.
    auto isStale = [&] { return m_stopping || m_testGeneration.load() != generation; };
    std::vector<VelaEngine2Control::NodeFigures> results;
    std::vector<bool> measured;
    size_t best = nodes.size();
    for (const Node& node : nodes) {
        if (isStale())
            return;
        // The defaults mean no answer: connect time kNoAnswerMs, zero bandwidth, mark 0, and not
        // recommended.
        VelaEngine2Control::NodeFigures figures{kNoAnswerMs, 0.0f, 0, 0, 1};
        auto script = scripted.find(node.host);
        // Figures scripted for a host are taken as they are, including their notRecommend value,
        // and that host is not contacted.
        measured.push_back(script == scripted.end());
        if (!measured.back()) {
            figures = script->second;
        } else {
            VelaNet::HostPort target;
            long long elapsedUs = 0;
            int fd = VelaNet::splitHostPort(node.host, &target)
                         ? VelaNet::connectTcp(target, kNodeTimeoutMs, m_stopping, &elapsedUs)
                         : -1;
            if (fd >= 0) {
                // A short burst gives a rough figure for the upload bandwidth.
                static const std::string burst(64 * 1024, '\0');
                auto start = std::chrono::steady_clock::now();
                bool sent = VelaNet::sendAll(fd, burst.data(), burst.size(), kNodeTimeoutMs, m_stopping);
                double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                VelaNet::closeSocket(fd);
                // The connect time is rounded up to whole milliseconds with a floor of 1, so 1500
                // µs gives 2 and 200 µs gives 1.
                const int ms = int((elapsedUs + 999) / 1000);
                figures.connectTimeMs = ms < 1 ? 1 : ms;
                // The result is in kbit/s: 65536 bytes is 524.288 kbit, so sending it in 0.05 s
                // gives about 10486. The elapsed time is floored at 0.1 ms.
                figures.bandwidth = sent ? float(burst.size() * 8 / 1000.0 / (seconds > 1e-4 ? seconds : 1e-4)) : 0.0f;
                figures.lost = 0;
                // A 250 ms connect scores 75; 1000 ms or more scores 0.
                figures.mark = figures.connectTimeMs >= 1000 ? 0 : 100 - figures.connectTimeMs / 10;
            }
        }
        // Scripted figures go through the same test, so a script can mark a node as answered or
        // not.
        const bool answered = !(figures.connectTimeMs == kNoAnswerMs && figures.bandwidth == 0.0f);
        // The lowest connect time wins, and a tie keeps the earlier node.
        if (answered && (best == nodes.size() || figures.connectTimeMs < results[best].connectTimeMs))
            best = results.size();
        results.push_back(figures);
    }
    if (isStale())
        return;
    // Only the best node of the whole run is recommended, so no node is
    // reported before every node has been measured.
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (measured[i])
            results[i].notRecommend = i == best ? 0 : 1;
    }
    // Only a master-line test changes the recommended node; a spare test only reports.
    if (master && best < nodes.size()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bestHost = nodes[best].host;
        m_bestNodeId = nodes[best].nodeId;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const std::string host = nodes[i].host;
        const VelaEngine2Control::NodeFigures figures = results[i];
        // Counts down to 0, so the last callback of a run carries 0.
        const int remaining = int(nodes.size() - i - 1);
        m_reports.post("OnRtmpAllNodeTestFinish", [this, host, figures, remaining, master] {
            m_observer->OnRtmpAllNodeTestFinish(host.c_str(), figures.connectTimeMs, figures.bandwidth, figures.lost,
                                                figures.mark, remaining, figures.notRecommend, master);
        });
    }
}

// Publishing

const Engine::Node* Engine::publishNode()
{
    for (const auto* line : {&m_session.master, &m_session.spare})
        for (const Node& node : *line)
            if (node.nodeId == m_publishNodeId && m_publishNodeId != 0)
                return &node;
    for (const Node& node : m_session.master)
        if (node.host == m_bestHost)
            return &node;
    return m_session.master.empty() ? nullptr : &m_session.master.front();
}

int Engine::startPublish()
{
    rec("startPublish");
    queueTask([this] { doStartPublish(); });
    return 0;
}

void Engine::doStartPublish()
{
    int result = StartOk;
    std::string text;
    std::string host;
    std::string liveId;
    std::string publishUrl;
    MediaEncoderSettings settings;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A one-shot scripted start sets m_publishing and reports without touching the network.
        if (m_script.start) {
            m_script.start = false;
            result = m_script.startResult;
            text = m_script.startText;
            m_publishing = result == StartOk;
            m_reports.post("OnStartPublish", [this, result, text] { m_observer->OnStartPublish(result, text.c_str()); });
            return;
        }
        // The node's fields are copied out before the lock is released, because the pointer refers
        // into m_session.
        const Node* node = m_session.valid ? publishNode() : nullptr;
        if (!node) {
            log("startPublish: not signed in or no ingest node");
            m_reports.post("OnStartPublish", [this] { m_observer->OnStartPublish(StartFailed, ""); });
            return;
        }
        host = node->host;
        publishUrl = node->publishUrl;
        liveId = m_session.liveId;
        settings = encoderSettings();
    }
    if (std::shared_ptr<MediaBackend> backend = obs()) {
        // Video settings changed while the last broadcast was live.
        applyVideo();
        // The node's publish URL names the server and application, then the
        // stream; without one the application is "live" and the stream the live id.
        const size_t slash = publishUrl.rfind('/');
        if (publishUrl.rfind("rtmp://", 0) == 0 && slash > 7 && slash + 1 < publishUrl.size())
            backend->startPublish(publishUrl.substr(0, slash), publishUrl.substr(slash + 1), settings);
        else
            backend->startPublish("rtmp://" + host + "/live", liveId.empty() ? "live" : liveId, settings);
        return;
    }
    // Any earlier stream thread is stopped and joined before a new connection is made, so at most
    // one stream thread runs.
    closeStream(true);
    VelaNet::HostPort target;
    int fd = VelaNet::splitHostPort(host, &target) ? VelaNet::connectTcp(target, kNodeTimeoutMs, m_stopping, nullptr)
                                                   : -1;
    // On shutdown the socket is dropped and no result is posted.
    if (m_stopping) {
        VelaNet::closeSocket(fd);
        return;
    }
    if (fd < 0) {
        log("startPublish: cannot reach " + host);
        result = StartNetwork;
    } else {
        std::lock_guard<std::mutex> lock(m_streamMutex);
        m_streamStop = false;
        // The stop flag is reset and the thread assigned under m_streamMutex, the same lock
        // closeStream holds while joining.
        m_streamThread = std::thread(&Engine::streamLoop, this, host, fd);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_publishing = result == StartOk;
    }
    m_reports.post("OnStartPublish", [this, result] { m_observer->OnStartPublish(result, ""); });
}

// Sends filler bytes at the configured audio plus video bitrate each tick. When the connection
// drops, it reconnects on the ReconnectSchedule and reports the loss, the retry and the recovery
// through the media hooks.
void Engine::streamLoop(std::string host, int fd)
{
    VelaNet::HostPort target;
    VelaNet::splitHostPort(host, &target);
    std::string payload;
    // Sleeps in 20 ms slices, so a stop is noticed within about 20 ms. It returns whether
    // streaming should go on.
    auto wait = [this](int ms) {
        for (int waited = 0; waited < ms && !m_streamStop && !m_stopping; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !m_streamStop && !m_stopping;
    };
    while (wait(kStreamTickMs)) {
        int kbps = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            kbps = m_encoder.videoBitrate + m_audioBitrate;
        }
        // The payload is kbps*1000/8 bytes per second divided into 10 ticks, so 2000 kbps sends
        // 25000 bytes per tick. A bitrate of 0 or less is treated as 1 kbps, giving 12 bytes.
        payload.assign(size_t(kbps > 0 ? kbps : 1) * 1000 / 8 / (1000 / kStreamTickMs), '\0');
        if (!VelaNet::peerClosed(fd) && VelaNet::sendAll(fd, payload.data(), payload.size(), 1000, m_streamStop)) {
            m_streamBytes += payload.size();
            continue;
        }
        // A send that failed because of a stop ends the loop instead of starting a reconnect.
        if (m_streamStop || m_stopping)
            break;
        VelaNet::closeSocket(fd);
        fd = -1;
        log("stream: connection to " + host + " lost");
        mediaReconnecting();
        ReconnectSchedule schedule;
        // Repeats until a connection succeeds. It gives up through mediaPublishLost with
        // StopDisconnected once the schedule allows no further try.
        for (int delayMs = schedule.begin(); fd < 0; delayMs = schedule.next()) {
            if (!wait(delayMs))
                return;
            if (!schedule.mayTry()) {
                mediaPublishLost(StopDisconnected);
                return;
            }
            fd = VelaNet::connectTcp(target, kNodeTimeoutMs, m_streamStop, nullptr);
        }
        mediaReconnected();
    }
    VelaNet::closeSocket(fd);
}

void Engine::loseStream()
{
    queueTask([this] {
        closeStream(true);
        log("stream: lost for good");
        m_reports.post("OnStreamTimeout", [this] { m_observer->OnStreamTimeout(); });
    });
}

// m_streamMutex is held for the whole join, so a new stream thread cannot be started until the old
// one has ended. With join false, the thread is only told to stop.
void Engine::closeStream(bool join)
{
    std::lock_guard<std::mutex> lock(m_streamMutex);
    m_streamStop = true;
    if (join && m_streamThread.joinable())
        m_streamThread.join();
}

// Runs on the worker: it joins the stream, stops the backend's recording and publishing, then
// clears the state. The code reported is the stored loss code, which is reset to 0, unless a
// one-shot script overrides the code or suppresses the report.
void Engine::stopPublish()
{
    rec("stopPublish");
    queueTask([this] {
        closeStream(true);
        if (std::shared_ptr<MediaBackend> backend = obs()) {
            backend->stopRecording();
            backend->stopPublish();
        }
        int code = 0;
        bool report = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            code = m_lostCode;
            m_lostCode = 0;
            m_publishing = false;
            m_recording = false;
            if (m_script.stop) {
                m_script.stop = false;
                code = m_script.stopCode;
                report = m_script.stopReport;
            }
        }
        if (report)
            m_reports.post("OnStopPublish", [this, code] { m_observer->OnStopPublish(code); });
        // Video settings changed while live take effect now.
        applyVideo();
    });
}

// Like stopPublish, but no callback is posted and m_lostCode is left as it is.
void Engine::abortPublish()
{
    rec("abortPublish");
    queueTask([this] {
        closeStream(true);
        if (std::shared_ptr<MediaBackend> backend = obs()) {
            backend->stopRecording();
            backend->stopPublish();
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_publishing = false;
            m_recording = false;
        }
        applyVideo();
    });
}

void Engine::setRecordLive(bool record)
{
    recordAndStore("setRecordLive", m_recordLive, record);
}

// Allowed only while publishing, and it only sets the flag.
int Engine::startRecord()
{
    rec("startRecord");
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_publishing)
        return -1;
    m_recording = true;
    return 0;
}

void Engine::stopRecord()
{
    rec("stopRecord");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = false;
}

void Engine::setLocalRecordEnabled(bool enabled)
{
    recordAndStore("setLocalRecordEnabled", m_localRecord, enabled);
}

// The folder is stored as a string and is not checked here.
void Engine::setLocalRecordFolder(const char* folder)
{
    rec("setLocalRecordFolder", folder);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_localRecordFolder = str(folder);
}
