// Label: obs
#include <QtTest>

#include <obs.h>
#include <obs-nix-platform.h>
#include <util/base.h>
#include <util/bmem.h>
#include <util/platform.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// pushAndWait tries kWaitMs / kRetryMs = 10 pushes, waiting up to kRetryMs after each, so a
// picture has 20 s in all to show.
constexpr int kWaitMs = 20000;
constexpr int kRetryMs = 2000;

// The picture the test pushes: every byte depends on the width, the seed,
// the plane and its place, so a torn or shifted picture never matches.
uint8_t patternValue(uint32_t width, uint32_t seed, int plane, size_t row, size_t column)
{
    // Taken mod 251, every value lies in 0..250 and never equals the 0xFF used for padding; width
    // 64, seed 0, plane 1, row 2, column 3 gives 448 + 61 + 6 + 15 = 530, and 530 mod 251 = 28.
    return uint8_t((width * 7 + seed * 13 + uint32_t(plane) * 61 + row * 3 + column * 5) % 251);
}

uint32_t chromaSide(uint32_t side)
{
    // Halves a side rounding up, as I420 chroma does: 63 gives 32, 64 gives 32, 1 gives 1.
    return (side + 1) / 2;
}

// Owns three I420 planes in vectors; frame() lends pointers into them, so a TestPicture must
// outlive every push of a frame made from it.
struct TestPicture {
    TestPicture(uint32_t width, uint32_t height, uint32_t padding = 0, uint32_t seed = 0)
        : width(width)
        , height(height)
    {
        for (int plane = 0; plane < 3; ++plane) {
            const uint32_t columns = plane == 0 ? width : chromaSide(width);
            const uint32_t rows = plane == 0 ? height : chromaSide(height);
            // Each line is the visible columns plus padding: 63 wide with padding 17 gives a luma
            // line of 80 and chroma lines of 32 + 17 = 49.
            linesize[plane] = columns + padding;
            // Padding is filled with a byte the pattern never takes.
            planes[plane].assign(size_t(linesize[plane]) * rows, 0xFF);
            for (uint32_t row = 0; row < rows; ++row)
                for (uint32_t column = 0; column < columns; ++column)
                    planes[plane][size_t(row) * linesize[plane] + column] = patternValue(width, seed, plane, row, column);
        }
    }

    // A frame with colour fields the source must not take over.
    obs_source_frame frame(video_format format = VIDEO_FORMAT_I420)
    {
        obs_source_frame frame;
        // Zeroing first leaves every field not set below at zero.
        std::memset(&frame, 0, sizeof(frame));
        for (int plane = 0; plane < 3; ++plane) {
            frame.data[plane] = planes[plane].data();
            frame.linesize[plane] = linesize[plane];
        }
        frame.width = width;
        frame.height = height;
        frame.format = format;
        frame.timestamp = 1;
        // full_range, flip and a matrix of 2.0 all differ from what verifyColourFields expects, so
        // a shown picture only passes if the source set these fields itself.
        frame.full_range = true;
        frame.flip = true;
        for (float &value : frame.color_matrix)
            value = 2.0f;
        return frame;
    }

    // Strips the padding by appending each row's visible columns, the same packed layout copyShown
    // builds, so the two QByteArrays compare directly.
    QByteArray packed(int plane) const
    {
        const uint32_t columns = plane == 0 ? width : chromaSide(width);
        const uint32_t rows = plane == 0 ? height : chromaSide(height);
        QByteArray bytes;
        for (uint32_t row = 0; row < rows; ++row)
            bytes.append(reinterpret_cast<const char *>(planes[plane].data()) + size_t(row) * linesize[plane],
                         int(columns));
        return bytes;
    }

    uint32_t width;
    uint32_t height;
    uint32_t linesize[3] = {};
    std::vector<uint8_t> planes[3];
};

// What libobs handed to the filter behind the source, planes packed.
struct ShownPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t timestamp = 0;
    video_format format = VIDEO_FORMAT_NONE;
    // fullRange and flip default to true, the values verifyColourFields rejects.
    bool fullRange = true;
    bool flip = true;
    float colorMatrix[16] = {};
    float rangeMin[3] = {};
    float rangeMax[3] = {};
    QByteArray planes[3];
};

// Copies the frame's fields while libobs still holds the frame; planes are packed only for I420,
// so for other formats they stay empty.
ShownPicture copyShown(const obs_source_frame *frame)
{
    ShownPicture shown;
    shown.width = frame->width;
    shown.height = frame->height;
    shown.timestamp = frame->timestamp;
    shown.format = frame->format;
    shown.fullRange = frame->full_range;
    shown.flip = frame->flip;
    std::memcpy(shown.colorMatrix, frame->color_matrix, sizeof(shown.colorMatrix));
    std::memcpy(shown.rangeMin, frame->color_range_min, sizeof(shown.rangeMin));
    std::memcpy(shown.rangeMax, frame->color_range_max, sizeof(shown.rangeMax));
    if (frame->format == VIDEO_FORMAT_I420) {
        for (int plane = 0; plane < 3; ++plane) {
            const uint32_t columns = plane == 0 ? frame->width : chromaSide(frame->width);
            const uint32_t rows = plane == 0 ? frame->height : chromaSide(frame->height);
            for (uint32_t row = 0; row < rows; ++row)
                shown.planes[plane].append(
                    reinterpret_cast<const char *>(frame->data[plane]) + size_t(row) * frame->linesize[plane],
                    int(columns));
        }
    }
    return shown;
}

// Recovers row and column from the flat index: for a chroma plane of 32 columns, index 70 is row
// 2, column 6. The seed is taken as 0, and empty planes pass.
bool isPattern(const ShownPicture &shown)
{
    for (int plane = 0; plane < 3; ++plane) {
        const uint32_t columns = plane == 0 ? shown.width : chromaSide(shown.width);
        for (int i = 0; i < shown.planes[plane].size(); ++i) {
            if (uint8_t(shown.planes[plane][i]) != patternValue(shown.width, 0, plane, i / columns, i % columns))
                return false;
        }
    }
    return true;
}

// Data of the test filter: the last picture libobs showed, and on request a
// check of every picture against the pattern.
class FrameCapture {
public:
    // record runs on the thread libobs calls filter_video on, while waitSince runs on the test
    // thread; mutex guards last, and changed wakes the waiter.
    void record(const obs_source_frame *frame)
    {
        ShownPicture shown = copyShown(frame);
        // The pattern check runs on the local copy before the lock is taken; brokenPictures is
        // atomic because the test thread reads it.
        if (checkEveryPicture && !isPattern(shown))
            ++brokenPictures;
        std::lock_guard<std::mutex> lock(mutex);
        last = std::move(shown);
        changed.notify_all();
    }

    // The first picture stamped at or after `since`.
    bool waitSince(uint64_t since, ShownPicture *picture, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is checked before waiting, so a picture already stamped at or after since
        // returns at once; false means the timeout passed with none.
        if (!changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return last.timestamp >= since; }))
            return false;
        *picture = last;
        return true;
    }

    std::atomic<bool> checkEveryPicture{false};
    std::atomic<int> brokenPictures{0};

private:
    std::mutex mutex;
    std::condition_variable changed;
    ShownPicture last;
};

const char *captureFilterName(void *)
{
    return "capture";
}

void *captureFilterCreate(obs_data_t *, obs_source_t *)
{
    // Each filter instance gets its own FrameCapture as its data, deleted again by
    // captureFilterDestroy.
    return new FrameCapture;
}

void captureFilterDestroy(void *data)
{
    delete static_cast<FrameCapture *>(data);
}

obs_source_frame *captureFilterVideo(void *data, obs_source_frame *frame)
{
    static_cast<FrameCapture *>(data)->record(frame);
    // Returning the frame unchanged lets it go on to be shown after it is recorded.
    return frame;
}

void registerCaptureFilter()
{
    obs_source_info info = {};
    info.id = "mevoz_test_capture";
    info.type = OBS_SOURCE_TYPE_FILTER;
    // OBS_SOURCE_ASYNC is set so libobs calls filter_video with the source's asynchronous frames.
    info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_ASYNC;
    info.get_name = captureFilterName;
    info.create = captureFilterCreate;
    info.destroy = captureFilterDestroy;
    info.filter_video = captureFilterVideo;
    // Registered once in initTestCase, before any ShownSource creates a filter of this id.
    obs_register_source(&info);
}

qlonglong settingInt(obs_source_t *source, const char *name)
{
    // The settings object comes with a reference and is released once the value is read.
    obs_data_t *settings = obs_source_get_settings(source);
    const qlonglong value = obs_data_get_int(settings, name);
    obs_data_release(settings);
    return value;
}

bool callProcedure(obs_source_t *source, const char *name, const char *parameter, const void *pointer)
{
    calldata_t params;
    calldata_init(&params);
    // calldata_set_ptr takes a non-const pointer, hence the cast; the handler receives the pointer
    // under the given parameter name.
    calldata_set_ptr(&params, parameter, const_cast<void *>(pointer));
    const bool called = proc_handler_call(obs_source_get_proc_handler(source), name, &params);
    calldata_free(&params);
    // This is proc_handler_call's result; refusedFrames expects true even for frames it wants
    // refused, so true does not mean the frame was taken.
    return called;
}

bool pushVideo(obs_source_t *source, const obs_source_frame *frame)
{
    return callProcedure(source, "mevoz_output_video", "frame", frame);
}

bool pushAudio(obs_source_t *source, const obs_source_audio *audio)
{
    return callProcedure(source, "mevoz_output_audio", "audio", audio);
}

// A co-host source on an output channel (without one libobs processes no
// frames), watched by a capture filter.
class ShownSource {
public:
    // The constructor creates the source, then a private capture filter, attaches it and puts the
    // source on its output channel; the destructor clears the channel and detaches the filter
    // before releasing both.
    ShownSource(const char *name, uint32_t channel)
        : channel(channel)
    {
        source = obs_source_create("mevoz_input", name, nullptr, nullptr);
        filter = obs_source_create_private("mevoz_test_capture", "capture", nullptr);
        // On failure the pointers stay as they are for the caller to check; capture() must not be
        // called without a filter.
        if (!source || !filter)
            return;
        obs_source_filter_add(source, filter);
        obs_set_output_source(channel, source);
    }

    ~ShownSource()
    {
        if (source) {
            obs_set_output_source(channel, nullptr);
            if (filter)
                obs_source_filter_remove(source, filter);
        }
        obs_source_release(filter);
        obs_source_release(source);
    }

    // obs_obj_get_data yields the pointer captureFilterCreate returned for this filter.
    FrameCapture &capture() { return *static_cast<FrameCapture *>(obs_obj_get_data(filter)); }

    // libobs may drop a frame while its queue is full, so the frame is
    // pushed again until a picture stamped after the first push shows.
    bool pushAndWait(const obs_source_frame *frame, ShownPicture *shown)
    {
        // Taken once before the first push, so a picture shown after any later retry still counts.
        const uint64_t since = os_gettime_ns();
        for (int attempt = 0; attempt < kWaitMs / kRetryMs; ++attempt) {
            // A failed procedure call ends the wait at once rather than retrying.
            if (!pushVideo(source, frame))
                return false;
            if (capture().waitSince(since, shown, kRetryMs))
                return true;
        }
        return false;
    }

    obs_source_t *source = nullptr;
    obs_source_t *filter = nullptr;

private:
    uint32_t channel;
};

// Filled by audioCaptured and read by audioPassesOn, both under mutex.
struct AudioCapture {
    std::mutex mutex;
    std::condition_variable changed;
    uint64_t frames = 0;
    float maxSample = 0.0f;
};

void audioCaptured(void *param, obs_source_t *, const audio_data *audio, bool)
{
    auto *capture = static_cast<AudioCapture *>(param);
    std::lock_guard<std::mutex> lock(capture->mutex);
    for (int channel = 0; channel < 2; ++channel) {
        const auto *samples = reinterpret_cast<const float *>(audio->data[channel]);
        // Only the first two channels are read as float samples, and a null channel is skipped by
        // the loop condition.
        for (uint32_t i = 0; samples && i < audio->frames; ++i)
            capture->maxSample = std::max(capture->maxSample, samples[i]);
    }
    capture->frames += audio->frames;
    capture->changed.notify_all();
}

struct LogCapture {
    std::mutex mutex;
    QStringList lines;

    int count(const QString &text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        int found = 0;
        // Counts lines containing the text, not occurrences, so a line naming it twice counts
        // once.
        for (const QString &line : lines)
            found += line.contains(text) ? 1 : 0;
        return found;
    }
};

void logLine(int level, const char *format, va_list args, void *param)
{
    char text[4096];
    // vsnprintf truncates longer messages to 4095 bytes plus the terminator.
    vsnprintf(text, sizeof(text), format, args);
    // In libobs lower levels are more severe, so errors and warnings are echoed to stderr; every
    // line is captured regardless.
    if (level <= LOG_WARNING)
        std::fprintf(stderr, "libobs: %s\n", text);
    auto *capture = static_cast<LogCapture *>(param);
    std::lock_guard<std::mutex> lock(capture->mutex);
    capture->lines.append(QString::fromUtf8(text));
}

} // namespace

// initTestCase starts libobs once and creates the shared source on channel 0, which every test
// reuses; tests that depend on what it holds first push a known picture themselves.
class tst_MevozSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void sourceType();
    void defaults_data();
    void defaults();
    void newSourceHoldsBlackPicture();
    void pushedPictures_data();
    void pushedPictures();
    void otherFormatRepeatsLastPicture();
    void refusedFrames_data();
    void refusedFrames();
    void refusalsAreLoggedSparingly();
    void concurrentPushes();
    void audioPassesOn();

private:
    void verifyColourFields(const ShownPicture &shown);

    // The log handler gets this object's address in initTestCase and keeps it until
    // cleanupTestCase removes the handler.
    LogCapture log;
    std::unique_ptr<ShownSource> shown;
};

void tst_MevozSource::initTestCase()
{
    // The handler is set before obs_startup so messages from startup and module loading are
    // captured too.
    base_set_log_handler(logLine, &log);
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
    QVERIFY2(obs_startup("en-US", nullptr, nullptr), "libobs needs an X display (run under xvfb-run)");

    obs_video_info video = {};
    video.graphics_module = "libobs-opengl";
    video.fps_num = 30;
    video.fps_den = 1;
    video.base_width = 640;
    video.base_height = 360;
    video.output_width = 640;
    video.output_height = 360;
    video.output_format = VIDEO_FORMAT_NV12;
    video.gpu_conversion = true;
    video.colorspace = VIDEO_CS_709;
    video.range = VIDEO_RANGE_PARTIAL;
    video.scale_type = OBS_SCALE_BICUBIC;
    QCOMPARE(obs_reset_video(&video), int(OBS_VIDEO_SUCCESS));

    obs_audio_info audio = {};
    audio.samples_per_sec = 48000;
    audio.speakers = SPEAKERS_STEREO;
    QVERIFY(obs_reset_audio(&audio));

    obs_module_t *module = nullptr;
    // The module must load and initialise before any source of type mevoz_input is created.
    QCOMPARE(obs_open_module(&module, MEVOZ_MODULE_PATH, MEVOZ_DATA_PATH), int(MODULE_SUCCESS));
    QVERIFY(obs_init_module(module));
    registerCaptureFilter();

    shown = std::make_unique<ShownSource>("mevoz", 0);
    QVERIFY(shown->source);
    QVERIFY(shown->filter);
}

void tst_MevozSource::cleanupTestCase()
{
    // Sources are released before obs_shutdown; bnum_allocs must then be 0, so every bmem
    // allocation made by libobs and the module was freed.
    shown.reset();
    obs_shutdown();
    base_set_log_handler(nullptr, nullptr);
    QVERIFY(!obs_initialized());
    QCOMPARE(bnum_allocs(), 0L);
}

void tst_MevozSource::verifyColourFields(const ShownPicture &picture)
{
    float matrix[16];
    float rangeMin[3];
    float rangeMax[3];
    // The expected matrix and ranges are those libobs computes for BT.601 full range, whatever
    // matrix the pushed frame carried.
    QVERIFY(video_format_get_parameters(VIDEO_CS_601, VIDEO_RANGE_FULL, matrix, rangeMin, rangeMax));
    QCOMPARE(picture.format, VIDEO_FORMAT_I420);
    QVERIFY(std::equal(matrix, matrix + 16, picture.colorMatrix));
    QVERIFY(std::equal(rangeMin, rangeMin + 3, picture.rangeMin));
    QVERIFY(std::equal(rangeMax, rangeMax + 3, picture.rangeMax));
    QCOMPARE(picture.fullRange, false);
    QCOMPARE(picture.flip, false);
}

void tst_MevozSource::sourceType()
{
    // The exact flag word is compared, so adding or removing any output flag fails here.
    QCOMPARE(obs_get_source_output_flags("mevoz_input"), uint32_t(0x87));
    QCOMPARE(obs_source_get_display_name("mevoz_input"), "Mevoz");
    QCOMPARE(obs_source_get_type(shown->source), OBS_SOURCE_TYPE_INPUT);
    // No properties object is expected for this source type.
    QVERIFY(!obs_get_source_properties("mevoz_input"));
}

void tst_MevozSource::defaults_data()
{
    // The QVariant type of value picks the getter in defaults: LongLong reads an int default, Bool
    // a bool, anything else a string.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("frame_interval") << "frame_interval" << QVariant(40LL);
    QTest::newRow("res_type") << "res_type" << QVariant(0LL);
    QTest::newRow("video_format") << "video_format" << QVariant(0LL);
    QTest::newRow("active") << "active" << QVariant(true);
    QTest::newRow("color_space") << "color_space" << QVariant("default");
    QTest::newRow("color_range") << "color_range" << QVariant("partial");
}

void tst_MevozSource::defaults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);

    obs_data_t *settings = obs_source_get_settings(shown->source);
    const QByteArray name = key.toUtf8();
    QVariant actual;
    switch (value.type()) {
    case QVariant::LongLong:
        actual = QVariant(qlonglong(obs_data_get_default_int(settings, name)));
        break;
    case QVariant::Bool:
        actual = QVariant(obs_data_get_default_bool(settings, name));
        break;
    default:
        actual = QVariant(QString::fromUtf8(obs_data_get_default_string(settings, name)));
        break;
    }
    obs_data_release(settings);
    QCOMPARE(actual, value);
}

void tst_MevozSource::newSourceHoldsBlackPicture()
{
    // Counting before and after makes earlier sources' constructor lines irrelevant: exactly one
    // more must appear.
    const int created = log.count(QStringLiteral("Mevoz::Mevoz"));
    // Channel 1 keeps this source apart from the shared one on channel 0; it leaves the channel
    // when fresh goes out of scope.
    ShownSource fresh("mevoz-fresh", 1);
    QVERIFY(fresh.source);
    QCOMPARE(log.count(QStringLiteral("Mevoz::Mevoz")), created + 1);

    QCOMPARE(settingInt(fresh.source, "width"), 640LL);
    QCOMPARE(settingInt(fresh.source, "height"), 480LL);
    // The settings already hold 640 x 480 while libobs reports width 0, as no picture has been
    // shown yet.
    QCOMPARE(obs_source_get_width(fresh.source), 0u);

    // A frame of another format shows what the source holds: black 640 x 480.
    TestPicture other(640, 480);
    const obs_source_frame frame = other.frame(VIDEO_FORMAT_NV12);
    ShownPicture picture;
    QVERIFY(fresh.pushAndWait(&frame, &picture));
    QCOMPARE(picture.width, 640u);
    QCOMPARE(picture.height, 480u);
    verifyColourFields(picture);
    // Black in I420 is luma 0 and chroma 128; 640 x 480 has chroma planes of 320 x 240 = 76800
    // bytes.
    QCOMPARE(picture.planes[0], QByteArray(640 * 480, char(0)));
    QCOMPARE(picture.planes[1], QByteArray(320 * 240, char(128)));
    QCOMPARE(picture.planes[2], QByteArray(320 * 240, char(128)));
}

void tst_MevozSource::pushedPictures_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<uint>("padding");

    QTest::newRow("even, packed") << 64u << 36u << 0u;
    QTest::newRow("even, padded lines") << 1280u << 720u << 64u;
    QTest::newRow("odd, packed") << 63u << 35u << 0u;
    QTest::newRow("odd, padded lines") << 63u << 35u << 17u;
    QTest::newRow("one pixel") << 1u << 1u << 3u;
    // 4096 is the largest side the plane tests accept.
    QTest::newRow("widest") << 4096u << 16u << 0u;
    QTest::newRow("tallest") << 16u << 4096u << 0u;
}

void tst_MevozSource::pushedPictures()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(uint, padding);

    TestPicture pushed(width, height, padding);
    const obs_source_frame frame = pushed.frame();
    ShownPicture picture;
    QVERIFY(shown->pushAndWait(&frame, &picture));

    QCOMPARE(picture.width, width);
    QCOMPARE(picture.height, height);
    for (int plane = 0; plane < 3; ++plane)
        QCOMPARE(picture.planes[plane], pushed.packed(plane));
    verifyColourFields(picture);

    // The source's size in libobs follows asynchronously, so it is polled for up to kWaitMs.
    QTRY_COMPARE_WITH_TIMEOUT(obs_source_get_width(shown->source), width, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(obs_source_get_height(shown->source), height, kWaitMs);
    QCOMPARE(settingInt(shown->source, "width"), qlonglong(width));
    QCOMPARE(settingInt(shown->source, "height"), qlonglong(height));
}

void tst_MevozSource::otherFormatRepeatsLastPicture()
{
    TestPicture first(64, 36);
    const obs_source_frame firstFrame = first.frame();
    ShownPicture picture;
    QVERIFY(shown->pushAndWait(&firstFrame, &picture));

    // Same size: the last picture again, stamped anew.
    const uint64_t firstStamp = picture.timestamp;
    obs_source_frame same = first.frame(VIDEO_FORMAT_NV12);
    // With the luma pointer cleared, the expected picture can only come from what the source
    // already holds.
    same.data[0] = nullptr;
    QVERIFY(shown->pushAndWait(&same, &picture));
    // Strictly later: the repeat must be a new picture, not the first one seen again.
    QVERIFY(picture.timestamp > firstStamp);
    QCOMPARE(picture.width, 64u);
    for (int plane = 0; plane < 3; ++plane)
        QCOMPARE(picture.planes[plane], first.packed(plane));
    verifyColourFields(picture);

    // New size: a black picture of that size.
    TestPicture resized(81, 49);
    // 81 x 49 has odd sides, so the black chroma planes are 41 x 25 = 1025 bytes each.
    const obs_source_frame resizedFrame = resized.frame(VIDEO_FORMAT_BGRA);
    QVERIFY(shown->pushAndWait(&resizedFrame, &picture));
    QCOMPARE(picture.width, 81u);
    QCOMPARE(picture.height, 49u);
    QCOMPARE(settingInt(shown->source, "width"), 81LL);
    QCOMPARE(settingInt(shown->source, "height"), 49LL);
    QCOMPARE(picture.planes[0], QByteArray(81 * 49, char(0)));
    QCOMPARE(picture.planes[1], QByteArray(41 * 25, char(128)));
    QCOMPARE(picture.planes[2], QByteArray(41 * 25, char(128)));
}

void tst_MevozSource::refusedFrames_data()
{
    // fault selects the change made in refusedFrames: 0 pushes no frame, 1 to 4 alter a plane
    // pointer or line size, 5 to 7 give a size out of range and 8 an unknown format code.
    QTest::addColumn<int>("fault");
    QTest::addColumn<uint>("width");

    // A plane fault with the kept size shows that nothing was copied; with
    // a new size, that nothing was resized.
    QTest::newRow("no frame") << 0 << 48u;
    QTest::newRow("no luma plane, new size") << 1 << 96u;
    QTest::newRow("no chroma plane, same size") << 2 << 48u;
    QTest::newRow("luma line shorter than the width, new size") << 3 << 96u;
    QTest::newRow("chroma line shorter than half the width, same size") << 4 << 48u;
    QTest::newRow("zero width") << 5 << 0u;
    QTest::newRow("width over 4096") << 6 << 4097u;
    QTest::newRow("height over 4096") << 7 << 96u;
    QTest::newRow("format code that is no format, new size") << 8 << 96u;
}

void tst_MevozSource::refusedFrames()
{
    QFETCH(int, fault);
    QFETCH(uint, width);

    // Pushing a known 48 x 32 picture first makes the result independent of what earlier tests
    // left.
    TestPicture kept(48, 32);
    const obs_source_frame keptFrame = kept.frame();
    ShownPicture picture;
    QVERIFY(shown->pushAndWait(&keptFrame, &picture));

    // Frames over the size limit come with whole planes: only their size refuses them.
    TestPicture refused(fault == 6 ? width : std::min(width, 96u), fault == 7 ? 4097 : 32, 0, 1);
    obs_source_frame frame = refused.frame();
    frame.width = width;
    switch (fault) {
    case 1: frame.data[0] = nullptr; break;
    case 2: frame.data[2] = nullptr; break;
    // For width 96 this is 95, one byte short of a luma row.
    case 3: frame.linesize[0] = width - 1; break;
    // For width 48 this is 23, one byte short of the 24-byte chroma row.
    case 4: frame.linesize[1] = width / 2 - 1; break;
    case 8: {
        // As a sender's memory holds it: a number outside the enumeration.
        const uint32_t code = 9999;
        static_assert(sizeof code == sizeof frame.format, "a format code is 32 bits");
        std::memcpy(&frame.format, &code, sizeof code);
        break;
    }
    default: break;
    }
    // No wait follows: a refused frame should show nothing, so its effects are looked for only
    // through the settings and the next picture.
    QVERIFY(pushVideo(shown->source, fault == 0 ? nullptr : &frame));

    QCOMPARE(settingInt(shown->source, "width"), 48LL);
    QCOMPARE(settingInt(shown->source, "height"), 32LL);

    // An NV12 frame shows the held picture again, which must still be the kept one byte for byte.
    const obs_source_frame repeat = kept.frame(VIDEO_FORMAT_NV12);
    QVERIFY(shown->pushAndWait(&repeat, &picture));
    QCOMPARE(picture.width, 48u);
    QCOMPARE(picture.height, 32u);
    for (int plane = 0; plane < 3; ++plane)
        QCOMPARE(picture.planes[plane], kept.packed(plane));
}

// Uses its own source, on no output channel, and pushes no frame twenty times; once it is
// released, exactly one line may mention drops for this source, and it must report one frame.
void tst_MevozSource::refusalsAreLoggedSparingly()
{
    obs_source_t *source = obs_source_create("mevoz_input", "mevoz-drops", nullptr, nullptr);
    QVERIFY(source);
    for (int i = 0; i < 20; ++i)
        QVERIFY(pushVideo(source, nullptr));
    obs_source_release(source);
    QCOMPARE(log.count(QStringLiteral("Mevoz 'mevoz-drops': dropped 1 frame(s)")), 1);
    QCOMPARE(log.count(QStringLiteral("'mevoz-drops': dropped")), 1);
}

// Two threads push 300 frames each at 64 x 36 and 90 x 50 while the filter checks every shown
// picture against the pattern for its own width, so a picture mixing the two sizes or torn
// mid-copy counts as broken.
void tst_MevozSource::concurrentPushes()
{
    shown->capture().checkEveryPicture = true;
    shown->capture().brokenPictures = 0;

    // Each sender holds its own reference for as long as it pushes.
    auto send = [this](uint32_t width, uint32_t height) {
        obs_source_t *source = obs_source_get_ref(shown->source);
        TestPicture picture(width, height, 8);
        const obs_source_frame frame = picture.frame();
        // Results are ignored: frames may be dropped under load, and only the shown pictures
        // matter.
        for (int i = 0; i < 300; ++i)
            pushVideo(source, &frame);
        obs_source_release(source);
    };
    std::thread first(send, 64u, 36u);
    std::thread second(send, 90u, 50u);
    first.join();
    second.join();

    // Seed 0 and no padding: once it shows, the last picture must match exactly.
    TestPicture last(90, 50);
    const obs_source_frame lastFrame = last.frame();
    ShownPicture picture;
    QVERIFY(shown->pushAndWait(&lastFrame, &picture));
    // Checking is turned off before the count is read, and brokenPictures must have stayed 0
    // through all 600 pushes.
    shown->capture().checkEveryPicture = false;
    QCOMPARE(shown->capture().brokenPictures.load(), 0);
    for (int plane = 0; plane < 3; ++plane)
        QCOMPARE(picture.planes[plane], last.packed(plane));
}

void tst_MevozSource::audioPassesOn()
{
    AudioCapture captured;
    obs_source_add_audio_capture_callback(shown->source, audioCaptured, &captured);

    // Ten blocks of 1024 stereo frames, 10240 in all, at 0.25; the refused record carries 0.9, so
    // its passing would raise the maximum.
    constexpr uint32_t kBlockFrames = 1024;
    constexpr int kBlocks = 10;
    std::vector<float> quiet(kBlockFrames, 0.25f);
    std::vector<float> loud(kBlockFrames, 0.9f);

    obs_source_audio audio = {};
    audio.frames = kBlockFrames;
    audio.speakers = SPEAKERS_STEREO;
    audio.samples_per_sec = 48000;
    audio.timestamp = os_gettime_ns();

    // Refused first: no record, and a record without a sample format.
    QVERIFY(pushAudio(shown->source, nullptr));
    audio.format = AUDIO_FORMAT_UNKNOWN;
    audio.data[0] = reinterpret_cast<const uint8_t *>(loud.data());
    audio.data[1] = reinterpret_cast<const uint8_t *>(loud.data());
    QVERIFY(pushAudio(shown->source, &audio));

    audio.format = AUDIO_FORMAT_FLOAT_PLANAR;
    audio.data[0] = reinterpret_cast<const uint8_t *>(quiet.data());
    audio.data[1] = reinterpret_cast<const uint8_t *>(quiet.data());
    for (int block = 0; block < kBlocks; ++block) {
        QVERIFY(pushAudio(shown->source, &audio));
        // Each block advances the stamp by 1024 * 1000000000 / 48000 = 21333333 ns in integer
        // arithmetic, so consecutive blocks are stamped one block length apart.
        audio.timestamp += uint64_t(kBlockFrames) * 1000000000ull / 48000;
    }

    {
        std::unique_lock<std::mutex> lock(captured.mutex);
        // Waits until at least 10240 frames have reached the callback.
        QVERIFY(captured.changed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                          [&] { return captured.frames >= kBlockFrames * kBlocks; }));
    }
    // The callback is removed before captured, a local, goes out of scope.
    obs_source_remove_audio_capture_callback(shown->source, audioCaptured, &captured);
    std::lock_guard<std::mutex> lock(captured.mutex);
    // An exact 0.25 means no refused sample reached the callback and the quiet samples kept their
    // level.
    QCOMPARE(captured.maxSample, 0.25f);
}

// QTEST_GUILESS_MAIN gives the tests a QCoreApplication without any GUI.
QTEST_GUILESS_MAIN(tst_MevozSource)
#include "tst_MevozSource.moc"
