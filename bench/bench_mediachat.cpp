// The media-chat library between two instances in one process, over WebRTC
// on this machine, as a presenter and one co-host: time from the answer to
// the first decoded picture on each side, pictures per second held, the
// picture's delay from the sender's frame generator to the receiver's
// renderer (a frame counter drawn into the picture and read back), and the
// CPU both sides use together.
//   bench_mediachat [seconds per size]

#include <ITandro.h>
#include <TandroControl.h>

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
    std::printf("%dx%d: first picture after the answer: at the co-host %.0f ms, at the presenter %.0f ms\n", width,
                height, ms(firstAtCoHost), ms(firstAtPresenter));
    std::printf("%dx%d: pictures per second (30 sent): at the co-host %.1f, at the presenter %.1f\n", width, height,
                coHost.renderer->measured() / wall, presenter.renderer->measured() / wall);
    std::printf("%dx%d: picture delay presenter -> co-host: median %.0f ms, 95th percentile %.0f ms\n", width, height,
                coHost.renderer->delayPercentile(0.5), coHost.renderer->delayPercentile(0.95));
    std::printf("%dx%d: CPU of both sides together: %.0f%% of one core\n", width, height, 100.0 * cpu / wall);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;
    bool ok = run(640, 360, seconds);
    ok = run(1280, 720, seconds) && ok;
    return ok ? 0 : 1;
}
