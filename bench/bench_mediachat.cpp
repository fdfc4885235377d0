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
//   bench_mediachat [seconds per size] [rounds per viewer]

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
#include <QtTest>

#include <sys/resource.h>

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
        const qint64 accepted = QDateTime::currentMSecsSinceEpoch();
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

private:
    CoHostPresenter m_room;
    qint64 m_offerAt = 0;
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

} // namespace

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    qputenv("VELALIVE_ENGINE_BACKEND", "standin");
    // The service, the browsers and the web engine's helpers end with the benchmark.
    ProcessTree::becomeSubreaper();
    QApplication app(argc, argv);
    const double seconds = std::max(1, BenchSetup::intArgument(1, 5));
    const int rounds = std::max(1, BenchSetup::intArgument(2, 3));
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    bool ok = run(640, 360, seconds);
    ok = run(1280, 720, seconds) && ok;
    ok = runProgram(rounds) && ok;
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    ProcessTree::endDescendants(2000);
    return ok ? 0 : 1;
}
