// Label: unit
// The start-up appliers against the engine stand-in, with the settings file
// in a private data folder.
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CSystemSettingWindow.h"
#include "GEosObserverScheduler.h"
#include "SettingsTestSupport.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"

#include <QtTest>

namespace Ctl = VelaEngine2Control;

// Registering these two types as metatypes lets QTest::addColumn and QFETCH carry them in data
// rows: the device mode columns of refreshAudioDevices_data and the microphone list column of
// applyAudioDevices_data.
Q_DECLARE_METATYPE(Ctl::CurrentDevice)
Q_DECLARE_METATYPE(std::vector<Ctl::Device>)

namespace {

// Takes the name first and the id second. The expected call strings keep that order, as in
// "setAudioInputDevice(standard_audio_input_device,Desk Mic,mic-1)".
Ctl::Device device(const char* name, const char* id)
{
    return Ctl::Device{name, id};
}

// callsOf keeps only these six call names from the engine log in both audio tests. Any other
// engine call made by an applier is ignored, while a missing, extra or reordered call among these
// six fails the comparison.
const QStringList kAudioCalls{QStringLiteral("setAudioInputDevice"), QStringLiteral("setAudioOutputDevice"),
                              QStringLiteral("setSourceActive"), QStringLiteral("setMediaAudioDevice"),
                              QStringLiteral("setOSAudioCapture"), QStringLiteral("setNoiseSuppression")};

} // namespace

class tst_CSystemSettingWindowAppliers : public QObject
{
    Q_OBJECT

private:
    // initTestCase stops the run unless this private data folder is valid, because the settings
    // file lives in it.
    TestDataDir m_data;
    // Collects the payload of each "setAreaCaptureRect" bus post. Subscription happens once in
    // initTestCase, so the records build up across tests until clearRecords empties them.
    BusRecorder m_area;
    BusRecorder m_changed;
    BusRecorder m_micChanged;

    // Runs after each test's setup and just before the call under test. Calls made during setup,
    // such as addSource, setOutputResolution or the preset device lists, therefore never appear in
    // the compared logs. Moving it before the setup would break every expected call list.
    void clearRecords()
    {
        Ctl::clearCalls(engine());
        m_area.posts.clear();
        m_changed.posts.clear();
        m_micChanged.posts.clear();
    }

    // A scene of two media sources and a picture, none of them routed yet.
    void addMediaSources()
    {
        // The sources are removed first so that each data row starts with exactly these three,
        // whatever an earlier row left in the engine.
        for (const char* name : {"clip one", "clip two", "picture"})
            engine()->removeSource(name);
        // Only the two media sources show up in the expected setMediaAudioDevice calls; the
        // picture source is never routed.
        engine()->addSource("clip one", Vela::SourceMedia);
        engine()->addSource("clip two", Vela::SourceMedia);
        engine()->addSource("picture", Vela::SourcePicture);
    }

private slots:
    // Bus subscriptions are made once for the whole run. Each test therefore relies on
    // clearRecords to see only its own posts.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        QVERIFY(engine());
        GEosSubscribe("setAreaCaptureRect", &m_area, SLOT(onPost(const QVariantList &)));
        GEosSubscribe("changeSettings", &m_changed, SLOT(onPost(const QVariantList &)));
        GEosSubscribe("MicChanged", &m_micChanged, SLOT(onPost(const QVariantList &)));
    }

    // Runs after every data row. applyVideoEncodeParam installs a hook that captures a local list
    // by reference, so it must not outlive that row. Both current-device modes go back to
    // FollowList because the audio tests change them.
    void cleanup()
    {
        g_settingResizeCallback = nullptr;
        Ctl::setCurrentAudioInputDevice(engine(), Ctl::CurrentDevice::FollowList);
        Ctl::setCurrentAudioOutputDevice(engine(), Ctl::CurrentDevice::FollowList);
    }

    // Only stored values from 1 to 49 are kept. Zero, 50, negatives, text and a missing key all
    // give 33; for example 49 stays 49 but 50 becomes 33.
    void encoderQP_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("qp");
        QTest::newRow("none") << QVariant() << 33;
        QTest::newRow("0") << QVariant(0) << 33;
        QTest::newRow("1") << QVariant(1) << 1;
        QTest::newRow("49") << QVariant(49) << 49;
        QTest::newRow("50") << QVariant(50) << 33;
        QTest::newRow("-5") << QVariant(-5) << 33;
        QTest::newRow("text") << QVariant(QStringLiteral("fast")) << 33;
    }

    void encoderQP()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, qp);
        // An invalid QVariant writes no Encoder/QP key at all, so the "none" row covers an absent
        // key rather than a stored null.
        useSettings(stored.isValid() ? QVariantMap{{QStringLiteral("Encoder/QP"), stored}} : QVariantMap());
        QCOMPARE(CSystemSettingWindow::encoderQP(), qp);
    }

    // After enterRoom(1, 1000), 1280x720 and 1024x576 cap at 700. Every other size, including
    // 1920x1080 and the unparsable "wide", gets 1000, the same figure passed to enterRoom.
    void maxBitrateForResolution_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("1280x720") << "1280x720" << 700;
        QTest::newRow("1024x576") << "1024x576" << 700;
        QTest::newRow("640x480") << "640x480" << 1000;
        QTest::newRow("960x540") << "960x540" << 1000;
        QTest::newRow("1920x1080") << "1920x1080" << 1000;
        QTest::newRow("no size") << "wide" << 1000;
    }

    void maxBitrateForResolution()
    {
        QFETCH(QString, resolution);
        QFETCH(int, bitrate);
        enterRoom(1, 1000);
        QCOMPARE(CSystemSettingWindow::maxBitrateForResolution(resolution), bitrate);
    }

    // Each row gives the room module, the stored settings, and the expected rate control, bitrate
    // and hook argument. Sizes 854x480, 640x480 and "wide" give rate control 1 at 1000 and call
    // the hook with false, whatever bitrate is stored. For 1280x720 the stored bitrate is kept up
    // to 1000 (2000 gives 1000, 600 stays 600), and with none stored it is 450.
    void applyVideoEncodeParam_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<int>("rateControl");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<bool>("hookShows");

        const QString proportion = QStringLiteral("EncodeParam/Proportion");
        const QString resolution = QStringLiteral("EncodeParam/Resolution");
        const QString bitrate = QStringLiteral("EncodeParam/VideoBitrate");
        const QString optimise = QStringLiteral("EncodeParam/DesktopOpt");
        QTest::newRow("854x480 ignores the stored bitrate")
            << 1 << QVariantMap{{proportion, "169"}, {resolution, "854x480"}, {bitrate, 2000}} << 1 << 1000 << false;
        QTest::newRow("1280x720 capped by the room")
            << 1 << QVariantMap{{proportion, "169"}, {resolution, "1280x720"}, {bitrate, 2000}} << 0 << 1000 << true;
        QTest::newRow("1280x720 with the stored bitrate")
            << 1 << QVariantMap{{proportion, "169"}, {resolution, "1280x720"}, {bitrate, 600}} << 0 << 600 << true;
        QTest::newRow("1280x720 default bitrate") << 1 << QVariantMap{{resolution, "1280x720"}} << 0 << 450 << true;
        // With desktop optimisation on, 1280x720 switches to rate control 3 at 450. At 640x480 the
        // row matches the plain 640x480 case.
        QTest::newRow("desktop optimisation 1280x720")
            << 1 << QVariantMap{{resolution, "1280x720"}, {optimise, true}} << 3 << 450 << true;
        QTest::newRow("desktop optimisation 640x480")
            << 1 << QVariantMap{{resolution, "640x480"}, {optimise, true}} << 1 << 1000 << false;
        // A "custom" proportion takes EncodeParam/CustomResolution (1600x900) over the listed
        // 320x240, so the 1280-class branch applies.
        QTest::newRow("custom shape uses the custom size")
            << 1 << QVariantMap{{proportion, "custom"}, {resolution, "320x240"}, {"EncodeParam/CustomResolution", "1600x900"}}
            << 0 << 450 << true;
        // With module 4 the stored 300 is ignored. The bitrate follows maxBitrateForResolution
        // instead: 700 for 1280x720 and 1000 for 1920x1080.
        QTest::newRow("document mode 1280x720")
            << 4 << QVariantMap{{resolution, "1280x720"}, {bitrate, 300}} << 0 << 700 << true;
        QTest::newRow("document mode 1920x1080")
            << 4 << QVariantMap{{resolution, "1920x1080"}, {bitrate, 300}} << 0 << 1000 << true;
        QTest::newRow("no size") << 1 << QVariantMap{{resolution, "wide"}} << 1 << 1000 << false;
    }

    void applyVideoEncodeParam()
    {
        QFETCH(int, module);
        QFETCH(QVariantMap, settings);
        QFETCH(int, rateControl);
        QFETCH(int, bitrate);
        QFETCH(bool, hookShows);
        enterRoom(module, 1000);
        useSettings(settings);

        // No dialog: nothing to resize.
        clearRecords();
        // cleanup cleared g_settingResizeCallback after the previous row, so this first run checks
        // the applier with no hook installed.
        CSystemSettingWindow::applyVideoEncodeParam();
        const QStringList expected{QStringLiteral("VideoEncodeParam::setRateControl(%1)").arg(rateControl),
                                   QStringLiteral("VideoEncodeParam::setVideoBitrate(%1)").arg(bitrate)};
        // Besides the values, the order matters: setRateControl must come before setVideoBitrate.
        QCOMPARE(callsOf({QStringLiteral("VideoEncodeParam::setRateControl"),
                          QStringLiteral("VideoEncodeParam::setVideoBitrate")}),
                 expected);
        QCOMPARE(Ctl::encoderState(engine()).rateControl, rateControl);
        QCOMPARE(Ctl::encoderState(engine()).videoBitrate, bitrate);

        QList<bool> hookCalls;
        // The hook records every call. The check below expects exactly one call per apply, with
        // true in the rows that end on rate control 0 or 3.
        g_settingResizeCallback = [&hookCalls](bool show) { hookCalls << show; };
        // A second apply with the hook installed must leave the same encoder state, so installing
        // a hook does not change what is applied.
        CSystemSettingWindow::applyVideoEncodeParam();
        QCOMPARE(hookCalls, QList<bool>{hookShows});
        QCOMPARE(Ctl::encoderState(engine()).rateControl, rateControl);
        QCOMPARE(Ctl::encoderState(engine()).videoBitrate, bitrate);
    }

    // With the option off, only setDesktopOptimization(false) is made and no encoder parameter is
    // touched. With it on, four encoder calls come first and setDesktopOptimization(true) comes
    // last. The first value of setQPConstantParam follows encoderQP: 33 by default, 20 when
    // Encoder/QP is 20.
    void applyDesktopOptimization_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QStringList>("calls");
        const QString optimise = QStringLiteral("EncodeParam/DesktopOpt");
        QTest::newRow("off") << QVariantMap() << QStringList{"setDesktopOptimization(false)"};
        QTest::newRow("on")
            << QVariantMap{{optimise, true}}
            << QStringList{"VideoEncodeParam::setQPConstantParam(33,0,50)", "VideoEncodeParam::setRateControl(3)",
                           "VideoEncodeParam::setKeyframeInterval(10)", "VideoEncodeParam::setPreset(superfast)",
                           "setDesktopOptimization(true)"};
        QTest::newRow("on with a stored QP")
            << QVariantMap{{optimise, true}, {"Encoder/QP", 20}}
            << QStringList{"VideoEncodeParam::setQPConstantParam(20,0,50)", "VideoEncodeParam::setRateControl(3)",
                           "VideoEncodeParam::setKeyframeInterval(10)", "VideoEncodeParam::setPreset(superfast)",
                           "setDesktopOptimization(true)"};
    }

    void applyDesktopOptimization()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QStringList, calls);
        enterRoom(1, 1000);
        useSettings(settings);
        clearRecords();
        CSystemSettingWindow::applyDesktopOptimization();
        QCOMPARE(callsOf({"VideoEncodeParam::setQPConstantParam", "VideoEncodeParam::setRateControl",
                          "VideoEncodeParam::setKeyframeInterval", "VideoEncodeParam::setPreset",
                          "setDesktopOptimization"}),
                 calls);
    }

    // Each row gives the stored settings, the size passed to the engine, and the size the engine
    // ends with. With nothing stored the size is 320x240. A "custom" proportion without a custom
    // size also falls back to 320x240 rather than the listed 1280x720.
    void applyResolution_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QSize>("applied");
        QTest::addColumn<QSize>("engineSize");

        const QString proportion = QStringLiteral("EncodeParam/Proportion");
        const QString resolution = QStringLiteral("EncodeParam/Resolution");
        const QString custom = QStringLiteral("EncodeParam/CustomResolution");
        QTest::newRow("nothing stored") << QVariantMap() << QSize(320, 240) << QSize(320, 240);
        QTest::newRow("custom without a custom size")
            << QVariantMap{{proportion, "custom"}, {resolution, "1280x720"}} << QSize(320, 240) << QSize(320, 240);
        QTest::newRow("custom") << QVariantMap{{proportion, "custom"}, {resolution, "1280x720"}, {custom, "1600x900"}}
                                << QSize(1600, 900) << QSize(1600, 900);
        QTest::newRow("169 uses the listed size")
            << QVariantMap{{proportion, "169"}, {resolution, "1280x720"}, {custom, "1600x900"}} << QSize(1280, 720)
            << QSize(1280, 720);
        // The proportion match is case sensitive: "Custom" does not select the custom size, so the
        // listed 854x480 is used.
        QTest::newRow("unknown shape uses the listed size")
            << QVariantMap{{proportion, "Custom"}, {resolution, "854x480"}, {custom, "1600x900"}} << QSize(854, 480)
            << QSize(854, 480);
        // Zeros pass on unchanged; the engine refuses them and keeps its size.
        QTest::newRow("no size") << QVariantMap{{resolution, "wide"}} << QSize(0, 0) << QSize(640, 360);
        // "1280" parses to a width with a zero height, which is passed on as (1280,0).
        QTest::newRow("no height") << QVariantMap{{resolution, "1280"}} << QSize(1280, 0) << QSize(640, 360);
    }

    void applyResolution()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QSize, applied);
        QFETCH(QSize, engineSize);
        enterRoom(1, 1000);
        // Presetting 640x360 gives the rows with a zero side a known size that the engine should
        // keep.
        engine()->setOutputResolution(640, 360);
        engine()->setBaseResolution(640, 360);
        useSettings(settings);
        clearRecords();
        CSystemSettingWindow::applyResolution();

        const QString sides = QStringLiteral("(%1,%2)").arg(applied.width()).arg(applied.height());
        // Output and base resolution both receive the same size, in this order.
        QCOMPARE(callsOf({"setOutputResolution", "setBaseResolution"}),
                 QStringList({"setOutputResolution" + sides, "setBaseResolution" + sides}));
        QCOMPARE(outputSize(), engineSize);
        QCOMPARE(baseSize(), engineSize);
        // The capture area is posted once with the applied size, zeros included. changeSettings is
        // posted once with no payload.
        QCOMPARE(m_area.posts, QList<QVariantList>{QVariantList({applied.width(), applied.height()})});
        QCOMPARE(m_changed.posts, QList<QVariantList>{QVariantList()});
    }

    // Stored frame rates from 2 to 30 are used. Anything outside that range, non-numeric, or
    // absent gives 15.
    void applyResolutionTakesTheFrameRate_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("fps");
        QTest::newRow("nothing stored") << QVariant() << 15;
        QTest::newRow("lowest offered") << QVariant(2) << 2;
        QTest::newRow("highest offered") << QVariant(30) << 30;
        QTest::newRow("below the range") << QVariant(1) << 15;
        QTest::newRow("above the range") << QVariant(31) << 15;
        QTest::newRow("no number") << QVariant("fast") << 15;
    }

    void applyResolutionTakesTheFrameRate()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, fps);
        enterRoom(1, 1000);
        // 20 is none of the expected results, so getFrameRate shows that setFrameRate actually
        // changed the engine.
        engine()->setFrameRate(20);
        // Every row stores the same resolution, so the frame rate depends only on
        // EncodeParam/FrameRate.
        QVariantMap settings{{"EncodeParam/Resolution", "640x480"}};
        if (stored.isValid())
            settings.insert(QStringLiteral("EncodeParam/FrameRate"), stored);
        useSettings(settings);
        clearRecords();
        CSystemSettingWindow::applyResolution();
        QCOMPARE(callsOf({"setFrameRate"}), QStringList{QStringLiteral("setFrameRate(%1)").arg(fps)});
        QCOMPARE(engine()->getFrameRate(), fps);
    }

    // Record/Use defaults to false. The folder is sent verbatim, spaces and non-ASCII characters
    // included, even when recording is off; with nothing stored it is empty.
    void applyRecording_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("nothing stored") << QVariantMap()
                                        << QStringList{"setLocalRecordEnabled(false)", "setLocalRecordFolder()"};
        QTest::newRow("on") << QVariantMap{{"Record/Use", true}, {"Record/Path", "/srv/rec ords"}}
                            << QStringList{"setLocalRecordEnabled(true)", "setLocalRecordFolder(/srv/rec ords)"};
        QTest::newRow("off keeps the folder")
            << QVariantMap{{"Record/Use", false}, {"Record/Path", QString::fromUtf8("/srv/录像")}}
            << QStringList{"setLocalRecordEnabled(false)", QString::fromUtf8("setLocalRecordFolder(/srv/录像)")};
    }

    void applyRecording()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QStringList, calls);
        useSettings(settings);
        clearRecords();
        CSystemSettingWindow::applyRecording();
        QCOMPARE(callsOf({"setLocalRecordEnabled", "setLocalRecordFolder"}), calls);
    }

    // Stored values are 1280x720, video 800 and audio 128. The expected calls are rate control 0,
    // the stored 800, quality 33, and an audio bitrate of 64 rather than the stored 128.
    void applyEncoderDefaults()
    {
        enterRoom(1, 1000);
        useSettings({{"EncodeParam/Resolution", "1280x720"},
                     {"EncodeParam/VideoBitrate", 800},
                     {"EncodeParam/AudioBitrate", 128}});
        clearRecords();
        CSystemSettingWindow::applyEncoderDefaults();
        QCOMPARE(callsOf({"VideoEncodeParam::setRateControl", "VideoEncodeParam::setVideoBitrate",
                          "VideoEncodeParam::setQuality", "setAudioBitrate"}),
                 QStringList({"VideoEncodeParam::setRateControl(0)", "VideoEncodeParam::setVideoBitrate(800)",
                              "VideoEncodeParam::setQuality(33)", "setAudioBitrate(64)"}));
    }

    // Each row gives the settings, whether a current microphone and speaker exist, the microphone
    // list, the expected audio calls and the MicChanged payload. An entry named and identified
    // "default" in any letter case is skipped when a real device follows it. When it is the only
    // microphone, as in "only a Default microphone", it is reported.
    void applyAudioDevices_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("micCurrent");
        QTest::addColumn<bool>("speakerCurrent");
        QTest::addColumn<std::vector<Ctl::Device>>("microphones");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QVariantList>("micChanged");

        const std::vector<Ctl::Device> mics{device("default", "default"), device("Desk Mic", "mic-1"),
                                            device("Headset Mic", "mic-2")};
        // Joined with '|' and split at comparison time, so the rows can share the two media
        // routing calls and the audio options.
        const QString media = QStringLiteral("setMediaAudioDevice(clip one,Speakers)"
                                             "|setMediaAudioDevice(clip two,Speakers)");
        const QString audioOptions = QStringLiteral("|setOSAudioCapture(true)|setNoiseSuppression(false)");
        QTest::newRow("current devices are kept")
            << QVariantMap() << true << true << mics << (media + audioOptions).split('|')
            << QVariantList{"Desk Mic", "Speakers"};
        // With no current devices, the first real microphone and speaker are bound to the standard
        // sources. No media routing calls are made, and the stored audio options are applied as
        // given.
        QTest::newRow("no current devices: the first real ones are bound")
            << QVariantMap{{"Audio/OSAudioCapture", false}, {"Audio/NoiseSuppression", true}} << false << false
            << mics
            << QStringList{"setAudioInputDevice(standard_audio_input_device,Desk Mic,mic-1)",
                           "setAudioOutputDevice(standard_audio_output_device,Speakers,spk-1)",
                           "setOSAudioCapture(false)", "setNoiseSuppression(true)"}
            << QVariantList{"Desk Mic", "Speakers"};
        QTest::newRow("only a Default microphone")
            << QVariantMap() << true << true << std::vector<Ctl::Device>{device("Default", "default")}
            << (media + audioOptions).split('|') << QVariantList{"Default", "Speakers"};
        // Disabled devices are neither bound nor reported: MicChanged carries two empty strings.
        // Only the audio option calls remain.
        QTest::newRow("switched off devices are not bound")
            << QVariantMap{{"Audio/MicIsEnable", false}, {"Audio/SpeakerIsEnable", false}} << false << false << mics
            << audioOptions.mid(1).split('|') << QVariantList{QString(), QString()};
    }

    void applyAudioDevices()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(bool, micCurrent);
        QFETCH(bool, speakerCurrent);
        QFETCH(std::vector<Ctl::Device>, microphones);
        QFETCH(QStringList, calls);
        QFETCH(QVariantList, micChanged);
        useSettings(settings);
        Ctl::setAudioInputDevices(engine(), microphones);
        // The speaker list is the same in every row; its "DEFAULT" entry is passed over for
        // "Speakers".
        Ctl::setAudioOutputDevices(engine(), {device("DEFAULT", "default"), device("Speakers", "spk-1")});
        using Ctl::CurrentDevice;
        Ctl::setCurrentAudioInputDevice(engine(), micCurrent ? CurrentDevice::FollowList : CurrentDevice::None);
        Ctl::setCurrentAudioOutputDevice(engine(), speakerCurrent ? CurrentDevice::FollowList : CurrentDevice::None);
        addMediaSources();
        clearRecords();

        CSystemSettingWindow::applyAudioDevices();
        QCOMPARE(callsOf(kAudioCalls), calls);
        QCOMPARE(m_micChanged.posts, QList<QVariantList>{micChanged});
        // The routing map is read only when a current speaker exists. Rows without one expect no
        // setMediaAudioDevice calls, so there is nothing to look up.
        if (speakerCurrent) {
            const auto routed = Ctl::mediaAudioDevices(engine());
            QCOMPARE(QString::fromStdString(routed.at("clip one")), QStringLiteral("Speakers"));
            QCOMPARE(QString::fromStdString(routed.at("clip two")), QStringLiteral("Speakers"));
        }
    }

    // Each row gives the settings, the microphone and speaker modes, and the expected calls. A
    // present microphone is rebound to "Desk Mic", not "Default". A present speaker gives
    // setSourceActive(output,true), while an unlisted current speaker or none gives false. A
    // device switched off in the settings gets no call of its own at all.
    void refreshAudioDevices_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<Ctl::CurrentDevice>("micMode");
        QTest::addColumn<Ctl::CurrentDevice>("speakerMode");
        QTest::addColumn<QStringList>("calls");
        using Ctl::CurrentDevice;
        const QString rebind = QStringLiteral("setAudioInputDevice(standard_audio_input_device,Desk Mic,mic-1)");
        QTest::newRow("both present") << QVariantMap() << CurrentDevice::FollowList << CurrentDevice::FollowList
                                      << QStringList{rebind, "setSourceActive(standard_audio_output_device,true)"};
        QTest::newRow("current speaker not listed")
            << QVariantMap() << CurrentDevice::FollowList << CurrentDevice::Given
            << QStringList{rebind, "setSourceActive(standard_audio_output_device,false)"};
        QTest::newRow("no devices") << QVariantMap() << CurrentDevice::None << CurrentDevice::None
                                    << QStringList{"setSourceActive(standard_audio_input_device,false)",
                                                   "setSourceActive(standard_audio_output_device,false)"};
        QTest::newRow("microphone switched off")
            << QVariantMap{{"Audio/MicIsEnable", false}} << CurrentDevice::FollowList << CurrentDevice::FollowList
            << QStringList{"setSourceActive(standard_audio_output_device,true)"};
        QTest::newRow("microphone switched off, none present")
            << QVariantMap{{"Audio/MicIsEnable", false}} << CurrentDevice::None << CurrentDevice::FollowList
            << QStringList{"setSourceActive(standard_audio_output_device,true)"};
        QTest::newRow("speaker switched off") << QVariantMap{{"Audio/SpeakerIsEnable", false}}
                                              << CurrentDevice::FollowList << CurrentDevice::None
                                              << QStringList{rebind};
    }

    void refreshAudioDevices()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(Ctl::CurrentDevice, micMode);
        QFETCH(Ctl::CurrentDevice, speakerMode);
        QFETCH(QStringList, calls);
        useSettings(settings);
        Ctl::setAudioInputDevices(engine(), {device("Default", "default"), device("Desk Mic", "mic-1")});
        Ctl::setAudioOutputDevices(engine(), {device("Default", "default"), device("Speakers", "spk-1")});
        Ctl::setCurrentAudioInputDevice(engine(), micMode);
        // Only the Given row relies on this device, and it is absent from the output list, which
        // produces setSourceActive(standard_audio_output_device,false).
        Ctl::setCurrentAudioOutputDevice(engine(), speakerMode, device("USB Headset", "usb-7"));
        // The presenter's earlier "disabled" choice removed the microphone source.
        engine()->removeSource("standard_audio_input_device");
        clearRecords();

        CSystemSettingWindow::refreshAudioDevices();
        QCOMPARE(callsOf(kAudioCalls), calls);
        // The default of true mirrors the rows that store no Audio/MicIsEnable key and still
        // expect a rebind.
        const bool micWanted = settings.value(QStringLiteral("Audio/MicIsEnable"), true).toBool();
        // The source was removed before the call. Its presence afterwards therefore shows that
        // refresh recreated it, which should happen only when the microphone is enabled and a
        // device is present.
        QCOMPARE(engine()->hasSource("standard_audio_input_device"), micWanted && micMode != Ctl::CurrentDevice::None);
    }
};

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_CSystemSettingWindowAppliers)
#include "tst_CSystemSettingWindowAppliers.moc"
