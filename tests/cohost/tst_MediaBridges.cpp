// Label: unit
// The bridges between the engine and the media-chat library, against the
// engine stand-in: mixer frames into the frame generator, co-host pictures
// and sound into the source "mevoz". Built with AddressSanitizer, so a read
// past a picture's buffer anywhere on the way fails the test.
#include "AudioRenderImpl.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "VideoFrameGeneratorImpl.h"
#include "VideoRenderImpl.h"

#include <MevozPlanes.h>
#include <VelaEngine2Control.h>

#include <QSignalBlocker>
#include <QtTest>

#include <cmath>
#include <memory>
#include <mutex>
#include <thread>

namespace Ctl = VelaEngine2Control;

namespace {

// Every bridge in this file feeds this one source, which initTestCase adds once, so the tests read
// its counters as differences from a "before" value rather than as totals.
const char kSource[] = "mevoz";

// One NV12 picture with rows lineSize apart; padding bytes are 0xEE.
struct Nv12
{
    // Both planes are allocated at full line width and filled with 0xEE, and then only the first w
    // bytes of each row get pixel values, so any byte past the width stays 0xEE. For example,
    // Nv12(20, 6, 32, 40) holds 192 luma bytes and 120 chroma bytes, and byteSize is 312.
    Nv12(int w, int h, int lumaLine, int chromaLine)
        : luma(size_t(lumaLine) * size_t(h), 0xEE)
        , chroma(size_t(chromaLine) * size_t(h / 2), 0xEE)
    {
        // x + 7y wraps modulo 256 and differs from row to row, so a copy that uses a wrong row
        // offset yields different bytes.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                luma[size_t(y * lumaLine + x)] = uint8_t(x + 7 * y);
        // The chroma plane has h / 2 rows of w interleaved bytes.
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x)
                chroma[size_t(y * chromaLine + x)] = uint8_t(100 + x + y);
        // The frame points into the vectors this struct owns, so it stays valid only as long as
        // the Nv12 itself.
        frame.data[0] = luma.data();
        frame.data[1] = chroma.data();
        frame.lineSize[0] = lumaLine;
        frame.lineSize[1] = chromaLine;
        // byteSize includes the padding bytes, not just the pixels.
        frame.byteSize = int(luma.size() + chroma.size());
        frame.width = w;
        frame.height = h;
        frame.format = Vela::VideoFormatNV12;
    }
    // The packed bytes the generator should hold.
    QByteArray packed() const
    {
        // packed() takes only width bytes from each row, so 16 x 8 gives 128 luma bytes plus 64
        // chroma bytes, 192 in all.
        QByteArray out;
        for (int y = 0; y < frame.height; ++y)
            out.append(reinterpret_cast<const char *>(luma.data()) + y * frame.lineSize[0], frame.width);
        for (int y = 0; y < frame.height / 2; ++y)
            out.append(reinterpret_cast<const char *>(chroma.data()) + y * frame.lineSize[1], frame.width);
        return out;
    }
    std::vector<uint8_t> luma;
    std::vector<uint8_t> chroma;
    Vela::VideoFrame frame{};
};

// Hands the frame to the generator on a thread of its own, as the mixer does.
void feedFromThread(VideoFrameGeneratorImpl &generator, const Vela::VideoFrame &frame)
{
    // The lambda captures by reference, and the join before returning keeps the frame and the
    // generator alive for as long as the thread uses them.
    std::thread mixer([&] { generator.slotVideoMixerCallback(&frame); });
    mixer.join();
}

QByteArray copied(VideoFrameGeneratorImpl &generator)
{
    // The buffer is sized from frameSize() and then cut to the count copyFrame returns. If the
    // generator holds nothing, the result is empty.
    QByteArray out(generator.frameSize(), '\0');
    const int n = generator.copyFrame(reinterpret_cast<uint8_t *>(out.data()), out.size());
    out.resize(n);
    return out;
}

// A packed I420 picture of exactly the size the sides need, on the heap so
// that AddressSanitizer guards its end. Planes: Y = (x + y), U = 60 + x + y,
// V = 160 + x + y, each modulo 256.
std::unique_ptr<uint8_t[]> i420(int w, int h, int &bytes)
{
    // The chroma sides round up, so 641 x 481 gives 321 x 241 chroma.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    // For 641 x 481 that is 308321 + 2 * 77361 = 463043 bytes, with no slack after the V plane.
    bytes = w * h + 2 * cw * ch;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(bytes)]);
    uint8_t *p = buffer.get();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *p++ = uint8_t(x + y);
    // The U plane comes first, then the V plane, each cw * ch bytes.
    for (int base : {60, 160})
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                *p++ = uint8_t(base + x + y);
    return buffer;
}

} // namespace

class tst_MediaBridges : public QObject
{
    Q_OBJECT

private:
    IBroadcastEngine *engine() const { return CBroadcastEngine::engine(); }
    // Builds an I420 picture of exact size and renders it through a temporary VideoRenderImpl,
    // which is how these tests push a frame into "mevoz".
    void renderExact(int w, int h)
    {
        int bytes = 0;
        auto picture = i420(w, h, bytes);
        VideoRenderImpl().render(picture.get(), w, h, bytes, 0);
    }

private slots:
    void initTestCase();
    void beforeFirstFrame();
    void copyCapacity_data();
    void copyCapacity();
    void paddedLines();
    void sizeChange();
    void refusedFrames_data();
    void refusedFrames();
    void mixerFramesFromItsThread();
    void placement_data();
    void placement();
    void oddSidesThroughTheChain();
    void refusedBuffers_data();
    void refusedBuffers();
    void soundReachesTheSource();
    void cleanupTestCase();
};

// The stored co-host size checked here is the one the placement rows assume at the start.
void tst_MediaBridges::initTestCase()
{
    QVERIFY(CBroadcastEngine::instance());
    QVERIFY(engine());
    // A return of 0 is the success value this test expects from addSource for the co-host source.
    QCOMPARE(engine()->addSource(kSource, Vela::SourceCoHost), 0);
    // The stored co-host size starts at 640 x 480.
    QCOMPARE(CRoomInfo::instance()->coHostVideoSize(), QSize(640, 480));
}

void tst_MediaBridges::beforeFirstFrame()
{
    // Blocking the engine's signals keeps the mixer's own frames away from this generator, so it
    // holds only what the test feeds it.
    const QSignalBlocker noMixer(CBroadcastEngine::instance());
    VideoFrameGeneratorImpl generator;
    uint8_t buffer[64] = {};
    // Before any frame arrives, nothing is copied and every side is zero, yet the frame rate
    // already matches the engine's.
    QCOMPARE(generator.copyFrame(buffer, sizeof buffer), 0);
    QCOMPARE(generator.frameSize(), 0);
    QCOMPARE(generator.width(), 0);
    QCOMPARE(generator.height(), 0);
    QCOMPARE(generator.reservedValue(), 0);
    QCOMPARE(generator.frameRate(), engine()->getFrameRate());
}

void tst_MediaBridges::copyCapacity_data()
{
    // slack is added to the 192-byte size of the 16 x 8 picture, so -1 gives a 191-byte buffer.
    QTest::addColumn<int>("slack");
    QTest::addColumn<bool>("copiedAll");
    QTest::newRow("one byte short") << -1 << false;
    QTest::newRow("exact") << 0 << true;
    QTest::newRow("larger") << 100 << true;
}

void tst_MediaBridges::copyCapacity()
{
    QFETCH(int, slack);
    QFETCH(bool, copiedAll);
    const QSignalBlocker noMixer(CBroadcastEngine::instance());
    VideoFrameGeneratorImpl generator;
    Nv12 picture(16, 8, 16, 16);
    feedFromThread(generator, picture.frame);
    const int size = 16 * 8 * 3 / 2;
    QCOMPARE(generator.frameSize(), size);
    QByteArray out(size + slack, 'x');
    const int n = generator.copyFrame(reinterpret_cast<uint8_t *>(out.data()), out.size());
    if (copiedAll) {
        QCOMPARE(n, size);
        QCOMPARE(out.left(size), picture.packed());
    } else {
        // When the buffer is too small, copyFrame returns 0 and does not touch the buffer, so
        // every byte is still 'x'.
        QCOMPARE(n, 0);
        QCOMPARE(out, QByteArray(size + slack, 'x'));
    }
}

void tst_MediaBridges::paddedLines()
{
    const QSignalBlocker noMixer(CBroadcastEngine::instance());
    VideoFrameGeneratorImpl generator;
    // Rows 32 and 40 bytes apart for a picture 20 wide: only the pixels are copied.
    Nv12 picture(20, 6, 32, 40);
    feedFromThread(generator, picture.frame);
    QCOMPARE(generator.width(), 20);
    QCOMPARE(generator.height(), 6);
    const QByteArray out = copied(generator);
    // 20 * 6 * 3 / 2 = 180 bytes, which is 120 luma and 60 chroma.
    QCOMPARE(out.size(), 20 * 6 * 3 / 2);
    QCOMPARE(out, picture.packed());
    // The largest pixel values are 54 for luma (19 + 35) and 121 for chroma, so a 0xEE in the
    // output could only come from padding.
    QVERIFY(!out.contains(char(0xEE)));
}

void tst_MediaBridges::sizeChange()
{
    const QSignalBlocker noMixer(CBroadcastEngine::instance());
    VideoFrameGeneratorImpl generator;
    Nv12 small(8, 4, 8, 8);
    feedFromThread(generator, small.frame);
    // 8 * 4 * 3 / 2 = 48 bytes.
    QCOMPARE(generator.frameSize(), 48);
    Nv12 large(32, 18, 32, 32);
    feedFromThread(generator, large.frame);
    QCOMPARE(generator.frameSize(), 32 * 18 * 3 / 2);
    QCOMPARE(copied(generator), large.packed());
    // Same byte size, other sides: the sides follow.
    Nv12 tall(18, 32, 18, 18);
    feedFromThread(generator, tall.frame);
    QCOMPARE(generator.width(), 18);
    QCOMPARE(generator.height(), 32);
    QCOMPARE(copied(generator), tall.packed());
    // Going back down to a smaller picture replaces the held frame as well.
    Nv12 smallAgain(8, 4, 8, 8);
    feedFromThread(generator, smallAgain.frame);
    QCOMPARE(copied(generator), smallAgain.packed());
}

void tst_MediaBridges::refusedFrames_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lumaLine");
    QTest::addColumn<int>("chromaLine");
    // Even with valid sides and lines, an I420 frame is refused, because the generator takes only
    // NV12.
    QTest::newRow("I420") << int(Vela::VideoFormatI420) << 8 << 4 << 8 << 8;
    QTest::newRow("odd width") << int(Vela::VideoFormatNV12) << 7 << 4 << 8 << 8;
    QTest::newRow("odd height") << int(Vela::VideoFormatNV12) << 8 << 5 << 8 << 8;
    QTest::newRow("zero width") << int(Vela::VideoFormatNV12) << 0 << 4 << 8 << 8;
    QTest::newRow("negative height") << int(Vela::VideoFormatNV12) << 8 << -4 << 8 << 8;
    QTest::newRow("luma line below width") << int(Vela::VideoFormatNV12) << 8 << 4 << 6 << 8;
    QTest::newRow("chroma line below width") << int(Vela::VideoFormatNV12) << 8 << 4 << 8 << 6;
}

void tst_MediaBridges::refusedFrames()
{
    QFETCH(int, format);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, lumaLine);
    QFETCH(int, chromaLine);
    const QSignalBlocker noMixer(CBroadcastEngine::instance());
    VideoFrameGeneratorImpl generator;
    // A valid frame goes in first, so the test can check that a refused frame leaves the held
    // picture untouched.
    Nv12 kept(12, 6, 12, 12);
    feedFromThread(generator, kept.frame);

    // The buffers are allocated with usable sizes (width at least 1, height at least 2 in absolute
    // value, lines at least the width), and only then are the frame's fields overwritten with the
    // bad values. For example, "luma line below width" allocates 8-byte lines and then claims 6.
    const int w = std::max(width, 1);
    Nv12 bad(w, std::max(std::abs(height), 2), std::max(lumaLine, w), std::max(chromaLine, w));
    bad.frame.format = format;
    bad.frame.width = width;
    bad.frame.height = height;
    bad.frame.lineSize[0] = lumaLine;
    bad.frame.lineSize[1] = chromaLine;
    feedFromThread(generator, bad.frame);
    // After the refused frame, the sides and the bytes are still those of the 12 x 6 picture.
    QCOMPARE(generator.width(), 12);
    QCOMPARE(generator.height(), 6);
    QCOMPARE(copied(generator), kept.packed());
}

void tst_MediaBridges::mixerFramesFromItsThread()
{
    // What the mixer delivers, as a receiver on its thread sees it.
    std::mutex mutex;
    QByteArray mixed;
    Qt::HANDLE mixerThread = nullptr;
    // DirectConnection runs the lambda on the thread that emits the signal, so the mutex guards
    // mixed and mixerThread against the test thread's reads.
    const QMetaObject::Connection tap = connect(
        CBroadcastEngine::instance(), &CBroadcastEngine::signalVideoMixerCallback, this,
        [&](const Vela::VideoFrame *frame) {
            std::lock_guard<std::mutex> lock(mutex);
            mixerThread = QThread::currentThreadId();
            // The lambda keeps width * height luma bytes and half that many chroma bytes, the same
            // count the generator's copy should have.
            mixed = QByteArray(reinterpret_cast<const char *>(frame->data[0]), frame->width * frame->height)
                    + QByteArray(reinterpret_cast<const char *>(frame->data[1]), frame->width * frame->height / 2);
        },
        Qt::DirectConnection);
    const auto lastMixed = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return mixed;
    };

    // This generator has no signal blocker, so it receives the engine's mixer frames.
    VideoFrameGeneratorImpl generator;
    int w = 0;
    int h = 0;
    engine()->getBaseResolution(&w, &h);
    // The expected size is the base resolution times 3 / 2. For a 1280 x 720 base, that would be
    // 1382400 bytes.
    QTRY_COMPARE_WITH_TIMEOUT(generator.frameSize(), w * h * 3 / 2, 20000);
    QCOMPARE(generator.width(), w);
    QCOMPARE(generator.height(), h);
    // The scene stands still, so the generator holds the mixer's picture.
    QTRY_VERIFY_WITH_TIMEOUT(copied(generator) == lastMixed(), 20000);
    // Disconnecting first stops the lambda from writing while the last checks run. The lock is
    // still taken to read mixerThread.
    disconnect(tap);
    QCOMPARE(copied(generator).size(), w * h + w * h / 2);
    std::lock_guard<std::mutex> lock(mutex);
    // The frames arrived on a thread other than the test's.
    QVERIFY(mixerThread != QThread::currentThreadId());
}

void tst_MediaBridges::placement_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<bool>("swapped");
    QTest::addColumn<QSize>("frame");
    // Each row pairs a stored size and a swap flag with a frame size, and expects one
    // setSourceTransform call with these arguments, or none when the list is empty, plus the
    // stored size afterwards.
    QTest::addColumn<QStringList>("transform"); // empty: no placement
    QTest::addColumn<QSize>("storedAfter");

    const QStringList portrait{"mevoz", "0.475", "0.6", "0.5", "0.375", "2", "2"};
    const QStringList whole{"mevoz", "0", "0", "1", "1", "2", "0"};
    QTest::newRow("stored size") << QSize(640, 480) << false << QSize(640, 480) << QStringList() << QSize(640, 480);
    // Going from the stored 640 x 480 to a 360 x 640 frame places the source and stores the new
    // size.
    QTest::newRow("portrait") << QSize(640, 480) << false << QSize(360, 640) << portrait << QSize(360, 640);
    QTest::newRow("portrait again") << QSize(360, 640) << false << QSize(360, 640) << QStringList() << QSize(360, 640);
    // A landscape frame after a portrait one updates the stored size but places nothing.
    QTest::newRow("landscape") << QSize(360, 640) << false << QSize(1280, 720) << QStringList() << QSize(1280, 720);
    QTest::newRow("square") << QSize(640, 480) << false << QSize(500, 500) << QStringList() << QSize(500, 500);
    // When the preview is swapped, the portrait frame gets this whole-canvas placement and the
    // stored size stays at 640 x 480.
    QTest::newRow("swapped") << QSize(640, 480) << true << QSize(360, 640) << whole << QSize(640, 480);
    QTest::newRow("swapped, stored size") << QSize(360, 640) << true << QSize(360, 640) << QStringList()
                                          << QSize(360, 640);
}

void tst_MediaBridges::placement()
{
    QFETCH(QSize, stored);
    QFETCH(bool, swapped);
    QFETCH(QSize, frame);
    QFETCH(QStringList, transform);
    QFETCH(QSize, storedAfter);
    CRoomInfo *room = CRoomInfo::instance();
    room->setCoHostVideoSize(stored.width(), stored.height());
    room->setPreviewSwapped(swapped);
    // Clearing the call log means only this render's placement calls are counted.
    Ctl::clearCalls(engine());
    const int before = Ctl::pushedSource(engine(), kSource).videoFrames;

    // Rendered on a library-like thread.
    std::thread library([&] { renderExact(frame.width(), frame.height()); });
    library.join();

    const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), kSource);
    // Each render pushes exactly one frame, at the frame's own size.
    QCOMPARE(pushed.videoFrames, before + 1);
    QCOMPARE(QSize(pushed.lastWidth, pushed.lastHeight), frame);
    // The arguments of all placement calls are joined into one list, so two calls would never
    // equal a single row's list.
    QStringList placed;
    for (const Ctl::Call &call : Ctl::callsNamed(engine(), "setSourceTransform")) {
        for (const std::string &arg : call.args)
            placed << QString::fromStdString(arg);
    }
    QCOMPARE(placed, transform);
    QCOMPARE(room->coHostVideoSize(), storedAfter);
    // Swapping is turned off again so the next row and the later tests start unswapped.
    room->setPreviewSwapped(false);
}

void tst_MediaBridges::oddSidesThroughTheChain()
{
    const int w = 641;
    const int h = 481;
    int bytes = 0;
    auto picture = i420(w, h, bytes);
    // Each chroma side rounds up to 321 x 241.
    QCOMPARE(bytes, 641 * 481 + 2 * 321 * 241);

    Vela::VideoFrame frame;
    // makeFrame splits the packed buffer into three planes without copying: the line sizes are
    // 641, 321 and 321, and the planes start 308321 and 77361 bytes apart.
    QVERIFY(VideoRenderImpl::makeFrame(picture.get(), w, h, bytes, frame));
    QCOMPARE(frame.lineSize[0], 641);
    QCOMPARE(frame.lineSize[1], 321);
    QCOMPARE(frame.lineSize[2], 321);
    QCOMPARE(int(frame.data[1] - frame.data[0]), 641 * 481);
    QCOMPARE(int(frame.data[2] - frame.data[1]), 321 * 241);
    QCOMPARE(frame.format, int(Vela::VideoFormatI420));
    QCOMPARE(frame.timestamp, int64_t(0));

    // The engine takes it whole.
    const int before = Ctl::pushedSource(engine(), kSource).videoFrames;
    // The engine takes the odd-sided frame at its full 641 x 481.
    VideoRenderImpl().render(picture.get(), w, h, bytes, 0);
    const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), kSource);
    QCOMPARE(pushed.videoFrames, before + 1);
    QCOMPARE(pushed.lastWidth, 641);
    QCOMPARE(pushed.lastHeight, 481);

    // The source plug-in's plane copy keeps the last chroma column and row.
    for (int p = 0; p < 3; ++p) {
        const MevozPlanes::PlaneSize size = MevozPlanes::i420PlaneSize(p, w, h);
        QVERIFY(MevozPlanes::planeReadable(frame.data[p], uint32_t(frame.lineSize[p]), size));
        std::vector<uint8_t> out(size.bytes());
        MevozPlanes::copyPlane(out.data(), frame.data[p], size_t(frame.lineSize[p]), size);
        const int cols = int(size.lineSize);
        const int rows = int(size.rows);
        // These bases match the values i420() writes for the Y, U and V planes.
        const int base = p == 0 ? 0 : p == 1 ? 60 : 160;
        // For a 321 x 241 U plane, the last byte is 60 + 320 + 240 = 620, which wraps to 108 as a
        // byte.
        QCOMPARE(out.back(), uint8_t(base + cols - 1 + rows - 1));
        QCOMPARE(out[size_t(cols - 1)], uint8_t(base + cols - 1));
        QCOMPARE(out[size_t((rows - 1) * cols)], uint8_t(base + rows - 1));
    }
}

void tst_MediaBridges::refusedBuffers_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("shortBy");
    QTest::addColumn<bool>("noBuffer");
    QTest::newRow("one byte short, odd sides") << 641 << 481 << 1 << false;
    // 154722 - 153600 = 1122 bytes short, which is the size of a buffer whose chroma was rounded
    // down to 320 x 240.
    QTest::newRow("sized with truncated chroma") << 641 << 481 << (2 * 321 * 241 - 2 * 320 * 240) << false;
    QTest::newRow("one byte short, even sides") << 640 << 480 << 1 << false;
    QTest::newRow("no buffer") << 640 << 480 << 0 << true;
    QTest::newRow("zero width") << 0 << 480 << 0 << false;
    QTest::newRow("negative height") << 640 << -2 << 0 << false;
    // Whole buffers, wider or taller than the co-host source takes.
    QTest::newRow("4097 wide") << 4097 << 16 << 0 << false;
    QTest::newRow("4097 high") << 16 << 4097 << 0 << false;
}

void tst_MediaBridges::refusedBuffers()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, shortBy);
    QFETCH(bool, noBuffer);
    int bytes = 0;
    // The buffer is always built with sides of at least 1, so bytes is a real size. For example,
    // zero width gives i420(1, 480) with 960 bytes.
    auto picture = i420(std::max(width, 1), std::max(height, 1), bytes);
    Vela::VideoFrame frame;
    // makeFrame refuses these inputs, and render must then push no frame and place nothing.
    QVERIFY(!VideoRenderImpl::makeFrame(noBuffer ? nullptr : picture.get(), width, height, bytes - shortBy, frame));
    Ctl::clearCalls(engine());
    const int before = Ctl::pushedSource(engine(), kSource).videoFrames;
    VideoRenderImpl().render(noBuffer ? nullptr : picture.get(), width, height, bytes - shortBy, 0);
    QCOMPARE(Ctl::pushedSource(engine(), kSource).videoFrames, before);
    QVERIFY(Ctl::callsNamed(engine(), "setSourceTransform").empty());
}

void tst_MediaBridges::soundReachesTheSource()
{
    // 480 samples make 10 ms of a 440 Hz tone at 48000 Hz, with a peak amplitude of 8000.
    std::vector<int16_t> tone(480);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 48000));
    const int before = Ctl::pushedSource(engine(), kSource).audioBlocks;
    // The samples go in as 16-bit mono at 48000 Hz, from a thread other than the test's.
    std::thread library([&] { AudioRenderImpl().onAudioData(tone.data(), 16, 48000, 1, 480); });
    library.join();
    const Ctl::PushedSource pushed = Ctl::pushedSource(engine(), kSource);
    QCOMPARE(pushed.audioBlocks, before + 1);
    // 8000 / 32768 gives a peak of about 0.244 and an RMS of about 0.173, so both measures fall
    // between 0.1 and 0.3.
    QVERIFY(pushed.lastLevel > 0.1f);
    QVERIFY(pushed.lastLevel < 0.3f);
}

void tst_MediaBridges::cleanupTestCase()
{
    // The engine's threads end before the application does.
    CBroadcastEngine::releaseEngine();
}

QTEST_MAIN(tst_MediaBridges)
#include "tst_MediaBridges.moc"
