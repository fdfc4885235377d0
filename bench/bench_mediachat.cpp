// Co-hosting's media chat, in two settings.
// 1. The library between two instances in one process, over WebRTC on this
//    machine, as a presenter and one co-host: time from the answer to the
//    first decoded picture on each side, pictures per second held, the
//    picture's delay from the sender's frame generator to the receiver's
//    renderer (a frame counter drawn into the picture and read back), and the
//    CPU both sides use together.
// 2. The presenter's program (request panel, speaker list, the room's page,
//    the engine stand-in) against the local service, with a viewer of the
//    service's own and viewers in Chromium and Firefox (where installed):
//    from the presenter's accept, when the viewer's offer reaches the
//    presenter, when the answer reaches the viewer, and the first picture on
//    each side.
// 3. The first talk of a fresh presenter: for each talk a new process of
//    this benchmark runs the presenter's side as in 2, with a service of its
//    own, and a new viewer of each kind (a browser started for it) asks to
//    speak in its room, its camera running by the accept. Beside the times of 2: the presenter's
//    age at the accept, and when the library was handed the offer,
//    described its answer and reported the connection. Median and worst
//    per viewer.
//   bench_mediachat [seconds per size] [rounds per viewer] [fresh presenters per viewer]
// A count of 0 leaves that part out.

#include "BenchSetup.h"
#include "BrowserViewer.h"
#include "CBroadcastEngine.h"
#include "CMultiChatHandler.h"
#include "CMultiSpeaker.h"
#include "CoHostPresenter.h"
#include "ProcessTree.h"
#include "VelaRunoVideoOnlinelistWidget.h"
#include "WebTestCase.h"

#include <ITandro.h>
#include <TandroControl.h>
#include <VelaEngine2Control.h>

#include <QApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSocketNotifier>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// NV12 pictures at 30 per second with the frame counter drawn as the
// library's test picture carries it; remembers when each number went out.
class Generator : public Tandro::VideoFrameGeneratorInterface
{
public:
    Generator(int width, int height)
        : m_width(width)
        , m_height(height)
        , m_nv12(size_t(width) * size_t(height) * 3 / 2, 128)
    {
    }
    int copyFrame(uint8_t *destination, int capacity) override
    {
        if (capacity < int(m_nv12.size()))
            return 0;
        const uint32_t number = m_next++ & 0xffff;
        const int side = std::max(1, m_width / 24);
        for (int bit = 0; bit < 16; ++bit) {
            const uint8_t luma = (number >> (15 - bit)) & 1 ? 235 : 16;
            for (int row = 0; row < side; ++row)
                std::memset(m_nv12.data() + size_t(row) * size_t(m_width) + size_t(bit * side), luma, size_t(side));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent[number] = Clock::now();
        }
        std::memcpy(destination, m_nv12.data(), m_nv12.size());
        return int(m_nv12.size());
    }
    int frameSize() override { return int(m_nv12.size()); }
    int height() override { return m_height; }
    int width() override { return m_width; }
    int frameRate() override { return 30; }
    int reservedValue() override { return 0; }

    bool sentAt(uint32_t number, Clock::time_point &at)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_sent.find(number);
        if (it == m_sent.end())
            return false;
        at = it->second;
        return true;
    }

private:
    const int m_width;
    const int m_height;
    std::vector<uint8_t> m_nv12;
    uint32_t m_next = 0;
    std::mutex m_mutex;
    std::map<uint32_t, Clock::time_point> m_sent;
};

// Counts pictures and their delays behind the other side's generator.
class Renderer : public Tandro::VideoRenderInterface
{
public:
    explicit Renderer(std::shared_ptr<Generator> sender)
        : m_sender(std::move(sender))
    {
    }
    void render(const uint8_t *buffer, int width, int height, int, int) override
    {
        Clock::time_point sent;
        const bool known = m_sender->sentAt(TandroControl::frameNumberOf(buffer, width, height), sent);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_frames++)
            m_first = Clock::now();
        if (known && m_measuring)
            m_delays.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (m_measuring)
            ++m_measured;
    }
    void measure(bool on)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_measuring = on;
    }
    bool first(Clock::time_point &at)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        at = m_first;
        return m_frames > 0;
    }
    int measured()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_measured;
    }
    double delayPercentile(double p)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_delays.empty())
            return -1;
        std::sort(m_delays.begin(), m_delays.end());
        return m_delays[std::min(m_delays.size() - 1, size_t(p * double(m_delays.size())))];
    }

private:
    std::shared_ptr<Generator> m_sender;
    std::mutex m_mutex;
    int m_frames = 0;
    int m_measured = 0;
    bool m_measuring = false;
    Clock::time_point m_first;
    std::vector<double> m_delays;
};

class Side : public Tandro::ITandroObserver
{
public:
    Side(int width, int height)
        : generator(std::make_shared<Generator>(width, height))
    {
        tandro = Tandro::ITandro::create(this);
        if (!tandro)
            return;
        Tandro::ITandro::_InitParam param;
        param.frameGenerator = generator;
        tandro->setMode(2);
        tandro->init(param);
    }
    void onStreamAdded(std::shared_ptr<Tandro::IMediaStream> stream) override
    {
        stream->setVideoRender(renderer);
        std::lock_guard<std::mutex> lock(mutex);
        this->stream = stream;
    }
    void onStreamRemoved(std::shared_ptr<Tandro::IMediaStream>) override {}
    void onPeerClosed(const char *) override {}
    void onLog(const char *) override {}

    std::shared_ptr<Generator> generator;
    std::shared_ptr<Renderer> renderer;
    std::shared_ptr<Tandro::ITandro> tandro;
    std::mutex mutex;
    std::shared_ptr<Tandro::IMediaStream> stream;
};

// The description a call or answer hands back, waited for.
std::shared_ptr<Tandro::_SdpAndCandidates> waitFor(const std::function<void(Tandro::LocalDescriptionCallback)> &start)
{
    std::mutex mutex;
    std::condition_variable done;
    std::shared_ptr<Tandro::_SdpAndCandidates> got;
    start([&](std::shared_ptr<Tandro::_SdpAndCandidates> d, int error) {
        std::lock_guard<std::mutex> lock(mutex);
        got = error ? std::make_shared<Tandro::_SdpAndCandidates>() : d;
        done.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait_for(lock, std::chrono::seconds(20), [&] { return got != nullptr; });
    return got;
}

bool run(int width, int height, double seconds)
{
    Side presenter(width, height);
    Side coHost(width, height);
    if (!presenter.tandro || !coHost.tandro) {
        std::fprintf(stderr, "the media-chat library did not start\n");
        return false;
    }
    presenter.renderer = std::make_shared<Renderer>(coHost.generator);
    coHost.renderer = std::make_shared<Renderer>(presenter.generator);

    // The co-host offers, as an accepted viewer does; the presenter answers.
    const auto offer = waitFor([&](Tandro::LocalDescriptionCallback cb) { coHost.tandro->call({"presenter", 1}, cb); });
    if (!offer || offer->sdp.empty())
        return false;
    const Clock::time_point accepted = Clock::now();
    const auto answer =
        waitFor([&](Tandro::LocalDescriptionCallback cb) { presenter.tandro->answer({"cohost", 1}, offer, cb); });
    if (!answer || answer->sdp.empty())
        return false;
    coHost.tandro->setRemoteAnswer("presenter", answer->sdp.c_str(), "answer");
    for (const std::string &c : answer->candidates)
        coHost.tandro->addRemoteCandidate("presenter", c.c_str());

    Clock::time_point firstAtPresenter;
    Clock::time_point firstAtCoHost;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    while (!(presenter.renderer->first(firstAtPresenter) && coHost.renderer->first(firstAtCoHost))) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "%dx%d: no pictures within 20 s\n", width, height);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Settle, then measure.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    presenter.renderer->measure(true);
    coHost.renderer->measure(true);
    const double cpuStart = cpuSeconds();
    const Clock::time_point start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double wall = msSince(start) / 1000.0;
    const double cpu = cpuSeconds() - cpuStart;
    presenter.renderer->measure(false);
    coHost.renderer->measure(false);

    const auto ms = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - accepted).count(); };
    std::printf("library, %dx%d: first picture after the answer: at the co-host %.0f ms, at the presenter %.0f ms\n", width,
                height, ms(firstAtCoHost), ms(firstAtPresenter));
    std::printf("library, %dx%d: pictures per second (30 sent): at the co-host %.1f, at the presenter %.1f\n", width, height,
                coHost.renderer->measured() / wall, presenter.renderer->measured() / wall);
    std::printf("library, %dx%d: picture delay presenter -> co-host: median %.0f ms, 95th percentile %.0f ms\n", width, height,
                coHost.renderer->delayPercentile(0.5), coHost.renderer->delayPercentile(0.95));
    std::printf("library, %dx%d: CPU of both sides together: %.0f%% of one core\n", width, height, 100.0 * cpu / wall);
    return true;
}

// When the presenter's media-chat library was handed the offer, described
// its answer and reported the connection (ms since the epoch; 0 before):
// every instance made in this process is wrapped.
class LibraryTimes : public Tandro::ITandro, public Tandro::ITandroObserver, public TandroControl::Wrapper
{
public:
    static void install()
    {
        TandroControl::setCreateHook([](Tandro::ITandroObserver *observer, const TandroControl::Make &make)
                                         -> std::shared_ptr<Tandro::ITandro> {
            auto wrapper = std::make_shared<LibraryTimes>(observer);
            wrapper->m_inner = make(wrapper.get());
            return wrapper->m_inner ? wrapper : nullptr;
        });
    }
    static void clear() { s_answered = s_described = s_connected = 0; }
    static qint64 answered() { return s_answered; }
    static qint64 described() { return s_described; }
    static qint64 connected() { return s_connected; }

    explicit LibraryTimes(Tandro::ITandroObserver *observer)
        : m_observer(observer)
    {
    }
    Tandro::ITandro *wrappedInstance() override { return m_inner.get(); }

    void init(const _InitParam &param) override { m_inner->init(param); }
    void reserved1() override { m_inner->reserved1(); }
    bool changeAudioDevice(const char *microphone, const char *speaker) override
    {
        return m_inner->changeAudioDevice(microphone, speaker);
    }
    void setMode(int mode) override { m_inner->setMode(mode); }
    std::shared_ptr<Tandro::IMediaStream> getLocalStream() override { return m_inner->getLocalStream(); }
    void call(const Tandro::_PeerConnectionInfo &peer, Tandro::LocalDescriptionCallback callback) override
    {
        m_inner->call(peer, std::move(callback));
    }
    void answer(const Tandro::_PeerConnectionInfo &peer, std::shared_ptr<Tandro::_SdpAndCandidates> offer,
                Tandro::LocalDescriptionCallback callback) override
    {
        s_answered = QDateTime::currentMSecsSinceEpoch();
        m_inner->answer(peer, std::move(offer),
                        [callback](std::shared_ptr<Tandro::_SdpAndCandidates> description, int error) {
                            s_described = QDateTime::currentMSecsSinceEpoch();
                            callback(std::move(description), error);
                        });
    }
    void hangup(const char *peerId) override { m_inner->hangup(peerId); }
    void addRemoteCandidate(const char *peerId, const char *candidate) override
    {
        m_inner->addRemoteCandidate(peerId, candidate);
    }
    void setRemoteAnswer(const char *peerId, const char *sdp, const char *event) override
    {
        m_inner->setRemoteAnswer(peerId, sdp, event);
    }
    bool isPeerConnected(const char *peerId) override { return m_inner->isPeerConnected(peerId); }

    void onStreamAdded(std::shared_ptr<Tandro::IMediaStream> stream) override
    {
        if (!s_connected)
            s_connected = QDateTime::currentMSecsSinceEpoch();
        m_observer->onStreamAdded(std::move(stream));
    }
    void onStreamRemoved(std::shared_ptr<Tandro::IMediaStream> stream) override
    {
        m_observer->onStreamRemoved(std::move(stream));
    }
    void onPeerClosed(const char *peerId) override { m_observer->onPeerClosed(peerId); }
    void onLog(const char *text) override { m_observer->onLog(text); }

private:
    static std::atomic<qint64> s_answered;
    static std::atomic<qint64> s_described;
    static std::atomic<qint64> s_connected;
    Tandro::ITandroObserver *const m_observer;
    std::shared_ptr<Tandro::ITandro> m_inner;
};

std::atomic<qint64> LibraryTimes::s_answered{0};
std::atomic<qint64> LibraryTimes::s_described{0};
std::atomic<qint64> LibraryTimes::s_connected{0};

// The presenter's side of co-hosting, as the program runs it, in a room of
// the local service.
class Presenter
{
public:
    static constexpr int kWaitMs = 60000;

    bool start()
    {
        if (!m_room.start()) {
            std::fprintf(stderr, "%s\n", qPrintable(m_room.failure()));
            return false;
        }
        QObject::connect(m_room.speaker()->handler(), &CMultiChatHandler::signalReceiveOffer, [this] {
            if (!m_offerAt)
                m_offerAt = QDateTime::currentMSecsSinceEpoch();
        });
        return m_room.open();
    }
    void stop() { m_room.stop(); }

    LocalService &service() { return m_room.service(); }

    // One talk: the viewer asks (ask()), the presenter accepts, both sides
    // get pictures, the presenter hangs up. The viewer's own times come from
    // viewerTimes() (Date.now() of "answerReceived" and "firstFrame").
    // Milliseconds from the accept: offer at the presenter, answer at the
    // viewer, first picture at the presenter, at the viewer; empty when the
    // talk did not come about.
    std::vector<double> talk(const QString &viewerId, const std::function<void()> &ask,
                             const std::function<QJsonObject()> &viewerTimes)
    {
        ask();
        if (!WebTestCase::waitUntil([&] { return m_room.requestRow(viewerId) != nullptr; }, kWaitMs))
            return {};
        IBroadcastEngine *engine = CBroadcastEngine::engine();
        const int before = VelaEngine2Control::pushedSource(engine, "mevoz").videoFrames;
        m_offerAt = 0;
        LibraryTimes::clear();
        const qint64 accepted = QDateTime::currentMSecsSinceEpoch();
        m_acceptedAt = accepted;
        CoHostPresenter::click(m_room.requestRow(viewerId));
        m_room.stopPanelTimers();
        qint64 firstAtPresenter = 0;
        QJsonObject times;
        const bool done = WebTestCase::waitUntil([&] {
            if (!firstAtPresenter && VelaEngine2Control::pushedSource(engine, "mevoz").videoFrames > before)
                firstAtPresenter = QDateTime::currentMSecsSinceEpoch();
            if (firstAtPresenter)
                times = viewerTimes();
            return firstAtPresenter && times.contains(QStringLiteral("firstFrame"));
        }, kWaitMs);
        const auto since = [accepted](double at) { return at > 0 ? at - double(accepted) : -1.0; };
        std::vector<double> out;
        if (done) {
            out = {since(double(m_offerAt)), since(times.value(QStringLiteral("answerReceived")).toDouble()),
                   since(double(firstAtPresenter)), since(times.value(QStringLiteral("firstFrame")).toDouble())};
        }
        if (VelaRunoVideoOnlinelistWidget *row = m_room.requestRow(viewerId))
            CoHostPresenter::click(row);
        WebTestCase::waitUntil([engine] { return !engine->hasSource("mevoz"); }, kWaitMs);
        // The viewer's side ends before the next talk begins.
        WebTestCase::spin(500);
        return out;
    }

    // When the last talk was accepted (ms since the epoch).
    qint64 acceptedAt() const { return m_acceptedAt; }

private:
    CoHostPresenter m_room;
    qint64 m_offerAt = 0;
    qint64 m_acceptedAt = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints the talks' figures under that viewer's name: each talk, then the medians.
void report(const char *viewer, const std::vector<std::vector<double>> &talks)
{
    static const char *const names[] = {"offer at the presenter", "answer at the viewer",
                                        "first picture at the presenter", "first picture at the viewer"};
    if (talks.empty()) {
        std::printf("%s: no talk came about\n", viewer);
        return;
    }
    for (size_t t = 0; t < talks.size(); ++t) {
        std::printf("%s, talk %zu, ms after the accept:", viewer, t + 1);
        for (size_t i = 0; i < 4; ++i)
            std::printf(" %s %.0f%s", names[i], talks[t][i], i < 3 ? "," : "\n");
    }
    std::printf("%s, median of %zu talks, ms after the accept:", viewer, talks.size());
    for (size_t i = 0; i < 4; ++i) {
        std::vector<double> column;
        for (const auto &talk : talks)
            column.push_back(talk[i]);
        std::printf(" %s %.0f%s", names[i], median(column), i < 3 ? "," : "\n");
    }
}

bool runProgram(int rounds)
{
    Presenter presenter;
    if (!presenter.start()) {
        std::fprintf(stderr, "the presenter's co-hosting did not start\n");
        presenter.stop();
        return false;
    }
    LocalService &service = presenter.service();
    const QString room = CoHostPresenter::kRoom;
    bool ok = true;

    std::vector<std::vector<double>> talks;
    for (int r = 0; r < rounds; ++r) {
        const QString id = QStringLiteral("bench-viewer-%1").arg(r);
        service.addPerson(room, id, id);
        const auto talk = presenter.talk(
            id,
            [&] {
                service.sendAs(room, id, QStringLiteral("request_speak"),
                               QJsonObject{{"viewerId", id}, {"viewerName", id}, {"type", "audiovideo"}});
            },
            [&] { return service.viewer(room, id).value(QStringLiteral("times")).toObject(); });
        if (!talk.empty())
            talks.push_back(talk);
    }
    report("the service's viewer", talks);
    ok = ok && !talks.empty();

    for (const auto kind : {BrowserViewer::Chromium, BrowserViewer::Firefox}) {
        const QByteArray name = BrowserViewer::nameOf(kind).toUtf8();
        if (!BrowserViewer::installed(kind)) {
            std::printf("%s: not installed\n", name.constData());
            continue;
        }
        BrowserViewer browser;
        const QString id = BrowserViewer::nameOf(kind) + QStringLiteral("-bench");
        if (!browser.start(kind, service, room, id, id, CoHostPresenter::kPassword)) {
            std::printf("%s: the viewer page did not open\n", name.constData());
            ok = false;
            continue;
        }
        talks.clear();
        for (int r = 0; r < rounds; ++r) {
            browser.call(QStringLiteral("clearTimes"));
            const auto talk = presenter.talk(
                id, [&] { browser.call(QStringLiteral("requestSpeak"), {QStringLiteral("audiovideo"), QStringLiteral("vp8")}); },
                [&] { return browser.state().value(QStringLiteral("times")).toObject(); });
            if (!talk.empty())
                talks.push_back(talk);
        }
        report(name.constData(), talks);
        ok = ok && !talks.empty();
    }
    presenter.stop();
    return ok;
}

// The viewers of the first talks: name, browser (none: the service's own
// viewer) and the codec it prefers for pictures.
struct FirstTalkViewer {
    const char *name;
    const char *browser;
    const char *codec;
};
const FirstTalkViewer kFirstTalkViewers[] = {{"the service's viewer", "", "vp8"},
                                             {"chromium, VP8", "chromium", "vp8"},
                                             {"chromium, H.264", "chromium", "h264"},
                                             {"firefox", "firefox", "vp8"}};
// Columns of a first talk, ms after the accept (the age: ms before it; -1:
// the viewer does not tell).
const char *const kFirstTalkColumns[] = {"age of the presenter",
                                         "accept at the viewer",
                                         "offer sent",
                                         "offer in the library",
                                         "offer handled",
                                         "answer described",
                                         "answer at the viewer",
                                         "connected",
                                         "first picture at the presenter",
                                         "first picture at the viewer"};
constexpr int kFirstTalkColumnCount = int(sizeof kFirstTalkColumns / sizeof *kFirstTalkColumns);
// How long the viewer waits for the accept after asking: its camera is
// running by then, as when a person waits for the presenter to accept.
constexpr int kCameraMs = 1500;
constexpr int kStepMs = 60000;

// Lines from this process's standard input, as they come.
class InputLines
{
public:
    InputLines()
        : m_notifier(STDIN_FILENO, QSocketNotifier::Read)
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] {
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                m_notifier.setEnabled(false);
                m_ended = true;
                return;
            }
            m_pending.append(buffer, int(got));
        });
    }
    // The next line, waited for; empty at the input's end.
    QByteArray next()
    {
        WebTestCase::waitUntil([this] { return m_ended || m_pending.contains('\n'); }, 10 * kStepMs);
        const int end = m_pending.indexOf('\n');
        if (end < 0)
            return {};
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        return line;
    }

private:
    QSocketNotifier m_notifier;
    QByteArray m_pending;
    bool m_ended = false;
};

// The presenter of one first talk, in this fresh process, with a local
// service of its own. Prints "ready <the service's port>" once in the room;
// then told on its input when to accept ("accept <viewer id>") and to hang
// up ("hangup"); prints its times of the talk (ms since the epoch) as a JSON
// object.
int firstTalkPresenter(qint64 processStart)
{
    LibraryTimes::install();
    InputLines input;
    CoHostPresenter room;
    if (!room.start() || !room.open()) {
        std::fprintf(stderr, "the presenter's co-hosting did not start: %s\n", qPrintable(room.failure()));
        return 1;
    }
    qint64 offerHandled = 0;
    QObject::connect(room.speaker()->handler(), &CMultiChatHandler::signalReceiveOffer, [&] {
        if (!offerHandled)
            offerHandled = QDateTime::currentMSecsSinceEpoch();
    });
    std::printf("ready %u\n", unsigned(room.service().port()));
    std::fflush(stdout);
    const QByteArray command = input.next();
    if (!command.startsWith("accept "))
        return 1;
    const QString viewerId = QString::fromUtf8(command.mid(7));
    if (!WebTestCase::waitUntil([&] { return room.requestRow(viewerId) != nullptr; }, kStepMs)) {
        std::fprintf(stderr, "no request of %s came\n", qPrintable(viewerId));
        return 1;
    }
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    const int before = VelaEngine2Control::pushedSource(engine, "mevoz").videoFrames;
    const qint64 accepted = QDateTime::currentMSecsSinceEpoch();
    CoHostPresenter::click(room.requestRow(viewerId));
    room.stopPanelTimers();
    qint64 firstPicture = 0;
    WebTestCase::waitUntil([&] {
        if (VelaEngine2Control::pushedSource(engine, "mevoz").videoFrames > before)
            firstPicture = QDateTime::currentMSecsSinceEpoch();
        return firstPicture != 0;
    }, kStepMs);
    const QJsonObject times{{"processStart", double(processStart)}, {"accepted", double(accepted)},
                            {"offerInLibrary", double(LibraryTimes::answered())},
                            {"offerHandled", double(offerHandled)},
                            {"described", double(LibraryTimes::described())},
                            {"connected", double(LibraryTimes::connected())},
                            {"firstPicture", double(firstPicture)}};
    std::printf("%s\n", QJsonDocument(times).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    input.next();
    if (VelaRunoVideoOnlinelistWidget *row = room.requestRow(viewerId))
        CoHostPresenter::click(row);
    WebTestCase::waitUntil([engine] { return !engine->hasSource("mevoz"); }, kStepMs);
    // The hang-up reaches the room before the presenter goes.
    WebTestCase::spin(500);
    room.stop();
    return firstPicture ? 0 : 1;
}

// The next line the process printed, waited for; empty when none came.
QByteArray lineOf(QProcess &process)
{
    WebTestCase::waitUntil([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }, kStepMs);
    return process.canReadLine() ? process.readLine().trimmed() : QByteArray();
}

// One first talk: a new presenter process with its own service, and a new
// viewer of that kind (its browser started) in its room, asking to speak. Its
// columns, empty when the talk did not come about.
std::vector<double> firstTalk(const FirstTalkViewer &viewer)
{
    QProcess presenter;
    presenter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program's realtime page is found in the working folder.
    presenter.setWorkingDirectory(QCoreApplication::applicationDirPath());
    presenter.start(QCoreApplication::applicationFilePath(), {QStringLiteral("first-talk")});
    const QByteArray ready = lineOf(presenter);
    LocalService service;
    if (ready.startsWith("ready "))
        service.useRunning(quint16(ready.mid(6).toUInt()));
    const QString room = CoHostPresenter::kRoom;
    std::function<void()> ask;
    std::function<QJsonObject()> viewerTimes;
    QString id;
    BrowserViewer browser;
    if (!*viewer.browser) {
        id = QStringLiteral("bench-viewer");
        service.addPerson(room, id, id);
        ask = [&] {
            service.sendAs(room, id, QStringLiteral("request_speak"),
                           QJsonObject{{"viewerId", id}, {"viewerName", id}, {"type", "audiovideo"}});
        };
        viewerTimes = [&] { return service.viewer(room, id).value(QStringLiteral("times")).toObject(); };
    } else {
        const auto kind = std::strcmp(viewer.browser, "firefox") ? BrowserViewer::Chromium : BrowserViewer::Firefox;
        id = BrowserViewer::nameOf(kind) + QStringLiteral("-first");
        if (service.port() && !browser.start(kind, service, room, id, id, CoHostPresenter::kPassword))
            std::fprintf(stderr, "%s: the viewer page did not open\n", viewer.name);
        ask = [&] {
            browser.call(QStringLiteral("requestSpeak"), {QStringLiteral("audiovideo"), QString::fromLatin1(viewer.codec)});
        };
        viewerTimes = [&] { return browser.state().value(QStringLiteral("times")).toObject(); };
    }
    std::vector<double> out;
    QJsonObject times;
    QJsonObject atViewer;
    if (service.port()) {
        ask();
        WebTestCase::spin(kCameraMs);
        presenter.write("accept " + id.toUtf8() + "\n");
        times = QJsonDocument::fromJson(lineOf(presenter)).object();
        WebTestCase::waitUntil([&] {
            atViewer = viewerTimes();
            return atViewer.contains(QStringLiteral("firstFrame"));
        }, kStepMs);
        presenter.write("hangup\n");
    }
    presenter.closeWriteChannel();
    if (!presenter.waitForFinished(kStepMs)) {
        presenter.kill();
        presenter.waitForFinished();
    }
    browser.stop();
    const double accepted = times.value(QStringLiteral("accepted")).toDouble();
    if (presenter.exitCode() != 0 || accepted <= 0 || !atViewer.contains(QStringLiteral("firstFrame"))) {
        std::fprintf(stderr, "%s: no talk (presenter %s, exit code %d; the viewer's times %s)\n", viewer.name,
                     ready.constData(), presenter.exitCode(), QJsonDocument(atViewer).toJson(QJsonDocument::Compact).constData());
        return out;
    }
    const auto since = [accepted](double at) { return at > 0 ? at - accepted : -1.0; };
    out = {accepted - times.value(QStringLiteral("processStart")).toDouble(),
           since(atViewer.value(QStringLiteral("accepted")).toDouble()),
           since(atViewer.value(QStringLiteral("offerSent")).toDouble()),
           since(times.value(QStringLiteral("offerInLibrary")).toDouble()),
           since(times.value(QStringLiteral("offerHandled")).toDouble()),
           since(times.value(QStringLiteral("described")).toDouble()),
           since(atViewer.value(QStringLiteral("answerReceived")).toDouble()),
           since(times.value(QStringLiteral("connected")).toDouble()),
           since(times.value(QStringLiteral("firstPicture")).toDouble()),
           since(atViewer.value(QStringLiteral("firstFrame")).toDouble())};
    return out;
}

// Prints each first talk and, per column, the median and the worst.
void reportFirstTalks(const char *viewer, const std::vector<std::vector<double>> &talks, int asked)
{
    std::printf("%s, fresh presenters: %zu of %d talks came about\n", viewer, talks.size(), asked);
    for (size_t t = 0; t < talks.size(); ++t) {
        std::printf("%s, fresh presenter %zu, ms:", viewer, t + 1);
        for (int i = 0; i < kFirstTalkColumnCount; ++i)
            std::printf(" %s %.0f%s", kFirstTalkColumns[i], talks[t][size_t(i)], i + 1 < kFirstTalkColumnCount ? "," : "\n");
    }
    if (talks.empty())
        return;
    for (const bool worst : {false, true}) {
        std::printf("%s, fresh presenters, %s, ms:", viewer, worst ? "worst" : "median");
        for (int i = 0; i < kFirstTalkColumnCount; ++i) {
            std::vector<double> column;
            for (const auto &talk : talks)
                column.push_back(talk[size_t(i)]);
            // The worst age is the youngest.
            const double value = !worst ? median(column)
                                 : i == 0 ? *std::min_element(column.begin(), column.end())
                                          : *std::max_element(column.begin(), column.end());
            std::printf(" %s %.0f%s", kFirstTalkColumns[i], value, i + 1 < kFirstTalkColumnCount ? "," : "\n");
        }
    }
}

// The first talks of fresh presenters, each viewer kind in turn.
bool runFirstTalks(int count)
{
    bool ok = true;
    for (const FirstTalkViewer &viewer : kFirstTalkViewers) {
        if (*viewer.browser
            && !BrowserViewer::installed(std::strcmp(viewer.browser, "firefox") ? BrowserViewer::Chromium
                                                                                : BrowserViewer::Firefox)) {
            std::printf("%s: not installed\n", viewer.name);
            continue;
        }
        std::vector<std::vector<double>> talks;
        for (int i = 0; i < count; ++i) {
            const auto talk = firstTalk(viewer);
            if (!talk.empty())
                talks.push_back(talk);
        }
        reportFirstTalks(viewer.name, talks, count);
        ok = ok && !talks.empty();
    }
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    const qint64 processStart = QDateTime::currentMSecsSinceEpoch();
    BenchSetup::quietOffscreen();
    qputenv("VELALIVE_ENGINE_BACKEND", "standin");
    // The service, the browsers and the web engine's helpers end with the benchmark.
    ProcessTree::becomeSubreaper();
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("first-talk"))
        return firstTalkPresenter(processStart);
    const int seconds = std::max(0, BenchSetup::intArgument(1, 5));
    const int rounds = std::max(0, BenchSetup::intArgument(2, 3));
    const int fresh = std::max(0, BenchSetup::intArgument(3, 5));
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    bool ok = true;
    if (seconds > 0) {
        ok = run(640, 360, seconds) && ok;
        ok = run(1280, 720, seconds) && ok;
    }
    if (rounds > 0)
        ok = runProgram(rounds) && ok;
    if (fresh > 0)
        ok = runFirstTalks(fresh) && ok;
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    ProcessTree::endDescendants(2000);
    return ok ? 0 : 1;
}
