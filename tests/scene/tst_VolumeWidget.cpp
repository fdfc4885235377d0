// Label: widget
// The volume strip against the engine stand-in: audio sources come and go
// through the engine's own reports, on its report thread.
#include "../publish/SettingsTestSupport.h"
#include "BusRecorder.h"
#include "GEosObserverScheduler.h"
#include "TestDataDir.h"
#include "VolControl.h"
#include "VolumeWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QSlider>
#include <QtTest>

#include <limits>
#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {

// Milliseconds allowed for every wait on engine reports and on delayed volume writes.
const int kWaitMs = 10000;
// Only this name and kSpeaker get rows; other activated sources, such as "mevoz" or "clip", get
// none.
const QString kMic = QStringLiteral("standard_audio_input_device");
const QString kSpeaker = QStringLiteral("standard_audio_output_device");

// The two looks of the level meter, with the level and the level + 0.001.
const QString kLevelStyle = QStringLiteral(
    "QSlider::groove:horizontal { border: 1px solid #ffffff;background: white;height: 2px;}"
    "QSlider::sub-page:horizontal{background: qlineargradient(spread:repeat, x1:0, y1:0, x2:1, y2:0,stop:0 #40A9FF , "
    "stop:%1 #44A9FF, stop:%2 #bbbbbb, stop:1 #bbbbbb);}QSlider::add-page:horizontal{background: #bbbbbb;}"
    "QSlider::handle:horizontal{background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #FFFFFF,stop:0.7 #5facee);width: 8px;margin-top:-3px;margin-bottom:-3px;border-radius:4px;height:1px;} ");
// Used when the room module is 4; its %1 and %2 are filled the same way as kLevelStyle's.
const QString kDocumentLevelStyle = QStringLiteral(
    "QSlider::groove:horizontal { border: 1px solid #ffffff;background: white;height: 2px}"
    "QSlider::sub-page:horizontal{background: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0,stop:0 #44A9FF , "
    "stop:%1 #44A9FF, stop:%2 #bbbbbb, stop:1 #bbbbbb);}QSlider::add-page:horizontal{background: #bbbbbb;}"
    "QSlider::handle:horizontal{background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #FFFFFF,stop:0.7 #5facee);width: 8px;margin-top:-3px;margin-bottom:-3px;border-radius:4px;height:1px;} ");

// The engine takes const char*; callers use constData within the same full expression, so the
// temporary array outlives the call.
QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

} // namespace

class tst_VolumeWidget : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // Collects every VolumeMuteChanged post as one QVariantList each; subscribed once in
    // initTestCase and cleared in init.
    BusRecorder m_mute;
    // Rebuilt by each init and destroyed in cleanup only after the engine's removals have reached
    // it.
    std::unique_ptr<VolumeWidget> m_strip;

    // Every report the engine has queued so far reaches the strip.
    bool deliverReports()
    {
        // First waits until the engine thread has queued all its reports, then dispatches queued
        // meta-calls so the strip's slots have run on this thread; false on timeout.
        if (!Ctl::waitForQueuedReports(engine(), kWaitMs))
            return false;
        // Only MetaCall events are delivered, which is how queued signal connections arrive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        return true;
    }

    // Layout order, so the check sees the on-screen order; layout items that are not VolControl
    // rows are skipped.
    QStringList rowNames() const
    {
        QStringList names;
        QLayout* layout = m_strip->layout();
        for (int i = 0; i < layout->count(); ++i) {
            if (auto* row = qobject_cast<VolControl*>(layout->itemAt(i)->widget()))
                names << row->sourceName();
        }
        return names;
    }

    // Null when the strip has no row for that name.
    VolControl* row(const QString& name) const
    {
        for (VolControl* r : m_strip->findChildren<VolControl*>()) {
            if (r->sourceName() == name)
                return r;
        }
        return nullptr;
    }

    // The slider is found by object name, the mute box as the row's QCheckBox.
    static QSlider* slider(VolControl* r) { return r->findChild<QSlider*>(QStringLiteral("littleSlider")); }
    static QCheckBox* muteBox(VolControl* r) { return r->findChild<QCheckBox*>(); }

    // The volumes written to the engine for that source, in order.
    static QList<int> applied(const QString& name)
    {
        QList<int> percents;
        for (const Ctl::Call& call : Ctl::callsNamed(engine(), "setSourceVolume")) {
            if (QString::fromStdString(call.args.at(0)) == name)
                percents << std::stoi(call.args.at(1));
        }
        return percents;
    }

    // An engine source of that kind and volume, whose activation reaches the strip.
    bool addAudioSource(const QString& name, Vela::VelaSourceType kind, int percent)
    {
        // Adding the source and setting its volume record calls of their own, which clearCalls
        // drops so applied() sees only what the strip writes afterwards.
        engine()->addSource(utf8(name).constData(), kind);
        engine()->setSourceVolume(utf8(name).constData(), percent);
        Ctl::clearCalls(engine());
        return deliverReports();
    }

    // Ctrl+Shift with an arrow is the microphone key; each press is a separate key click on the
    // strip.
    void pressMicKey(Qt::Key key, int times)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(m_strip.get(), key, Qt::ControlModifier | Qt::ShiftModifier);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        QVERIFY(engine());
        // One listed input and one listed output device, the ones FollowList selects.
        Ctl::setAudioInputDevices(engine(), {{"Desk Mic", "mic-1"}});
        Ctl::setAudioOutputDevices(engine(), {{"Speakers", "spk-1"}});
        GEosSubscribe("VolumeMuteChanged", &m_mute, SLOT(onPost(const QVariantList &)));
    }

    void init()
    {
        // Module 1 is the normal look; rowLook and levels re-enter with 4 for document mode.
        enterRoom(1, 1000);
        // Empty settings give the defaults, under which both rows show.
        useSettings({});
        Ctl::setCurrentAudioInputDevice(engine(), Ctl::CurrentDevice::FollowList);
        Ctl::setCurrentAudioOutputDevice(engine(), Ctl::CurrentDevice::FollowList);
        m_strip = std::make_unique<VolumeWidget>();
        m_strip->resize(300, 40);
        m_strip->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_strip.get()));
        // Calls and mute posts made while the strip was built are dropped.
        Ctl::clearCalls(engine());
        m_mute.posts.clear();
    }

    void cleanup()
    {
        // getSourceNameAt(0) returns null once the list is empty, so removing index 0 repeatedly
        // clears every source.
        while (const char* name = engine()->getSourceNameAt(0))
            engine()->removeSource(name);
        // The removal reports must reach the strip before it is destroyed.
        QVERIFY(deliverReports());
        m_strip.reset();
    }

    void activation_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<int>("micMode");
        QTest::addColumn<int>("speakerMode");
        QTest::addColumn<QStringList>("rows");
        // FollowList uses the listed device, Given the device passed in the test, None no current
        // device.
        const int follow = int(Ctl::CurrentDevice::FollowList);
        const int given = int(Ctl::CurrentDevice::Given);
        const int none = int(Ctl::CurrentDevice::None);
        QTest::newRow("both, the microphone first") << QVariantMap() << follow << follow << QStringList{kMic, kSpeaker};
        QTest::newRow("microphone switched off")
            << QVariantMap{{"Audio/MicIsEnable", false}} << follow << follow << QStringList{kSpeaker};
        QTest::newRow("speaker switched off")
            << QVariantMap{{"Audio/SpeakerIsEnable", false}} << follow << follow << QStringList{kMic};
        // Given: a microphone with an empty id, a speaker that is not listed.
        QTest::newRow("current microphone without id") << QVariantMap() << given << follow << QStringList{kSpeaker};
        QTest::newRow("no microphone") << QVariantMap() << none << follow << QStringList{kSpeaker};
        QTest::newRow("current speaker not listed") << QVariantMap() << follow << given << QStringList{kMic};
        QTest::newRow("no speaker") << QVariantMap() << follow << none << QStringList{kMic};
    }

    // The speaker reports first; other sources never get a row.
    void activation()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(int, micMode);
        QFETCH(int, speakerMode);
        QFETCH(QStringList, rows);
        useSettings(settings);
        // The devices passed here only count in Given mode: a microphone with an empty id and a
        // speaker whose id is not in the list.
        Ctl::setCurrentAudioInputDevice(engine(), Ctl::CurrentDevice(micMode), {"Ghost Mic", ""});
        Ctl::setCurrentAudioOutputDevice(engine(), Ctl::CurrentDevice(speakerMode), {"USB Speaker", "usb-9"});
        // The speaker is raised before the microphone, yet the expected rows put the microphone
        // first.
        for (const QString& name : {kSpeaker, kMic, QStringLiteral("mevoz"), QStringLiteral("clip")})
            Ctl::raiseActivateAudioSource(engine(), name.toStdString());
        QVERIFY(deliverReports());
        QCOMPARE(rowNames(), rows);
        // The strip spaces its rows 10 px apart.
        QCOMPARE(m_strip->layout()->spacing(), 10);
    }

    // Sources added, switched and removed in the engine bring and take their rows.
    void followsTheEnginesAudioSources()
    {
        QVERIFY(addAudioSource(kSpeaker, Vela::SourceSound, 100));
        QVERIFY(addAudioSource(kMic, Vela::SourceAudioInput, 100));
        // The speaker was added first, yet the microphone row comes first.
        QCOMPARE(rowNames(), (QStringList{kMic, kSpeaker}));
        VolControl* mic = row(kMic);

        // A second activation changes nothing.
        Ctl::raiseActivateAudioSource(engine(), kMic.toStdString());
        QVERIFY(deliverReports());
        QCOMPARE(rowNames(), (QStringList{kMic, kSpeaker}));
        // The same row object is kept, not rebuilt.
        QCOMPARE(row(kMic), mic);

        // Deactivating drops the row; reactivating brings it back ahead of the speaker.
        engine()->setSourceActive(utf8(kMic).constData(), false);
        QVERIFY(deliverReports());
        QCOMPARE(rowNames(), QStringList{kSpeaker});
        engine()->setSourceActive(utf8(kMic).constData(), true);
        QVERIFY(deliverReports());
        QCOMPARE(rowNames(), (QStringList{kMic, kSpeaker}));

        engine()->removeSource(utf8(kSpeaker).constData());
        QVERIFY(deliverReports());
        QCOMPARE(rowNames(), QStringList{kMic});
    }

    void rowLook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("sliderWidth");
        QTest::addColumn<int>("rowWidth");
        // The microphone slider reaches 110 and the speaker's 100; document mode widens sliders to
        // 60 px and leaves the row width unbounded at QWIDGETSIZE_MAX.
        QTest::newRow("microphone") << kMic << 1 << "input" << 110 << 44 << 75;
        QTest::newRow("speaker") << kSpeaker << 1 << "output" << 100 << 44 << 75;
        QTest::newRow("microphone, document mode") << kMic << 4 << "input" << 110 << 60 << QWIDGETSIZE_MAX;
        QTest::newRow("speaker, document mode") << kSpeaker << 4 << "output" << 100 << 60 << QWIDGETSIZE_MAX;
    }

    void rowLook()
    {
        QFETCH(QString, name);
        QFETCH(int, module);
        QFETCH(QString, boxName);
        QFETCH(int, maximum);
        QFETCH(int, sliderWidth);
        QFETCH(int, rowWidth);
        enterRoom(module, 1000);
        Ctl::raiseActivateAudioSource(engine(), name.toStdString());
        QVERIFY(deliverReports());
        VolControl* r = row(name);
        QVERIFY(r);
        QCOMPARE(muteBox(r)->objectName(), boxName);
        QCOMPARE(muteBox(r)->minimumSize(), QSize(20, 20));
        QCOMPARE(muteBox(r)->maximumSize(), QSize(20, 20));
        QCOMPARE(slider(r)->minimum(), 0);
        QCOMPARE(slider(r)->maximum(), maximum);
        QCOMPARE(slider(r)->orientation(), Qt::Horizontal);
        QCOMPARE(slider(r)->minimumWidth(), sliderWidth);
        QCOMPARE(slider(r)->maximumWidth(), sliderWidth);
        QCOMPARE(r->maximumWidth(), rowWidth);
    }

    void muteImages_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* name : {"volume", "audioVol"}) {
            for (const char* state : {"", "_hover", "_Disable", "_Disable_hover"}) {
                // Two names by four states make eight paths, for example
                // ":/newMac/Resources/newMac/audioVol_hover.png".
                const QString path = QStringLiteral(":/newMac/Resources/newMac/%1%2.png").arg(name, state);
                QTest::newRow(qPrintable(path)) << path;
            }
        }
    }

    void muteImages()
    {
        QFETCH(QString, path);
        // A missing resource gives a null 0×0 image, so it fails this check too.
        QCOMPARE(QImage(path).size(), QSize(20, 20));
    }

    void engineVolumeShown_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("engineVolume");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("muted");
        // appliedAtOnce lists what is written right after the source arrives; appliedLater is the
        // whole list once the delayed write has happened.
        QTest::addColumn<QList<int>>("appliedAtOnce");
        QTest::addColumn<QList<int>>("appliedLater");
        QTest::newRow("speaker at 1.0") << kSpeaker << int(Vela::SourceSound) << 100 << 100 << false << QList<int>()
                                        << QList<int>{100};
        QTest::newRow("microphone at 1.0") << kMic << int(Vela::SourceAudioInput) << 100 << 100 << false
                                           << QList<int>() << QList<int>{100};
        // 150 shows as 110, the slider maximum, and is written back at once; no later write
        // follows.
        QTest::newRow("microphone at 1.5, boosted") << kMic << int(Vela::SourceAudioInput) << 150 << 110 << false
                                                    << QList<int>{150} << QList<int>{150};
        // Volumes whose float falls just below the percent must not drift down.
        for (int percent : {53, 59})
            QTest::addRow("speaker at %d", percent) << kSpeaker << int(Vela::SourceSound) << percent << percent
                                                   << false << QList<int>() << QList<int>{percent};
        for (int percent : {105, 106})
            QTest::addRow("microphone at %d", percent) << kMic << int(Vela::SourceAudioInput) << percent << percent
                                                      << false << QList<int>() << QList<int>{percent};
        // Above 110 the slider shows 110 while the engine keeps the exact percent, written once
        // and never again.
        for (int percent : {117, 118})
            QTest::addRow("microphone at %d, boosted", percent) << kMic << int(Vela::SourceAudioInput) << percent
                                                               << 110 << false << QList<int>{percent}
                                                               << QList<int>{percent};
        // Volume 0 arrives muted, with the box checked and nothing written.
        QTest::newRow("speaker at 0") << kSpeaker << int(Vela::SourceSound) << 0 << 0 << true << QList<int>()
                                      << QList<int>();
    }

    void engineVolumeShown()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, engineVolume);
        QFETCH(int, shown);
        QFETCH(bool, muted);
        QFETCH(QList<int>, appliedAtOnce);
        QFETCH(QList<int>, appliedLater);
        QVERIFY(addAudioSource(name, Vela::VelaSourceType(kind), engineVolume));
        VolControl* r = row(name);
        QVERIFY(r);
        QCOMPARE(slider(r)->value(), shown);
        QCOMPARE(muteBox(r)->isChecked(), muted);
        QCOMPARE(applied(name), appliedAtOnce);
        // Arrival posts once, with three values: the muted flag, the name and false.
        QCOMPARE(m_mute.posts, (QList<QVariantList>{{muted, name, false}}));
        if (!appliedLater.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(applied(name), appliedLater, kWaitMs);
        // The delayed write posts no second time.
        QCOMPARE(m_mute.posts.size(), 1);
    }

    // Dragging sets the volume the slider shows, without the boost, once per burst.
    void draggingResetsTheBoost()
    {
        QVERIFY(addAudioSource(kMic, Vela::SourceAudioInput, 150));
        QSlider* s = slider(row(kMic));
        QCOMPARE(applied(kMic), QList<int>{150});
        Ctl::clearCalls(engine());
        // Three values in quick succession; only the last, 90, reaches the engine, and the 150
        // boost is gone.
        for (int value : {100, 95, 90})
            s->setValue(value);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic), QList<int>{90}, kWaitMs);
        // The engine keeps a fraction: 0.9 times 100, rounded, is 90.
        QCOMPARE(qRound(engine()->getSourceVolume(utf8(kMic).constData()) * 100), 90);
    }

    void microphoneKeys()
    {
        QVERIFY(addAudioSource(kMic, Vela::SourceAudioInput, 110));
        QSlider* s = slider(row(kMic));
        // The delayed write of 110 is awaited so later last() values come only from key presses.
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic), QList<int>{110}, kWaitMs);
        QApplication::setActiveWindow(m_strip.get());
        QVERIFY(QTest::qWaitForWindowActive(m_strip.get()));

        // The arrow keys alone do not move the microphone's slider.
        s->setFocus();
        QTest::keyClick(s, Qt::Key_Right);
        QTest::keyClick(s, Qt::Key_Up);
        QCOMPARE(s->value(), 110);

        // The first such debug message is expected and hidden; the test fails if it never appears.
        QTest::ignoreMessage(QtDebugMsg, "micVolumeChanged +1");
        pressMicKey(Qt::Key_Up, 1);
        // Each press raises the written volume by 1: 110 to 111, two more to 113, and a hundred
        // more stop at 200.
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic).last(), 111, kWaitMs);
        pressMicKey(Qt::Key_Up, 2);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic).last(), 113, kWaitMs);
        pressMicKey(Qt::Key_Up, 100);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic).last(), 200, kWaitMs);
        // The slider stays at its 110 maximum while the engine goes above it.
        QCOMPARE(s->value(), 110);
        const QList<int> raised = applied(kMic);
        QCOMPARE(*std::max_element(raised.cbegin(), raised.cend()), 200);

        // Down takes the boost away first, then lowers the slider.
        QTest::ignoreMessage(QtDebugMsg, "micVolumeChanged -1");
        // Ninety presses take 200 down to 110 without moving the slider; the next two lower the
        // slider to 108 and write 108.
        pressMicKey(Qt::Key_Down, 90);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic).last(), 110, kWaitMs);
        QCOMPARE(s->value(), 110);
        pressMicKey(Qt::Key_Down, 2);
        QCOMPARE(s->value(), 108);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic).last(), 108, kWaitMs);
        // Key presses never post a mute change; the one post is from arrival.
        QCOMPARE(m_mute.posts.size(), 1);
    }

    // The speaker has no keyboard steps and no boost.
    void speakerIgnoresMicrophoneKeys()
    {
        QVERIFY(addAudioSource(kSpeaker, Vela::SourceSound, 50));
        QTRY_COMPARE_WITH_TIMEOUT(applied(kSpeaker), QList<int>{50}, kWaitMs);
        QSlider* s = slider(row(kSpeaker));
        QApplication::setActiveWindow(m_strip.get());
        QVERIFY(QTest::qWaitForWindowActive(m_strip.get()));
        pressMicKey(Qt::Key_Up, 3);
        QCOMPARE(s->value(), 50);
        // Calling the row's slot directly also leaves the speaker at 50.
        row(kSpeaker)->slotMicValueChange({true});
        QCOMPARE(s->value(), 50);
    }

    void muteBoxPostsAndApplies()
    {
        QVERIFY(addAudioSource(kSpeaker, Vela::SourceSound, 100));
        VolControl* r = row(kSpeaker);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kSpeaker), QList<int>{100}, kWaitMs);
        m_mute.posts.clear();
        Ctl::clearCalls(engine());

        QTest::mouseClick(muteBox(r), Qt::LeftButton);
        QVERIFY(muteBox(r)->isChecked());
        // Muting drops the slider to 0 and posts at once, with two values.
        QCOMPARE(slider(r)->value(), 0);
        QCOMPARE(m_mute.posts, (QList<QVariantList>{{true, kSpeaker}}));
        QTRY_COMPARE_WITH_TIMEOUT(applied(kSpeaker), QList<int>{0}, kWaitMs);
        // The delayed write of 0 posts the same change a second time.
        QCOMPARE(m_mute.posts, (QList<QVariantList>{{true, kSpeaker}, {true, kSpeaker}}));

        m_mute.posts.clear();
        QTest::mouseClick(muteBox(r), Qt::LeftButton);
        QVERIFY(!muteBox(r)->isChecked());
        // Unmuting restores 100, the value held before the mute.
        QCOMPARE(slider(r)->value(), 100);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kSpeaker), (QList<int>{0, 100}), kWaitMs);
        QCOMPARE(m_mute.posts, (QList<QVariantList>{{false, kSpeaker}}));
    }

    // Dragging to 0 mutes, dragging up again unmutes, both through the apply step.
    void draggingMutesAndUnmutes()
    {
        QVERIFY(addAudioSource(kMic, Vela::SourceAudioInput, 60));
        VolControl* r = row(kMic);
        QTRY_COMPARE_WITH_TIMEOUT(applied(kMic), QList<int>{60}, kWaitMs);
        m_mute.posts.clear();
        slider(r)->setValue(0);
        // Dragging to 0 posts nothing until the delayed write runs; then the box checks and one
        // post follows.
        QVERIFY(m_mute.posts.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(muteBox(r)->isChecked(), kWaitMs);
        QCOMPARE(m_mute.posts, (QList<QVariantList>{{true, kMic}}));
        slider(r)->setValue(30);
        QTRY_VERIFY_WITH_TIMEOUT(!muteBox(r)->isChecked(), kWaitMs);
        QCOMPARE(m_mute.posts, (QList<QVariantList>{{true, kMic}, {false, kMic}}));
        // 60 from arrival, then 0 and 30 from the two drags.
        QCOMPARE(applied(kMic), (QList<int>{60, 0, 30}));
        QCOMPARE(slider(r)->value(), 30);
    }

    void desktopSoundSetsMediaSources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("calls");
        // Desktop sound at 40 writes 40 to itself and to each media source in engine order,
        // skipping the picture; the microphone writes only itself.
        QTest::newRow("desktop sound") << kSpeaker << int(Vela::SourceSound)
                                       << QStringList{"setSourceVolume(" + kSpeaker + ",40)",
                                                      "setSourceVolume(clip one,40)", "setSourceVolume(clip two,40)"};
        QTest::newRow("microphone") << kMic << int(Vela::SourceAudioInput)
                                    << QStringList{"setSourceVolume(" + kMic + ",40)"};
    }

    void desktopSoundSetsMediaSources()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QStringList, calls);
        engine()->addSource("clip one", Vela::SourceMedia);
        engine()->addSource("still", Vela::SourcePicture);
        engine()->addSource("clip two", Vela::SourceMedia);
        QVERIFY(addAudioSource(name, Vela::VelaSourceType(kind), 100));
        QTRY_COMPARE_WITH_TIMEOUT(applied(name), QList<int>{100}, kWaitMs);
        Ctl::clearCalls(engine());
        slider(row(name))->setValue(40);
        // The whole formatted list of setSourceVolume calls must match, order included.
        QTRY_COMPARE_WITH_TIMEOUT(callsOf({QStringLiteral("setSourceVolume")}), calls, kWaitMs);
    }

    void levels_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<float>("level");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // 1.2 is capped at 0.999 so the second stop, level plus 0.001, is at most 1; for 0.25 the
        // stops are "0.25" and "0.251".
        QTest::newRow("1.2 is capped") << 1 << 1.2f << "0.999" << "1";
        QTest::newRow("0") << 1 << 0.0f << "0" << "0.001";
        // Negative and NaN levels are drawn as 0.
        QTest::newRow("-0.5 draws as 0") << 1 << -0.5f << "0" << "0.001";
        QTest::newRow("NaN draws as 0") << 1 << nan << "0" << "0.001";
        QTest::newRow("0.25") << 1 << 0.25f << "0.25" << "0.251";
        QTest::newRow("1.2, document mode") << 4 << 1.2f << "0.999" << "1";
        QTest::newRow("0.5, document mode") << 4 << 0.5f << "0.5" << "0.501";
    }

    // Reports reach only the row of their source.
    void levels()
    {
        QFETCH(int, module);
        QFETCH(float, level);
        QFETCH(QString, low);
        QFETCH(QString, high);
        enterRoom(module, 1000);
        const QString& style = module == 4 ? kDocumentLevelStyle : kLevelStyle;
        Ctl::raiseActivateAudioSource(engine(), kMic.toStdString());
        Ctl::raiseActivateAudioSource(engine(), kSpeaker.toStdString());
        QVERIFY(deliverReports());
        QSlider* mic = slider(row(kMic));
        QSlider* speaker = slider(row(kSpeaker));
        // At rest the two stops are 0 and 0.001.
        const QString atRest = style.arg(QStringLiteral("0"), QStringLiteral("0.001"));
        QCOMPARE(mic->styleSheet(), atRest);

        // The meter uses the first of the three values, 0.75; "clip" has no row, so its report
        // changes nothing.
        Ctl::raiseAudioVolume(engine(), kSpeaker.toStdString(), 0.75f, 0.8f, 0.9f);
        Ctl::raiseAudioVolume(engine(), kMic.toStdString(), level, 0.1f, 0.1f);
        Ctl::raiseAudioVolume(engine(), "clip", 0.5f, 0.5f, 0.5f);
        QVERIFY(deliverReports());
        QCOMPARE(mic->styleSheet(), style.arg(low, high));
        QCOMPARE(speaker->styleSheet(), style.arg(QStringLiteral("0.75"), QStringLiteral("0.751")));
    }

    void muteBoxesShowTheirOwnPictures_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("muted");
        QTest::newRow("microphone") << kMic << false;
        QTest::newRow("microphone, muted") << kMic << true;
        QTest::newRow("speaker") << kSpeaker << false;
        QTest::newRow("speaker, muted") << kSpeaker << true;
    }

    // Under the program's style sheet a mute box still shows only its
    // microphone or speaker picture, not the program's check-box picture.
    void muteBoxesShowTheirOwnPictures()
    {
        QFETCH(QString, source);
        QFETCH(bool, muted);
        Ctl::raiseActivateAudioSource(engine(), source.toStdString());
        QVERIFY(deliverReports());
        QCheckBox* box = row(source)->findChild<QCheckBox*>();
        QVERIFY(box);
        box->setChecked(muted);
        // Grabbed before the program's sheet applies, as the reference picture.
        const QImage own = box->grab().toImage();

        QFile sheet(QStringLiteral(":/res/Resources/velalive.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        const QImage styled = box->grab().toImage();
        // The sheet is reset so later tests do not run under it.
        qApp->setStyleSheet(QString());
        // The two grabs must match pixel for pixel.
        QCOMPARE(styled, own);
    }
};

QTEST_MAIN(tst_VolumeWidget)
#include "tst_VolumeWidget.moc"
