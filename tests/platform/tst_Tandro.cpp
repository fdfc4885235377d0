// The media-chat library on its own: two instances in one process, the test
// carrying their texts between them as the room's channel would.

#include <ITandro.h>
#include <TandroControl.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Tandro;

namespace {

constexpr int kWaitMs = 20000;
const uint8_t kBarLuma[8] = {235, 210, 170, 145, 106, 81, 41, 16};

// Remembers every report, and whether one came on the test's own thread.
class Observer : public ITandroObserver
{
public:
    void onStreamAdded(std::shared_ptr<IMediaStream> stream) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        check();
        added.push_back(stream);
    }
    void onStreamRemoved(std::shared_ptr<IMediaStream> stream) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        check();
        removed.push_back(stream->id());
    }
    void onPeerClosed(const char *peerId) override
    {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(mutex);
            check();
            closed.push_back(peerId);
            hook = onClosed;
        }
        if (hook)
            hook();
    }
    void onLog(const char *text) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        logs.push_back(text);
    }
    void check()
    {
        if (std::this_thread::get_id() == testThread)
            onTestThread = true;
        ++reports;
    }

    template <typename T>
    T read(T Observer::*field)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return this->*field;
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return reports;
    }
    bool logged(const std::string &part)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string &line : logs) {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::mutex mutex;
    std::thread::id testThread = std::this_thread::get_id();
    bool onTestThread = false;
    int reports = 0;
    std::vector<std::shared_ptr<IMediaStream>> added;
    std::vector<std::string> removed;
    std::vector<std::string> closed;
    std::vector<std::string> logs;
    std::function<void()> onClosed;
};

class VideoSink : public VideoRenderInterface
{
public:
    void render(const uint8_t *buffer, int width, int height, int byteSize, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++frames;
        w = width;
        h = height;
        last.assign(buffer, buffer + byteSize);
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    std::vector<uint8_t> picture(int &width, int &height)
    {
        std::lock_guard<std::mutex> lock(mutex);
        width = w;
        height = h;
        return last;
    }

private:
    std::mutex mutex;
    int frames = 0;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> last;
};

class AudioSink : public AudioRenderInterface
{
public:
    void onAudioData(const void *data, int bitsPerSample, int sampleRate, int channels, int frames) override
    {
        const auto *samples = static_cast<const int16_t *>(data);
        int peak = 0;
        for (int i = 0; i < frames * channels; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        std::lock_guard<std::mutex> lock(mutex);
        ++blocks;
        format = {bitsPerSample, sampleRate, channels, frames};
        loudest = std::max(loudest, peak);
    }
    int count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return blocks;
    }

    std::mutex mutex;
    int blocks = 0;
    std::vector<int> format;
    int loudest = 0;
};

// A fixed NV12 picture: luma (x + 3y) & 255, U 100, V 200.
class Generator : public VideoFrameGeneratorInterface
{
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    Generator()
        : nv12(kWidth * kHeight * 3 / 2, 0)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                nv12[size_t(y * kWidth + x)] = uint8_t((x + 3 * y) & 255);
        for (size_t i = kWidth * kHeight; i < nv12.size(); i += 2) {
            nv12[i] = 100;
            nv12[i + 1] = 200;
        }
    }
    int copyFrame(uint8_t *destination, int capacity) override
    {
        if (capacity < int(nv12.size()))
            return 0;
        std::memcpy(destination, nv12.data(), nv12.size());
        return int(nv12.size());
    }
    int frameSize() override { return int(nv12.size()); }
    int height() override { return kHeight; }
    int width() override { return kWidth; }
    int frameRate() override { return 25; }
    int reservedValue() override { return 0; }

    std::vector<uint8_t> nv12;
};

// The library's answer to one call or answer.
struct Description
{
    std::mutex mutex;
    bool done = false;
    int error = -1;
    _SdpAndCandidates value;

    LocalDescriptionCallback callback()
    {
        return [this](std::shared_ptr<_SdpAndCandidates> d, int e) {
            std::lock_guard<std::mutex> lock(mutex);
            value = *d;
            error = e;
            done = true;
        };
    }
    bool wait()
    {
        return QTest::qWaitFor([this] {
            std::lock_guard<std::mutex> lock(mutex);
            return done;
        }, kWaitMs);
    }
};

// One side of a conversation: an instance, its observer and its sinks.
struct Side
{
    explicit Side(bool withGenerator)
    {
        tandro = ITandro::create(&observer);
        if (!tandro)
            return;
        ITandro::_InitParam param;
        if (withGenerator)
            param.frameGenerator = std::make_shared<Generator>();
        tandro->setMode(2);
        tandro->init(param);
    }
    Observer observer;
    std::shared_ptr<ITandro> tandro;
    std::shared_ptr<VideoSink> video = std::make_shared<VideoSink>();
    std::shared_ptr<AudioSink> audio = std::make_shared<AudioSink>();
    std::shared_ptr<IMediaStream> remote;
};

bool waitUntil(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, kWaitMs);
}

} // namespace

class tst_Tandro : public QObject
{
    Q_OBJECT

private:
    // a calls b (as peer "b"), b answers (as peer "a"); each side's stream
    // gets its sinks. False when the connection did not come up.
    static bool connectSides(Side &a, Side &b, int callMedia = 1, int answerMedia = 1)
    {
        Description offer;
        a.tandro->call({"b", callMedia}, offer.callback());
        if (!offer.wait() || offer.error != 0)
            return false;
        Description answer;
        auto sent = std::make_shared<_SdpAndCandidates>();
        sent->sdp = offer.value.sdp;
        sent->type = offer.value.type;
        b.tandro->answer({"a", answerMedia}, sent, answer.callback());
        if (!answer.wait() || answer.error != 0)
            return false;
        a.tandro->setRemoteAnswer("b", answer.value.sdp.c_str(), answer.value.type.c_str());
        for (const std::string &c : answer.value.candidates)
            a.tandro->addRemoteCandidate("b", c.c_str());
        for (const std::string &c : offer.value.candidates)
            b.tandro->addRemoteCandidate("a", c.c_str());
        for (Side *side : {&a, &b}) {
            if (!waitUntil([side] { return !side->observer.read(&Observer::added).empty(); }))
                return false;
            side->remote = side->observer.read(&Observer::added).front();
            side->remote->setVideoRender(side->video);
            side->remote->setAudioRender(side->audio);
        }
        return true;
    }

    // Sound blocks the sink still gets once the picture has moved on: after
    // this, any sound sent before a change has arrived.
    static int settledAudio(Side &side)
    {
        const int frames = side.video->count();
        waitUntil([&] { return side.video->count() >= frames + 2; });
        return side.audio->count();
    }

private slots:
    void picturesAndSoundBothWays();
    void disabledStreams();
    void mediaTypeZeroSendsNoPicture();
    void hangupSeenOnBothSides();
    void malformedTexts_data();
    void malformedTexts();
    void malformedOffer();
    void earlyCandidateIsDropped();
    void badHeaderEndsConnection();
    void refusedConnectionFails();
    void destroyedMidCall();
    void destroyedInsideCallback();
    void nullCreate();
};

void tst_Tandro::picturesAndSoundBothWays()
{
    Side a(true);
    Side b(false);
    QVERIFY(!TandroControl::setTestPictureSize(b.tandro.get(), 0, 480));
    QVERIFY(!TandroControl::setTestPictureSize(b.tandro.get(), 640, 4097));
    QVERIFY(TandroControl::setTestPictureSize(b.tandro.get(), 641, 481));
    QVERIFY(connectSides(a, b));
    QVERIFY(a.tandro->isPeerConnected("b"));
    QVERIFY(b.tandro->isPeerConnected("a"));
    QCOMPARE(a.remote->id(), "b");
    QCOMPARE(b.remote->id(), "a");

    QVERIFY(waitUntil([&] { return a.video->count() >= 3 && b.video->count() >= 3; }));
    QVERIFY(waitUntil([&] { return a.audio->count() >= 3 && b.audio->count() >= 3; }));

    // b saw a's generator picture, converted to I420.
    int w = 0;
    int h = 0;
    std::vector<uint8_t> fromA = b.video->picture(w, h);
    QCOMPARE(w, Generator::kWidth);
    QCOMPARE(h, Generator::kHeight);
    QCOMPARE(int(fromA.size()), w * h * 3 / 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            QCOMPARE(fromA[size_t(y * w + x)], uint8_t((x + 3 * y) & 255));
    QCOMPARE(int(std::count(fromA.begin() + w * h, fromA.begin() + w * h * 5 / 4, 100)), w * h / 4);
    QCOMPARE(int(std::count(fromA.begin() + w * h * 5 / 4, fromA.end(), 200)), w * h / 4);

    // a saw b's test picture of odd sides: chroma rounded up, bars in the bottom row.
    std::vector<uint8_t> fromB = a.video->picture(w, h);
    QCOMPARE(w, 641);
    QCOMPARE(h, 481);
    QCOMPARE(int(fromB.size()), 641 * 481 + 2 * 321 * 241);
    const uint8_t *bottom = fromB.data() + size_t(480) * 641;
    for (int bar = 0; bar < 8; ++bar)
        QCOMPARE(bottom[(2 * bar + 1) * 641 / 16], kBarLuma[bar]);
    // The frame number counts on from picture to picture.
    const auto number = [](const std::vector<uint8_t> &p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    };
    const uint32_t first = number(fromB);
    QVERIFY(waitUntil([&] { return number(a.video->picture(w, h)) > first; }));

    {
        std::lock_guard<std::mutex> lock(a.audio->mutex);
        QCOMPARE(a.audio->format, (std::vector<int>{16, 48000, 1, 480}));
        QVERIFY(a.audio->loudest > 4000);
    }
    {
        std::lock_guard<std::mutex> lock(b.audio->mutex);
        QCOMPARE(b.audio->format, (std::vector<int>{16, 48000, 1, 480}));
    }
    const TandroControl::Received seen = TandroControl::received(a.tandro.get(), "b");
    QVERIFY(seen.hasVideoRender && seen.hasAudioRender);
    QVERIFY(seen.videoFrames >= 3);
    QCOMPARE(seen.lastWidth, 641);
    QCOMPARE(seen.lastByteSize, 641 * 481 + 2 * 321 * 241);
    QVERIFY(!a.observer.read(&Observer::onTestThread));
    QVERIFY(!b.observer.read(&Observer::onTestThread));
}

void tst_Tandro::disabledStreams()
{
    Side a(false);
    Side b(false);
    QVERIFY(connectSides(a, b));
    QVERIFY(waitUntil([&] { return b.audio->count() >= 2 && a.audio->count() >= 2; }));

    // a's microphone off: b hears nothing more, the picture goes on.
    std::shared_ptr<IMediaStream> local = a.tandro->getLocalStream();
    QVERIFY(local);
    QCOMPARE(local->id(), "local");
    local->setEnabled(false);
    const int heard = settledAudio(b);
    const int frames = b.video->count();
    QVERIFY(waitUntil([&] { return b.video->count() >= frames + 3; }));
    QCOMPARE(b.audio->count(), heard);

    // b's stream of a muted at a: a hears nothing more of b.
    a.remote->setEnabled(false);
    const int aHeard = settledAudio(a);
    const int aFrames = a.video->count();
    QVERIFY(waitUntil([&] { return a.video->count() >= aFrames + 3; }));
    QCOMPARE(a.audio->count(), aHeard);

    // Back on: sound flows again.
    local->setEnabled(true);
    QVERIFY(waitUntil([&] { return b.audio->count() > heard + 2; }));
    const auto enabled = TandroControl::callsNamed(a.tandro.get(), "stream.setEnabled");
    QCOMPARE(int(enabled.size()), 3);
    QCOMPARE(enabled[1].args, (std::vector<std::string>{"b", "false"}));
}

void tst_Tandro::mediaTypeZeroSendsNoPicture()
{
    Side a(true);
    Side b(false);
    QVERIFY(connectSides(a, b, 0, 1));
    // b answered with pictures; a called for sound only.
    QVERIFY(waitUntil([&] { return a.video->count() >= 3 && b.audio->count() >= 3; }));
    QCOMPARE(b.video->count(), 0);
}

void tst_Tandro::hangupSeenOnBothSides()
{
    Side a(false);
    Side b(false);
    QVERIFY(connectSides(a, b));
    // Operations work inside a report.
    std::atomic<bool> connectedInside{true};
    b.observer.onClosed = [&] { connectedInside = b.tandro->isPeerConnected("a"); };
    a.tandro->hangup("b");
    QVERIFY(!a.tandro->isPeerConnected("b"));
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::closed).size() == 1; }));
    QCOMPARE(b.observer.read(&Observer::closed), std::vector<std::string>{"a"});
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::removed).size() == 1; }));
    QCOMPARE(b.observer.read(&Observer::removed), std::vector<std::string>{"a"});
    QVERIFY(!connectedInside);
    QVERIFY(waitUntil([&] { return a.observer.read(&Observer::removed).size() == 1; }));
    QCOMPARE(a.observer.read(&Observer::removed), std::vector<std::string>{"b"});
    // The side that hung up hears no "closed".
    QVERIFY(a.observer.read(&Observer::closed).empty());
    QVERIFY(!b.tandro->isPeerConnected("a"));
}

void tst_Tandro::malformedTexts_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("logged");
    QTest::newRow("not ours") << "candidate:1 1 udp 2122260223 10.0.0.5 51000 typ host" << "malformed candidate";
    QTest::newRow("no port") << "TANDRO/1 candidate 127.0.0.1" << "malformed candidate";
    QTest::newRow("port 0") << "TANDRO/1 candidate 127.0.0.1 0" << "malformed candidate";
    QTest::newRow("port too big") << "TANDRO/1 candidate 127.0.0.1 70000" << "malformed candidate";
    QTest::newRow("another host") << "TANDRO/1 candidate 10.1.2.3 5000" << "not on loopback";
    QTest::newRow("a name") << "TANDRO/1 candidate localhost 5000" << "not on loopback";
}

void tst_Tandro::malformedTexts()
{
    QFETCH(QString, candidate);
    QFETCH(QString, logged);
    Side a(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    a.tandro->setRemoteAnswer("b", "TANDRO/1 xyz", "answer");
    QVERIFY(waitUntil([&] { return a.observer.logged("malformed answer from b"); }));

    Side b(false);
    Description answer;
    auto sent = std::make_shared<_SdpAndCandidates>(offer.value);
    b.tandro->answer({"a", 1}, sent, answer.callback());
    QVERIFY(answer.wait());
    QCOMPARE(answer.error, 0);
    b.tandro->addRemoteCandidate("a", candidate.toUtf8().constData());
    QVERIFY(waitUntil([&] { return b.observer.logged(logged.toStdString()); }));
    QVERIFY(!b.tandro->isPeerConnected("a"));
    // Nothing came up on either side.
    QVERIFY(b.observer.read(&Observer::added).empty());
    QVERIFY(a.observer.read(&Observer::added).empty());
}

void tst_Tandro::malformedOffer()
{
    Side b(false);
    Description answer;
    auto offer = std::make_shared<_SdpAndCandidates>();
    offer->sdp = "v=0 o=- 1 IN IP4 10.0.0.5";
    offer->type = "offer";
    b.tandro->answer({"a", 1}, offer, answer.callback());
    QVERIFY(answer.wait());
    QVERIFY(answer.error != 0);
    QVERIFY(answer.value.sdp.empty());
    QVERIFY(waitUntil([&] { return b.observer.logged("malformed offer"); }));
    // No peer was made: its candidates are dropped as early ones.
    b.tandro->addRemoteCandidate("a", "TANDRO/1 candidate 127.0.0.1 5000");
    QVERIFY(waitUntil([&] { return b.observer.logged("before its remote description"); }));
}

void tst_Tandro::earlyCandidateIsDropped()
{
    Side a(false);
    Side b(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    const std::string candidate = offer.value.candidates.front();
    b.tandro->addRemoteCandidate("a", candidate.c_str());
    QVERIFY(waitUntil([&] { return b.observer.logged("candidate for a before its remote description dropped"); }));

    Description answer;
    b.tandro->answer({"a", 1}, std::make_shared<_SdpAndCandidates>(_SdpAndCandidates{offer.value.sdp, "offer", {}}),
                     answer.callback());
    QVERIFY(answer.wait());
    a.tandro->setRemoteAnswer("b", answer.value.sdp.c_str(), "answer");
    // The dropped candidate was never used: b has none to connect to until it comes again.
    QVERIFY(!b.tandro->isPeerConnected("a"));
    QVERIFY(b.observer.read(&Observer::added).empty());
    b.tandro->addRemoteCandidate("a", candidate.c_str());
    QVERIFY(waitUntil([&] { return b.tandro->isPeerConnected("a") && a.tandro->isPeerConnected("b"); }));
}

void tst_Tandro::badHeaderEndsConnection()
{
    // The test answers a's offer itself over a plain socket.
    Side a(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    const std::string token = offer.value.sdp.substr(9);
    const std::string answerToken(32, 'c');
    a.tandro->setRemoteAnswer("b", ("TANDRO/1 " + answerToken).c_str(), "answer");
    const QString candidate = QString::fromStdString(offer.value.candidates.front());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(candidate.section(' ', -1).toUInt()));
    QVERIFY(socket.waitForConnected(kWaitMs));
    QByteArray hello("TD\x01\x00\x00\x00\x00\x41", 8);
    hello += QByteArray::fromStdString(token + " " + answerToken);
    socket.write(hello);
    QVERIFY(waitUntil([&] { return !a.observer.read(&Observer::added).empty(); }));
    QVERIFY(socket.bytesAvailable() >= 8 || socket.waitForReadyRead(kWaitMs));
    QCOMPARE(socket.read(8), QByteArray("TD\x02\x00\x00\x00\x00\x00", 8));

    // A picture that claims 4097 columns: the connection ends at its header.
    QByteArray picture("TD\x03\x00\x00\x10\x00\x00\x10\x01\x00\x02", 12);
    socket.write(picture);
    QVERIFY(waitUntil([&] { return a.observer.read(&Observer::closed).size() == 1; }));
    QVERIFY(a.observer.logged("broken frame header"));
    QVERIFY(waitUntil([&] { return a.observer.read(&Observer::removed).size() == 1; }));
    QVERIFY(!a.tandro->isPeerConnected("b"));
}

void tst_Tandro::refusedConnectionFails()
{
    // A loopback port nobody listens on any more.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    Side a(false);
    Description offer;
    a.tandro->call({"b", 1}, offer.callback());
    QVERIFY(offer.wait());
    Side b(false);
    Description answer;
    b.tandro->answer({"a", 1}, std::make_shared<_SdpAndCandidates>(_SdpAndCandidates{offer.value.sdp, "offer", {}}),
                     answer.callback());
    QVERIFY(answer.wait());
    b.tandro->addRemoteCandidate("a", QStringLiteral("TANDRO/1 candidate 127.0.0.1 %1").arg(port).toUtf8().constData());
    // The connection failed: the peer is closed, and no stream ever existed.
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::closed).size() == 1; }));
    QCOMPARE(b.observer.read(&Observer::closed), std::vector<std::string>{"a"});
    QVERIFY(b.observer.read(&Observer::removed).empty());
    QVERIFY(!b.tandro->isPeerConnected("a"));
}

void tst_Tandro::destroyedMidCall()
{
    Side b(false);
    {
        Side a(true);
        QVERIFY(connectSides(a, b));
        QVERIFY(waitUntil([&] { return b.video->count() >= 2; }));
        const int reports = a.observer.count();
        a.tandro.reset();
        // Its threads are gone: nothing can report any more.
        QCOMPARE(a.observer.count(), reports);
    }
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::closed).size() == 1; }));
    QVERIFY(waitUntil([&] { return b.observer.read(&Observer::removed).size() == 1; }));
    QVERIFY(!b.tandro->isPeerConnected("a"));
}

void tst_Tandro::destroyedInsideCallback()
{
    Side a(false);
    std::atomic<bool> go{false};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> secondRan{false};
    {
        const std::shared_ptr<ITandro> keep = a.tandro;
        // The first description's callback holds the report thread until both
        // calls are made, then drops the last reference from inside it.
        a.tandro->call({"c1", 1}, [&](std::shared_ptr<_SdpAndCandidates>, int) {
            while (!go)
                std::this_thread::yield();
            a.tandro.reset();
            destroyed = true;
        });
        a.tandro->call({"c2", 1}, [&](std::shared_ptr<_SdpAndCandidates>, int) { secondRan = true; });
    }
    go = true;
    QVERIFY(waitUntil([&] { return destroyed.load(); }));
    // The second description was still queued: it never comes.
    QVERIFY(!secondRan);
    QVERIFY(!a.observer.read(&Observer::onTestThread));
}

void tst_Tandro::nullCreate()
{
    TandroControl::setCreateFails(true);
    Observer observer;
    QVERIFY(!ITandro::create(&observer));
    TandroControl::setCreateFails(false);
    QVERIFY(ITandro::create(&observer));
}

QTEST_GUILESS_MAIN(tst_Tandro)
#include "tst_Tandro.moc"
