// Label: widget
// The audio sync dialog against the engine stand-in, with the settings file
// in a private data folder.
#include "AudioOffsetWidget.h"
#include "CBroadcastEngine.h"
#include "CSettings.h"
#include "KivTitleWidget.h"
#include "SettingsTestSupport.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {

// Source name for the microphone side; every offset test reads and writes under this name, and it
// appears verbatim in the expected call strings.
const char* const kMic = "standard_audio_input_device";
// Source name for the speaker side, used the same way as kMic.
const char* const kSpeaker = "standard_audio_output_device";

// Only these engine calls are compared; callsOf drops every other recorded call, so device setup
// or reads made by the dialog stay out of the expected lists.
const QStringList kEngineCalls{QStringLiteral("setAudioSyncOffset"), QStringLiteral("setNoiseSuppression"),
                               QStringLiteral("setOSAudioCapture")};

} // namespace

class tst_AudioOffsetWidget : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // cleanup destroys the dialog, so each test function builds a fresh one through open(), which
    // reads the engine and the settings anew.
    std::unique_ptr<AudioOffsetWidget> m_dialog;

    // Finds a child of the open dialog by object name; this is null before open() runs or when the
    // name does not match.
    template <typename T = QWidget>
    T* part(const char* name) const
    {
        return m_dialog->findChild<T*>(QLatin1String(name));
    }

    AudioOffsetWidget* open()
    {
        // Built after init and the test have set settings and offsets, because the dialog is
        // expected to take its values from them when it is constructed.
        m_dialog = std::make_unique<AudioOffsetWidget>();
        m_dialog->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        m_dialog->setAttribute(Qt::WA_TranslucentBackground);
        m_dialog->show();
        // Only a warning, because the assertions read widget values and recorded calls, not what
        // is painted.
        if (!QTest::qWaitForWindowExposed(m_dialog.get()))
            qWarning("audio sync dialog not exposed");
        return m_dialog.get();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        QVERIFY(engine());
        // The offsets live on the two standard sources.
        engine()->setAudioInputDevice(kMic, "Desk Mic", "mic-1");
        engine()->setAudioOutputDevice(kSpeaker, "Speakers", "spk-1");
    }

    void init()
    {
        // An empty map empties the settings file, so the dialog sees no stored choice unless a
        // test writes one.
        useSettings({});
        engine()->setAudioSyncOffset(kMic, 0);
        engine()->setAudioSyncOffset(kSpeaker, 0);
        // Cleared after the two resets so those setAudioSyncOffset calls never show in a test's
        // expected list.
        Ctl::clearCalls(engine());
    }

    void cleanup()
    {
        m_dialog.reset();
    }

    void offsetsFromTheEngine_data()
    {
        QTest::addColumn<qint64>("micOffset");
        QTest::addColumn<qint64>("speakerOffset");
        QTest::addColumn<int>("micShown");
        QTest::addColumn<int>("speakerShown");
        QTest::addColumn<QStringList>("writes");
        // A zero offset equals the boxes' start value, so opening writes nothing back.
        QTest::newRow("zero") << qint64(0) << qint64(0) << 0 << 0 << QStringList();
        QTest::newRow("in range") << qint64(1200) << qint64(-350) << 1200 << -350
                                  << QStringList{"setAudioSyncOffset(standard_audio_input_device,1200)",
                                                 "setAudioSyncOffset(standard_audio_output_device,-350)"};
        // The range is -2000 to 5000: 6000 becomes 5000 and -2500 becomes -2000, and the clamped
        // value, not the engine's, is written back.
        QTest::newRow("beyond the range")
            << qint64(6000) << qint64(-2500) << 5000 << -2000
            << QStringList{"setAudioSyncOffset(standard_audio_input_device,5000)",
                           "setAudioSyncOffset(standard_audio_output_device,-2000)"};
        // 1 << 40 is far above any int, yet it must clamp to the top, 5000, rather than wrap; the
        // mic's 1 passes unchanged.
        QTest::newRow("beyond the int range")
            << qint64(1) << (qint64(1) << 40) << 1 << 5000
            << QStringList{"setAudioSyncOffset(standard_audio_input_device,1)",
                           "setAudioSyncOffset(standard_audio_output_device,5000)"};
    }

    void offsetsFromTheEngine()
    {
        QFETCH(qint64, micOffset);
        QFETCH(qint64, speakerOffset);
        QFETCH(int, micShown);
        QFETCH(int, speakerShown);
        QFETCH(QStringList, writes);
        engine()->setAudioSyncOffset(kMic, micOffset);
        engine()->setAudioSyncOffset(kSpeaker, speakerOffset);
        // Clears the two seeding writes so only the writes the dialog makes are compared.
        Ctl::clearCalls(engine());
        open();
        QCOMPARE(part<QSpinBox>("spinBox_mic")->value(), micShown);
        QCOMPARE(part<QSlider>("horizontalSlider_mic")->value(), micShown);
        QCOMPARE(part<QSpinBox>("spinBox_speaker")->value(), speakerShown);
        QCOMPARE(part<QSlider>("horizontalSlider_speaker")->value(), speakerShown);
        // Each value that differs from the box's is written back once, clamped.
        QCOMPARE(callsOf(kEngineCalls), writes);
        // After opening, the engine holds the shown value, so an out-of-range offset does not
        // outlive the dialog.
        QCOMPARE(engine()->getAudioSyncOffset(kMic), qint64(micShown));
        QCOMPARE(engine()->getAudioSyncOffset(kSpeaker), qint64(speakerShown));
    }

    void steps_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("call");
        // One arrow key moves a slider by 100 and a spin box by 50; either widget must carry its
        // partner along and cause exactly one write.
        QTest::newRow("microphone slider") << "horizontalSlider_mic" << int(Qt::Key_Right) << 100
                                           << "setAudioSyncOffset(standard_audio_input_device,100)";
        QTest::newRow("microphone slider down") << "horizontalSlider_mic" << int(Qt::Key_Left) << -100
                                                << "setAudioSyncOffset(standard_audio_input_device,-100)";
        QTest::newRow("microphone spin box") << "spinBox_mic" << int(Qt::Key_Up) << 50
                                             << "setAudioSyncOffset(standard_audio_input_device,50)";
        QTest::newRow("speaker slider") << "horizontalSlider_speaker" << int(Qt::Key_Right) << 100
                                        << "setAudioSyncOffset(standard_audio_output_device,100)";
        QTest::newRow("speaker spin box") << "spinBox_speaker" << int(Qt::Key_Down) << -50
                                          << "setAudioSyncOffset(standard_audio_output_device,-50)";
    }

    void steps()
    {
        QFETCH(QString, widget);
        QFETCH(int, key);
        QFETCH(int, value);
        QFETCH(QString, call);
        open();
        // Cleared after open() so no write made while opening counts against the single expected
        // call.
        Ctl::clearCalls(engine());
        QTest::keyClick(part(widget.toLatin1().constData()), Qt::Key(key));
        // Each widget name ends in its side, "mic" or "speaker", which picks the paired spin box
        // and slider to check.
        const QString side = widget.endsWith(QLatin1String("speaker")) ? QStringLiteral("speaker") : QStringLiteral("mic");
        QCOMPARE(part<QSpinBox>(("spinBox_" + side).toLatin1().constData())->value(), value);
        QCOMPARE(part<QSlider>(("horizontalSlider_" + side).toLatin1().constData())->value(), value);
        QCOMPARE(callsOf(kEngineCalls), QStringList{call});
    }

    void storedChoices_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<bool>("noiseSuppression");
        QTest::addColumn<bool>("capture");
        // With nothing stored, noise suppression starts off and system sound capture starts on.
        QTest::newRow("nothing stored") << QVariantMap() << false << true;
        QTest::newRow("stored") << QVariantMap{{"Audio/NoiseSuppression", true}, {"Audio/OSAudioCapture", false}}
                                << true << false;
    }

    void storedChoices()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(bool, noiseSuppression);
        QFETCH(bool, capture);
        useSettings(settings);
        open();
        QCOMPARE(part<QCheckBox>("checkBox_ns")->isChecked(), noiseSuppression);
        QCOMPARE(part<QCheckBox>("checkBox_os_audio_capture")->isChecked(), capture);
        // Opening changes nothing.
        QCOMPARE(callsOf(kEngineCalls), QStringList());
        // Opening adds no key to the settings file: the key count stays what useSettings wrote.
        QCOMPARE(CSettings::instance()->allKeys().size(), settings.size());
    }

    void noiseSuppressionWaitsASecond()
    {
        open();
        auto* box = part<QCheckBox>("checkBox_ns");
        QVERIFY(box->isEnabled());
        // One click sends the new state to the engine, stores it under Audio/NoiseSuppression and
        // disables the box at once.
        box->click();
        QVERIFY(!box->isEnabled());
        QCOMPARE(callsOf(kEngineCalls), QStringList{"setNoiseSuppression(true)"});
        QCOMPARE(CSettings::instance()->value(QStringLiteral("Audio/NoiseSuppression")).toBool(), true);
        // A second toggle cannot come before the timer gives the box back.
        box->click();
        QVERIFY(box->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 5000);
        box->click();
        QVERIFY(!box->isEnabled());
        QCOMPARE(callsOf(kEngineCalls), QStringList({"setNoiseSuppression(true)", "setNoiseSuppression(false)"}));
        QCOMPARE(CSettings::instance()->value(QStringLiteral("Audio/NoiseSuppression")).toBool(), false);
        // Waiting for the box to come back keeps its timer from running on into the next test.
        QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 5000);
    }

    void systemSoundCapture()
    {
        open();
        // With no settings the box starts checked, so the first click turns capture off.
        part<QCheckBox>("checkBox_os_audio_capture")->click();
        QCOMPARE(callsOf(kEngineCalls), QStringList{"setOSAudioCapture(false)"});
        QCOMPARE(CSettings::instance()->value(QStringLiteral("Audio/OSAudioCapture")).toBool(), false);
        part<QCheckBox>("checkBox_os_audio_capture")->click();
        QCOMPARE(CSettings::instance()->value(QStringLiteral("Audio/OSAudioCapture")).toBool(), true);
    }

    void titleBarAndNote()
    {
        open();
        auto* titlebar = part<KivTitleWidget>("titlebar");
        QCOMPARE(titlebar->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
                 QStringLiteral("  audioOffsetSettings"));
        // Title bar buttons 0 and 1 are hidden; button 2 is the one that closes the dialog.
        QVERIFY(titlebar->button(0)->isHidden());
        QVERIFY(titlebar->button(1)->isHidden());
        // Compared exactly, the leading spaces and the line break included.
        QCOMPARE(part<QLabel>("label")->text(),
                 QString::fromUtf8("       注意：非音视频不同步问题，请勿调整\n             重启客户端后，将恢复为默认值0"));
        // The width is fixed at 356 while the height may range from 200 to 283.
        QCOMPARE(m_dialog->minimumSize(), QSize(356, 200));
        QCOMPARE(m_dialog->maximumSize(), QSize(356, 283));
        titlebar->button(2)->click();
        QVERIFY(!m_dialog->isVisible());
    }
};

QTEST_MAIN(tst_AudioOffsetWidget)
#include "tst_AudioOffsetWidget.moc"
