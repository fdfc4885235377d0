// Label: obs
// What the presenter sets reaches the broadcast on libobs: picture size and
// rate, rate control and bitrate (read back from the local service's RTMP
// recordings with ffprobe and from the encoder's own note in the stream), and
// the audio options and the camera size (read back from libobs's sources).
// Runs under a bare X server (xvfb-run).

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>
#include <VideoSourceProperty.h>

#include "IngestRecordings.h"
#include "LocalService.h"
#include "QuietEngineObserver.h"
#include "TestDeadline.h"
#include "ToolOutput.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <obs.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Upper bound in ms for every polled wait in this file: waitFor, the QTRY macros, the qWaitFor
// loops and the ingest's wait for a new recording.
constexpr int kWaitMs = 20000;
// The engine is given these names for the microphone and the speaker, and the test then looks them
// up with obs_get_source_by_name. The check only passes if the engine names its libobs sources the
// same way.
const char* const kMic = "standard_audio_input_device";
const char* const kSpeaker = "standard_audio_output_device";

// Records each callback by name and the latest mixed picture size. One mutex guards both, so the
// test's polling reads never race the callbacks' writes. Counts only grow across rows, so each
// wait compares against a count taken before the action.
class Observer : public QuietEngineObserver {
public:
    // Counts exact matches of the callback name among every report so far. A test passes its
    // earlier count plus one to waitFor.
    int count(const std::string& callback)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return int(std::count(m_reports.begin(), m_reports.end(), callback));
    }
    QSize mixedSize()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_mixed;
    }
    void OnLogin(int, const char*) override { add("OnLogin"); }
    // A failed start is recorded under a different name, so it never satisfies a wait for
    // "OnStartPublish". broadcast() then times out and returns an empty path.
    void OnStartPublish(int result, const char*) override { add(result == 0 ? "OnStartPublish" : "start failed"); }
    void OnStopPublish(int) override { add("OnStopPublish"); }
    // Keeps only the size of the last mixed frame. The frame pointer is read inside the call and
    // not kept.
    void OnVideoMixerFrame(const Vela::VideoFrame* frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mixed = QSize(frame->width, frame->height);
    }

private:
    void add(const std::string& report)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(report);
    }
    std::mutex m_mutex;
    std::vector<std::string> m_reports;
    QSize m_mixed;
};

// Size and rate of a recording's picture as "640x480@25/1".
QString pictureOf(const QString& file)
{
    // Asks ffprobe for the first video stream's width, height and r_frame_rate as JSON.
    // r_frame_rate is a rational string, so 640, 480 and "25/1" give "640x480@25/1", the form the
    // data rows expect.
    const QJsonArray streams =
        QJsonDocument::fromJson(toolOutput("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                       "stream=width,height,r_frame_rate", "-of", "json", file}))
            .object()
            .value("streams")
            .toArray();
    const QJsonObject video = streams.first().toObject();
    return QStringLiteral("%1x%2@%3")
        .arg(video["width"].toInt())
        .arg(video["height"].toInt())
        .arg(video["r_frame_rate"].toString());
}

// The picture's bitrate over the recording, in kbit/s, from its packets.
double videoKbps(const QString& file)
{
    // One CSV line per video packet, without the section prefix, as "dts_time,size", for example
    // "0.040000,3120".
    const QByteArray csv = toolOutput("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                  "packet=dts_time,size", "-of", "csv=p=0", file});
    // first stays negative until the first packet is seen.
    double first = -1;
    double last = 0;
    double bytes = 0;
    for (const QByteArray& line : csv.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        // Skips the empty line after the last newline and any line without both fields.
        if (fields.size() < 2)
            continue;
        const double dts = fields[0].toDouble();
        if (first < 0)
            first = dts;
        last = dts;
        bytes += fields[1].toDouble();
    }
    // Total bits divided by the span between the first and last timestamps. For example, 500000
    // bytes over 5 s gives 500000*8/1000/5 = 800 kbit/s. With fewer than two distinct timestamps
    // it returns 0 and never divides by zero.
    return last > first ? bytes * 8 / 1000 / (last - first) : 0;
}

// The options the encoder wrote into the stream ("rc=cbr bitrate=800 ...").
QString encoderOptions(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the first MiB is searched for the encoder's note.
    const QByteArray data = f.read(1 << 20);
    // The note is found as plain text, and the value runs to the next NUL byte or to the end of
    // what was read.
    const int at = data.indexOf("options: ");
    if (at < 0)
        return {};
    const int end = data.indexOf('\0', at);
    // 9 is the length of "options: ", so the value starts just past the marker. Its length is the
    // distance from there to the NUL.
    return QString::fromLatin1(data.mid(at + 9, end < 0 ? -1 : end - at - 9));
}

QString writePicture(const QString& path, QColor color)
{
    // A 64x36 picture of one colour; the format it is saved in follows the path's suffix.
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(color);
    image.save(path);
    return path;
}

// Lets unique_ptr hand the engine back through IBroadcastEngine::release rather than delete.
struct EngineDeleter {
    void operator()(IBroadcastEngine* engine) const { IBroadcastEngine::release(engine); }
};

// A source of libobs by name, released when done.
struct ObsSource {
    // Holds the reference returned by the lookup, which is null when no source has that name.
    // Copying is deleted, so the reference is dropped exactly once, in the destructor.
    explicit ObsSource(const char* name)
        : source(obs_get_source_by_name(name))
    {
    }
    ~ObsSource() { obs_source_release(source); }
    ObsSource(const ObsSource&) = delete;
    ObsSource& operator=(const ObsSource&) = delete;
    obs_source_t* source;
};

// Whether the source has an enabled filter of that kind; -1 when it has none.
int filterEnabled(obs_source_t* source, const char* id)
{
    // The filter callback is a captureless lambda so that it converts to a C function pointer. The
    // id goes in, and the result comes out, through param. When several filters share the id, the
    // last one enumerated decides.
    struct Find {
        const char* id;
        int enabled = -1;
    } find{id};
    obs_source_enum_filters(
        source,
        [](obs_source_t*, obs_source_t* filter, void* param) {
            auto* f = static_cast<Find*>(param);
            if (std::strcmp(obs_source_get_id(filter), f->id) == 0)
                f->enabled = obs_source_enabled(filter);
        },
        &find);
    return find.enabled;
}

} // namespace

class tst_EngineObsSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void videoSettingsReachTheStream_data();
    void videoSettingsReachTheStream();
    void liveChangeWaitsForTheNextStart();
    void rateControl_data();
    void rateControl();
    void audioOptionsReachLibobs_data();
    void audioOptionsReachLibobs();
    void cameraResolution_data();
    void cameraResolution();

private:
    // Waits until the callback has been reported at least count times in all, so callers pass
    // their earlier count plus one.
    bool waitFor(const std::string& callback, int count)
    {
        return QTest::qWaitFor([&] { return m_observer.count(callback) >= count; }, kWaitMs);
    }
    // Publishes for about that long; the ingest's recording of it, or empty.
    QString broadcast(int ms);
    QString newestRecording() const { return IngestRecordings(m_service).newest(); }
    // Base size, output size and frame rate are set in that order. The tests rely on them taking
    // effect whenever no broadcast is live.
    void setVideo(QSize base, QSize output, int fps)
    {
        m_engine->setBaseResolution(base.width(), base.height());
        m_engine->setOutputResolution(output.width(), output.height());
        m_engine->setFrameRate(fps);
    }

    // Members are destroyed in reverse order, so the engine is released before the observer it
    // reports to and before the temporary directory holding its scene. cleanupTestCase also
    // releases it explicitly, before stopping the service.
    LocalService m_service;
    QTemporaryDir m_dir;
    Observer m_observer;
    std::unique_ptr<IBroadcastEngine, EngineDeleter> m_engine;
};

QString tst_EngineObsSettings::broadcast(int ms)
{
    // Remembers the newest recording so that waitForNew can tell the one this broadcast creates.
    const QString before = newestRecording();
    // Baselines for both counters, so reports from earlier rows cannot satisfy this broadcast's
    // waits.
    const int started = m_observer.count("OnStartPublish");
    const int stopped = m_observer.count("OnStopPublish");
    m_engine->startPublish();
    if (!waitFor("OnStartPublish", started + 1))
        return {};
    // The broadcast counts from its first media at the server.
    if (IngestRecordings(m_service).waitForNew(before, kWaitMs).isEmpty())
        return {};
    // The ms of media start counting only after the server has begun recording.
    QTest::qWait(ms);
    m_engine->stopPublish();
    if (!waitFor("OnStopPublish", stopped + 1))
        return {};
    // Read after OnStopPublish, the newest recording is the one this broadcast wrote.
    return newestRecording();
}

void tst_EngineObsSettings::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_service.start());
    m_service.exportAddresses();
    // The service's test endpoint reports whether its ingest speaks RTMP. Without it no recording
    // could be read back, so the whole case fails here with that message.
    QVERIFY2(m_service.get("/_test/ingest").array().first()["rtmp"].toBool(), "nginx with the RTMP module");
    m_engine.reset(IBroadcastEngine::create(&m_observer));
    // Makes sure the engine created is the libobs backend before anything is set. The query is
    // bounded by the time the test run has left.
    QCOMPARE(QString::fromStdString(VelaEngine2Control::backendName(m_engine.get(), TestDeadline::msLeft())),
             QString("obs"));
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->initialize(), 0);
    // One picture source covering the frame, from a green PNG written into the temporary
    // directory. It gives the mixer a picture before any camera or media is added.
    QJsonObject colour{{"name", "colour"},   {"kind", int(Vela::SourcePicture)},
                       {"visible", true},    {"active", true},
                       {"state", true},      {"transform", QJsonArray{0.0, 0.0, 1.0, 1.0, 0, 0}},
                       {"imageFile", writePicture(m_dir.filePath("green.png"), QColor(0, 160, 0))}};
    QFile scene(m_dir.filePath("scene1.json"));
    QVERIFY(scene.open(QIODevice::WriteOnly));
    scene.write(QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{colour}}}).toJson());
    scene.close();
    // Loads from the directory where scene1.json was just written, with scene number 1.
    e->loadScene(m_dir.path().toUtf8().constData(), 1);
    e->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    // Publishing needs the login, so every test case starts only after OnLogin.
    QVERIFY(waitFor("OnLogin", 1));
}

void tst_EngineObsSettings::cleanupTestCase()
{
    m_engine.reset();
    m_service.stop();
}

void tst_EngineObsSettings::videoSettingsReachTheStream_data()
{
    QTest::addColumn<QSize>("base");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("fps");
    QTest::addColumn<QString>("picture");
    // The mixed picture checked in the test is the output rounded down to even sides with a width
    // that is a multiple of 4. Here that is 640&~3 = 640, so 640x480.
    QTest::newRow("4:3 list") << QSize(960, 720) << QSize(640, 480) << 25 << "640x480@25/1";
    // 854&~3 = 852, so the mixer shows 852x480, while the recording, scaled by the encoder, is
    // 854x480.
    QTest::newRow("16:9 list") << QSize(1280, 720) << QSize(854, 480) << 15 << "854x480@15/1";
    // Odd sides are rounded down in the recording too: 1001&~3 = 1000 and 751&~1 = 750.
    QTest::newRow("custom, odd sides") << QSize(1001, 751) << QSize(1001, 751) << 10 << "1000x750@10/1";
    QTest::newRow("first run") << QSize(1200, 900) << QSize(400, 300) << 15 << "400x300@15/1";
}

void tst_EngineObsSettings::videoSettingsReachTheStream()
{
    QFETCH(QSize, base);
    QFETCH(QSize, output);
    QFETCH(int, fps);
    QFETCH(QString, picture);
    // No separate apply: the setters take effect while not live.
    setVideo(base, output, fps);
    // The mixed picture is libobs's own, whose width is a multiple of 4; the
    // encoder scales it to the size asked for.
    QTRY_COMPARE_WITH_TIMEOUT(m_observer.mixedSize(), QSize(output.width() & ~3, output.height() & ~1), kWaitMs);
    // A 1.5 s broadcast is enough for ffprobe to read size and rate.
    const QString recording = broadcast(1500);
    QVERIFY(!recording.isEmpty());
    QCOMPARE(pictureOf(recording), picture);
}

void tst_EngineObsSettings::liveChangeWaitsForTheNextStart()
{
    // Starts from a known size and waits for the mixer to show it, so the later comparison cannot
    // see a size left over from an earlier case.
    setVideo(QSize(1280, 720), QSize(640, 360), 15);
    QTRY_COMPARE_WITH_TIMEOUT(m_observer.mixedSize(), QSize(640, 360), kWaitMs);
    const int started = m_observer.count("OnStartPublish");
    const int stopped = m_observer.count("OnStopPublish");
    m_engine->startPublish();
    QVERIFY(waitFor("OnStartPublish", started + 1));
    QTest::qWait(1000);
    // Changed while live, these settings must not reach the running broadcast.
    setVideo(QSize(960, 720), QSize(320, 240), 20);
    QTest::qWait(1500);
    // The live broadcast keeps its picture...
    QCOMPARE(m_observer.mixedSize(), QSize(640, 360));
    m_engine->stopPublish();
    QVERIFY(waitFor("OnStopPublish", stopped + 1));
    // The recording of the live broadcast carries the settings in force when it started.
    QCOMPARE(pictureOf(newestRecording()), QString("640x360@15/1"));
    // ...and the change takes effect once it has stopped.
    QTRY_COMPARE_WITH_TIMEOUT(m_observer.mixedSize(), QSize(320, 240), kWaitMs);
    const QString next = broadcast(1000);
    QVERIFY(!next.isEmpty());
    QCOMPARE(pictureOf(next), QString("320x240@20/1"));
}

void tst_EngineObsSettings::rateControl_data()
{
    // mode is the number handed to setRateControl. The row names give 1 for constant bitrate, 0
    // for capped variable rate and 3 for constant QP.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("busy");
    // Whole space-separated tokens that must appear in the options the encoder wrote.
    // followsBitrate asks for a rate within 30% of the 800 kbit/s set, not just under the cap.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("followsBitrate");
    QTest::newRow("1 constant bitrate, still picture")
        << 1 << false << QStringList{"rc=cbr", "bitrate=800", "vbv_maxrate=800"} << true;
    QTest::newRow("0 capped variable rate, busy picture")
        << 0 << true << QStringList{"rc=crf", "crf=33.0", "vbv_maxrate=800", "vbv_bufsize=800"} << true;
    // A still picture under the quality setting stays well below the cap, so only the upper bound
    // is checked.
    QTest::newRow("0 capped variable rate, still picture")
        << 0 << false << QStringList{"rc=crf", "vbv_maxrate=800"} << false;
    // qp=28 is the first value of the QPConstantParam the test sets.
    QTest::newRow("3 constant QP") << 3 << false << QStringList{"rc=cqp", "qp=28"} << false;
}

void tst_EngineObsSettings::rateControl()
{
    QFETCH(int, mode);
    QFETCH(bool, busy);
    QFETCH(QStringList, options);
    QFETCH(bool, followsBitrate);
    IBroadcastEngine* e = m_engine.get();
    // 1280x720 at 30 fps for every row, so the rates are comparable.
    setVideo(QSize(1280, 720), QSize(1280, 720), 30);
    std::shared_ptr<VideoEncodeParam> param = VideoEncodeParam::create();
    // Quality 33 is what the crf row expects to see as crf=33.0.
    param->setQuality(33);
    param->setVideoBitrate(800);
    param->setRateControl(mode);
    param->setQPConstantParam(std::make_shared<VideoEncodeParam::QPConstantParam>(VideoEncodeParam::QPConstantParam{28, 0, 50}));
    if (busy) {
        // Noise over the whole picture: no quality setting keeps it small.
        const QString clip = m_dir.filePath("noise.mp4");
        // The noise clip is made once in the temporary directory and reused by later busy rows.
        if (!QFileInfo::exists(clip))
            toolOutput("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=gray:s=640x360:r=30,noise=alls=100:allf=t",
                                  "-t", "2", "-c:v", "mpeg4", "-q:v", "3", clip});
        QVERIFY(QFileInfo(clip).size() > 0);
        QCOMPARE(e->addSource("noise", Vela::SourceMedia), 0);
        e->setMediaPlayMode("noise", true);
        e->setMediaFile("noise", clip.toUtf8().constData());
        // Waits until the media has started playing, so the broadcast encodes noise from its first
        // frames.
        QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPosition("noise") >= 1, kWaitMs);
    }
    const QString recording = broadcast(5000);
    // Removed before the checks, because a failing QVERIFY returns at once and would leave the
    // source in later rows.
    if (busy)
        e->removeSource("noise");
    QVERIFY(!recording.isEmpty());
    const QString written = encoderOptions(recording);
    for (const QString& option : options)
        QVERIFY2(written.split(' ').contains(option), qPrintable(option + " in " + written));
    const double kbps = videoKbps(recording);
    qInfo("rate control %d%s: %.0f kbit/s for 800", mode, busy ? ", busy" : "", kbps);
    // The window is 560 to 1040 kbit/s for rows that follow the bitrate. The others must only stay
    // under 1040.
    if (followsBitrate)
        QVERIFY2(kbps > 800 * 0.7 && kbps < 800 * 1.3, qPrintable(QString::number(kbps)));
    else
        QVERIFY2(kbps < 800 * 1.3, qPrintable(QString::number(kbps)));
}

void tst_EngineObsSettings::audioOptionsReachLibobs_data()
{
    QTest::addColumn<bool>("noiseSuppression");
    QTest::addColumn<bool>("systemSound");
    QTest::addColumn<int>("micOffset");
    QTest::addColumn<int>("speakerOffset");
    // Offsets are in ms and may be negative.
    QTest::newRow("suppressed, no system sound") << true << false << 1200 << -350;
    QTest::newRow("as stored by default") << false << true << 0 << 0;
    QTest::newRow("suppressed with system sound") << true << true << -2000 << 5000;
}

void tst_EngineObsSettings::audioOptionsReachLibobs()
{
    QFETCH(bool, noiseSuppression);
    QFETCH(bool, systemSound);
    QFETCH(int, micOffset);
    QFETCH(int, speakerOffset);
    IBroadcastEngine* e = m_engine.get();
    // Both devices are set first, so the sources named kMic and kSpeaker exist before their
    // options are set.
    e->setAudioInputDevice(kMic, "Default", "default");
    e->setAudioOutputDevice(kSpeaker, "Default", "default");
    e->setNoiseSuppression(noiseSuppression);
    e->setOSAudioCapture(systemSound);
    e->setAudioSyncOffset(kMic, micOffset);
    e->setAudioSyncOffset(kSpeaker, speakerOffset);
    // Polls until libobs shows all four settings at once. Each poll takes fresh references and
    // releases them before returning.
    QVERIFY(QTest::qWaitFor(
        [&] {
            ObsSource mic(kMic);
            ObsSource speaker(kSpeaker);
            // libobs keeps sync offsets in ns, so ms are multiplied by 1000000. The cast to
            // int64_t comes first because 5000*1000000 would overflow int.
            return mic.source && speaker.source
                   && obs_source_get_sync_offset(mic.source) == int64_t(micOffset) * 1000000
                   && obs_source_get_sync_offset(speaker.source) == int64_t(speakerOffset) * 1000000
                   && obs_source_muted(speaker.source) == !systemSound
                   && (filterEnabled(mic.source, "noise_suppress_filter_v2") == 1) == noiseSuppression;
        },
        kWaitMs));
    ObsSource mic(kMic);
    ObsSource speaker(kSpeaker);
    // The microphone stays on; the speaker's own switch is untouched.
    QVERIFY(!obs_source_muted(mic.source));
    // Turning system sound off mutes the speaker source in libobs, but the engine still reports
    // the speaker as active.
    QVERIFY(e->isSourceActive(kSpeaker));
}

void tst_EngineObsSettings::cameraResolution_data()
{
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<qint64>("packed");
    // The setting packs width above height: 640<<16 | 480 = 41943040 + 480 = 41943520.
    QTest::newRow("640x480") << true << "640x480" << qint64(640 << 16 | 480);
    // 1280<<16 | 720 = 83886080 + 720 = 83886800.
    QTest::newRow("1280x720") << true << "1280x720" << qint64(1280 << 16 | 720);
    // When the resolution is not custom, the stored value is -1 whatever text is set.
    QTest::newRow("the device's own") << false << "640x480" << qint64(-1);
}

void tst_EngineObsSettings::cameraResolution()
{
    QFETCH(bool, custom);
    QFETCH(QString, resolution);
    QFETCH(qint64, packed);
    // This machine has no camera device: the size reaches the capture
    // source's settings, and the device's list is empty.
    IBroadcastEngine* e = m_engine.get();
    // The camera source survives from row to row and is only added the first time.
    if (!e->hasSource("camera"))
        QCOMPARE(e->addSource("camera", Vela::SourceCamera), 0);
    std::shared_ptr<VideoSourceProperty> camera = VideoSourceProperty::create("camera", false);
    camera->setCustomResolution(custom);
    camera->setResolution(resolution.toUtf8().constData());
    QVERIFY(QTest::qWaitFor(
        [&] {
            ObsSource source("camera");
            if (!source.source)
                return false;
            obs_data_t* settings = obs_source_get_settings(source.source);
            // The packed value is read as a 64-bit integer, so -1 and the large packed sizes
            // compare exactly with the qint64 column.
            const long long value = obs_data_get_int(settings, "resolution");
            obs_data_release(settings);
            return value == packed;
        },
        kWaitMs));
    QStringList listed;
    // Collects every resolution text the callback is handed.
    camera->enumResolutions([&](const char* text) {
        listed << text;
        return true;
    });
    QCOMPARE(listed, QStringList());
}

QTEST_MAIN(tst_EngineObsSettings)
#include "tst_EngineObsSettings.moc"
