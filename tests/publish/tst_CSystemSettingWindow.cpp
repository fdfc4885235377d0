// Label: widget
// The settings dialog against the engine stand-in, with the settings file in
// a private data folder and the message boxes and the folder picker answered.
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CSystemSettingWindow.h"
#include "GEosObserverScheduler.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "MainWindow.h"
#include "SettingsTestSupport.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {

// Every entry's text, in list order.
QStringList items(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Picks an entry the way the keyboard does, which reports it as activated.
void choose(QComboBox* list, int index)
{
    // For index 0 the list starts at 1 and Home is pressed; otherwise it starts one above the
    // target and Down is pressed. For example, choose(list, 2) sets 1 and then presses Down. A
    // list needs at least two entries for index 0.
    if (index == 0) {
        list->setCurrentIndex(1);
        QTest::keyClick(list, Qt::Key_Home);
    } else {
        list->setCurrentIndex(index - 1);
        QTest::keyClick(list, Qt::Key_Down);
    }
    // A failed comparison inside this void helper returns only from the helper; the calling test
    // is marked failed but keeps running.
    QCOMPARE(list->currentIndex(), index);
}

// Runs check on the window the next modal exec() shows, once it is up.
void whenModal(const std::function<void(QWidget*)>& check)
{
    // exec() blocks the test, so a timer polls every 10 ms for a visible modal window. The timer
    // has no parent and keeps polling until a modal window appears.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, check] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // The timer is stopped before check runs, so check is called once, and a window check
        // itself opens is not caught.
        poll->stop();
        poll->deleteLater();
        check(modal);
    });
    poll->start(10);
}

const QStringList kMediaCalls{QStringLiteral("setMediaAudioDevice")};

} // namespace

class tst_CSystemSettingWindow : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // Label texts of every message box shown, gathered by the answer function set in init.
    QStringList m_messages;
    std::unique_ptr<CSystemSettingWindow> m_dialog;
    // One recorder for each bus channel subscribed in initTestCase, owned by the test object.
    QMap<QString, BusRecorder*> m_bus;

    template <typename T = QWidget>
    T* part(const char* name) const
    {
        // qWarning names a missing widget in the log before the caller uses the result.
        T* widget = m_dialog->findChild<T*>(QLatin1String(name));
        if (!widget)
            qWarning("no %s", name);
        return widget;
    }

    // The dialog as the main window opens it, shown without a modal loop.
    CSystemSettingWindow* open()
    {
        // The old dialog is destroyed first so findChild sees only one. Engine calls and bus posts
        // are cleared so the counts cover the new dialog's construction onward.
        m_dialog.reset();
        Ctl::clearCalls(engine());
        for (BusRecorder* recorder : qAsConst(m_bus))
            recorder->posts.clear();
        m_dialog = std::make_unique<CSystemSettingWindow>();
        // The same flags and attribute the main window's dialog is checked for in
        // mainWindowOpensAClosableDialog.
        m_dialog->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        m_dialog->setAttribute(Qt::WA_TranslucentBackground);
        m_dialog->show();
        // A dialog that is not exposed only gives a warning; the tests then fail on its widgets.
        if (!QTest::qWaitForWindowExposed(m_dialog.get()))
            qWarning("settings dialog not exposed");
        return m_dialog.get();
    }

    QList<QVariantList> posts(const char* channel) const
    {
        // The channel must be one of those subscribed in initTestCase; for any other name, value()
        // gives a null recorder.
        return m_bus.value(QLatin1String(channel))->posts;
    }

    QSize screenSize() const
    {
        // The size of the dialog's own screen, which desktop optimisation and the custom-size
        // fallback use.
        return m_dialog->screen()->size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        QVERIFY(engine());
        // Each channel gets its own recorder, so posts can be checked per channel.
        for (const char* channel : {"setAreaCaptureRect", "changeSettings", "udpateMaxVideoBitrate", "MicEnabled",
                                    "MicDisabled", "MicChanged", "SpeakerEnabled", "SpeakerDisabled",
                                    "SpeakerChanged"}) {
            auto* recorder = new BusRecorder(this);
            GEosSubscribe(channel, recorder, SLOT(onPost(const QVariantList &)));
            m_bus.insert(QLatin1String(channel), recorder);
        }
    }

    void init()
    {
        m_messages.clear();
        // Every box is answered Ok at once and its text is kept, so a test can tell which refusal
        // was shown.
        KivMessageBox::setAnswerFunction([this](KivMessageBox& box) {
            m_messages << box.findChild<QLabel*>(QStringLiteral("textLabel"))->text();
            return KivMessageBox::Ok;
        });
        CRoomInfo::instance()->setPublishing(false);
        // The first listed device is not offered in the dialog; deviceLists expects "disabled",
        // "Desk Mic", "Headset Mic".
        Ctl::setAudioInputDevices(engine(), {{"Default", "default"}, {"Desk Mic", "mic-1"}, {"Headset Mic", "mic-2"}});
        Ctl::setAudioOutputDevices(engine(), {{"default", "default"}, {"Speakers", "spk-1"}, {"Headphones", "spk-2"}});
        Ctl::setCurrentAudioInputDevice(engine(), Ctl::CurrentDevice::FollowList);
        Ctl::setCurrentAudioOutputDevice(engine(), Ctl::CurrentDevice::FollowList);
    }

    void cleanup()
    {
        m_dialog.reset();
        KivMessageBox::setAnswerFunction(nullptr);
        KivFileDialog::setAnswerFunction(nullptr);
        // Destroying the dialog must also unregister its resize callback.
        QVERIFY(!g_settingResizeCallback);
    }

    void liveLock_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<bool>("publishing");
        QTest::addColumn<bool>("streamHost");
        QTest::addColumn<bool>("optimised");
        QTest::addColumn<bool>("locked");
        QTest::newRow("single host, idle") << "" << false << false << false << false;
        QTest::newRow("single host, publishing") << "" << true << false << false << true;
        // In open-host mode, publishing locks the video fields only when this client has the
        // stream, as the next row shows.
        QTest::newRow("open host, publishing with the stream")
            << R"(,"openHostMode":1)" << true << true << false << true;
        QTest::newRow("open host, publishing without the stream")
            << R"(,"openHostMode":1)" << true << false << false << false;
        // Desktop optimisation alone locks only the two shape radios.
        QTest::newRow("idle with desktop optimisation") << "" << false << false << true << false;
    }

    void liveLock()
    {
        QFETCH(QString, room);
        QFETCH(bool, publishing);
        QFETCH(bool, streamHost);
        QFETCH(bool, optimised);
        QFETCH(bool, locked);
        // The third argument is a JSON fragment added to the room's login fields, such as the
        // open-host flag.
        enterRoom(1, 1000, room);
        CRoomInfo::instance()->setPublishing(publishing);
        CRoomInfo::instance()->setStreamHost(streamHost);
        useSettings({{"EncodeParam/DesktopOpt", optimised}, {"Record/Use", true}, {"Record/Path", "/srv/rec"}});
        open();

        // These video and record fields lock while live.
        for (const char* name : {"lineEdit_Vbitrate", "comboBox_resolution", "checkBox_isSave", "spinBox_frameRate",
                                 "checkBox_optimization", "lineEdit_cx", "lineEdit_cy", "radioButtonCustom",
                                 "pushButton_select"})
            QVERIFY2(part(name)->isEnabled() == !locked, name);
        // The shape radios are also locked by desktop optimisation.
        for (const char* name : {"radioButton_4_3", "radioButton_16_9"})
            QVERIFY2(part(name)->isEnabled() == (!locked && !optimised), name);
        // Audio devices, the sync button and the path field never lock.
        for (const char* name : {"comboBox_mic", "comboBox_speaker", "audioOffsetBtn", "lineEdit_path"})
            QVERIFY2(part(name)->isEnabled(), name);
        // The prompt label is shown exactly when the fields are locked.
        QCOMPARE(part("label_prompt")->isVisible(), locked);
    }

    void recordButtonFollowsTheBox()
    {
        enterRoom(1, 1000);
        useSettings({});
        open();
        // Record/Use is not stored, so recording starts off, with its button and path disabled.
        QVERIFY(!part("pushButton_select")->isEnabled());
        QVERIFY(!part("lineEdit_path")->isEnabled());
        Ctl::clearCalls(engine());
        part<QCheckBox>("checkBox_isSave")->click();
        QVERIFY(part("pushButton_select")->isEnabled());
        QVERIFY(part("lineEdit_path")->isEnabled());
        QCOMPARE(stored("Record/Use").toBool(), true);
        // Ticking the box enables recording in the engine and sends the stored path, which is
        // empty here.
        QCOMPARE(callsOf({"setLocalRecordEnabled", "setLocalRecordFolder"}),
                 QStringList({"setLocalRecordEnabled(true)", "setLocalRecordFolder()"}));
    }

    void closeChecks_data()
    {
        QTest::addColumn<int>("roomMaximum");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<QString>("customSize");
        QTest::addColumn<QString>("message");

        // Bitrate limits: 100 and the room maximum are both accepted, 99 and 1000 are refused, and
        // an empty field counts as below 100.
        QTest::newRow("bitrate 99") << 800 << "99" << "" << "Video bitrate cannot be less than 100!";
        QTest::newRow("empty bitrate") << 800 << "" << "" << "Video bitrate cannot be less than 100!";
        QTest::newRow("bitrate above the room") << 800 << "1000" << "" << "Video bitrate cannot be more than 800";
        QTest::newRow("bitrate 100") << 800 << "100" << "" << "";
        QTest::newRow("bitrate at the room maximum") << 800 << "800" << "" << "";
        // Custom sides from 101 to 4999 pass; 100, 5000 and an empty side are refused, and the
        // message quotes the typed size.
        QTest::newRow("custom 100x600") << 800 << "500" << "100x600" << "100x600 is invalid resolution!";
        QTest::newRow("custom 5000x720") << 800 << "500" << "5000x720" << "5000x720 is invalid resolution!";
        QTest::newRow("custom with an empty side") << 800 << "500" << "640x" << "640x is invalid resolution!";
        QTest::newRow("custom 101x101") << 800 << "500" << "101x101" << "";
        QTest::newRow("custom 4999x4999") << 800 << "500" << "4999x4999" << "";
        // No bitrate can lie between 100 and a smaller maximum.
        QTest::newRow("room maximum below 100") << 50 << "450" << "" << "";
    }

    void closeChecks()
    {
        QFETCH(int, roomMaximum);
        QFETCH(QString, bitrate);
        QFETCH(QString, customSize);
        QFETCH(QString, message);
        const bool custom = !customSize.isEmpty();
        enterRoom(1, roomMaximum);
        // The stored bitrate of 300 is the value expected to stay whenever the typed one is not
        // kept.
        useSettings({{"EncodeParam/Proportion", custom ? "custom" : "169"},
                     {"EncodeParam/Resolution", "1280x720"},
                     {"EncodeParam/VideoBitrate", 300},
                     {"Record/Use", true},
                     {"Record/Path", "/srv/old"}});
        open();
        part<QLineEdit>("lineEdit_Vbitrate")->setText(bitrate);
        part<QLineEdit>("lineEdit_path")->setText(QStringLiteral("/srv/new"));
        if (custom) {
            part<QLineEdit>("lineEdit_cx")->setText(customSize.section('x', 0, 0));
            part<QLineEdit>("lineEdit_cy")->setText(customSize.section('x', 1, 1));
        }
        // Cleared after opening so only the close's own calls and posts are counted.
        Ctl::clearCalls(engine());
        for (BusRecorder* recorder : qAsConst(m_bus))
            recorder->posts.clear();

        // close() returns false when a check refuses, and the dialog stays visible.
        const bool closed = m_dialog->close();
        QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(closed, message.isEmpty());
        QCOMPARE(m_dialog->isVisible(), !closed);

        const bool bitrateRefused = message.startsWith(QLatin1String("Video bitrate"));
        // With a room maximum of 50, 450 closes without a message yet is not stored, so 300
        // remains.
        const bool bitrateKept = roomMaximum >= 100 && !bitrateRefused;
        QCOMPARE(stored("EncodeParam/VideoBitrate").toInt(), bitrateKept ? bitrate.toInt() : 300);
        // The record folder is committed before the custom size is checked.
        QCOMPARE(stored("Record/Path").toString(), bitrateRefused ? QStringLiteral("/srv/old") : QStringLiteral("/srv/new"));
        // Without a custom size, the only further effect checked is the bitrate handed to the
        // encoder.
        if (!custom) {
            if (bitrateKept)
                QCOMPARE(Ctl::encoderState(engine()).videoBitrate, bitrate.toInt());
            return;
        }
        const QString storedSize = stored("EncodeParam/CustomResolution").toString();
        // A refused custom size stores nothing and posts no bitrate update.
        if (!closed) {
            QVERIFY(storedSize.isEmpty());
            QVERIFY(posts("udpateMaxVideoBitrate").isEmpty());
            return;
        }
        QCOMPARE(storedSize, customSize);
        const int width = customSize.section('x', 0, 0).toInt();
        const int height = customSize.section('x', 1, 1).toInt();
        // For "101x101", this gives "(101,101)": the output resolution is set before the base
        // resolution, both with the typed sides.
        const QString sides = QStringLiteral("(%1,%2)").arg(width).arg(height);
        QCOMPARE(callsOf({"setOutputResolution", "setBaseResolution"}),
                 QStringList({"setOutputResolution" + sides, "setBaseResolution" + sides}));
        // The capture area is posted with the same width and height.
        QCOMPARE(posts("setAreaCaptureRect").value(0), QVariantList({width, height}));
        QCOMPARE(posts("udpateMaxVideoBitrate").size(), 1);
    }

    void closeRoutes_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("title bar") << false;
        QTest::newRow("escape") << true;
    }

    void closeRoutes()
    {
        QFETCH(bool, escape);
        enterRoom(1, 800);
        useSettings({{"EncodeParam/Resolution", "1280x720"}, {"EncodeParam/Proportion", "169"}});
        open();
        // Both routes must run the same checks as close().
        auto closeBy = [this, escape] {
            if (escape)
                QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
            else
                m_dialog->findChild<KivTitleWidget*>(QStringLiteral("titlebar"))->button(2)->click();
        };
        // 99 is refused, and the dialog stays open after the message.
        part<QLineEdit>("lineEdit_Vbitrate")->setText(QStringLiteral("99"));
        closeBy();
        QCOMPARE(m_messages, QStringList{"Video bitrate cannot be less than 100!"});
        QVERIFY(m_dialog->isVisible());

        part<QLineEdit>("lineEdit_Vbitrate")->setText(QStringLiteral("640"));
        closeBy();
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(stored("EncodeParam/VideoBitrate").toInt(), 640);
        // A close that passes the checks still leaves the result Rejected, by either route.
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    }

    void mainWindowOpensAClosableDialog_data()
    {
        // The same two close routes, this time through the main window's modal dialog.
        closeRoutes_data();
    }

    void mainWindowOpensAClosableDialog()
    {
        QFETCH(bool, escape);
        enterRoom(1, 800);
        useSettings({{"EncodeParam/Resolution", "1280x720"}, {"EncodeParam/Proportion", "169"}});
        MainWindow window;
        QStringList seen;
        // The tool button runs the dialog's exec(), so the checks run from the poller inside that
        // loop.
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CSystemSettingWindow*>(modal);
            QVERIFY(dialog);
            seen << dialog->objectName();
            QCOMPARE(dialog->parentWidget(), &window);
            QVERIFY(dialog->windowFlags().testFlag(Qt::Tool));
            QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
            QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));
            auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_Vbitrate"));
            auto closeBy = [dialog, escape] {
                if (escape)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else
                    dialog->findChild<KivTitleWidget*>(QStringLiteral("titlebar"))->button(2)->click();
            };
            // 5000 is above the room's 800, so this close is refused and the dialog stays open.
            field->setText(QStringLiteral("5000"));
            closeBy();
            seen << (dialog->isVisible() ? "kept open" : "closed");
            field->setText(QStringLiteral("720"));
            // The second close ends exec(), so nothing after it is recorded inside the check.
            closeBy();
        });
        window.findChild<QToolButton*>(QStringLiteral("toolButtonLiveSetting"))->click();
        // The object name "setting" followed by "kept open" shows the first close was refused.
        QCOMPARE(seen, QStringList({"setting", "kept open"}));
        QCOMPARE(m_messages, QStringList{"Video bitrate cannot be more than 800"});
        QCOMPARE(stored("EncodeParam/VideoBitrate").toInt(), 720);
        // No settings dialog is left under the main window once exec() returns.
        QVERIFY(!window.findChild<CSystemSettingWindow*>());
        QVERIFY(!g_settingResizeCallback);
        // The room info is left without a main window for the tests that follow.
        CRoomInfo::instance()->setMainWindow(nullptr);
    }

    void startUpOrder_data()
    {
        QTest::addColumn<bool>("optimised");
        QTest::addColumn<QStringList>("calls");
        // The low-delay room sets the keyframe interval to 1 first; with optimisation, a later
        // call sets it to 10.
        const QString audio = QStringLiteral("setOSAudioCapture(true)");
        const QString lowDelay = QStringLiteral("VideoEncodeParam::setKeyframeInterval(1)");
        QTest::newRow("desktop optimisation on")
            << true
            << QStringList{audio, lowDelay, "VideoEncodeParam::setKeyframeInterval(10)", "setDesktopOptimization(true)",
                           "setOutputResolution(1280,720)", "setLocalRecordEnabled(false)", "VideoEncodeParam::setQuality(33)",
                           "setAudioBitrate(64)"};
        QTest::newRow("desktop optimisation off")
            << false
            << QStringList{audio, lowDelay, "setDesktopOptimization(false)", "setOutputResolution(1280,720)",
                           "setLocalRecordEnabled(false)", "VideoEncodeParam::setQuality(33)", "setAudioBitrate(64)"};
    }

    void startUpOrder()
    {
        QFETCH(bool, optimised);
        QFETCH(QStringList, calls);
        // The room fragment turns on low-delay mode.
        enterRoom(1, 800, QStringLiteral(R"(,"openLowDelayMode":1)"));
        useSettings({{"EncodeParam/Resolution", "1280x720"}, {"EncodeParam/Proportion", "169"},
                     {"EncodeParam/DesktopOpt", optimised}});
        // Cleared so that only the main window's start-up calls are recorded.
        Ctl::clearCalls(engine());
        {
            MainWindow window;
            // callsOf keeps only the listed names, in the order they were called.
            QCOMPARE(callsOf({"setOSAudioCapture", "VideoEncodeParam::setKeyframeInterval", "setDesktopOptimization",
                              "setOutputResolution", "setLocalRecordEnabled", "VideoEncodeParam::setQuality",
                              "setAudioBitrate"}),
                     calls);
            QVERIFY(callsOf({"VideoEncodeParam::setEncodeMode"}).isEmpty());
            // The last interval written wins: 10 with optimisation, 1 without.
            QCOMPARE(Ctl::encoderState(engine()).keyframeInterval, optimised ? 10 : 1);
        }
        CRoomInfo::instance()->setMainWindow(nullptr);
    }

    void frameRateKeptForTheNextStart_data()
    {
        QTest::addColumn<bool>("optimise");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("kept");
        QTest::newRow("typed") << false << 25 << 25;
        // Optimisation types nothing and still leaves 5 as the rate the engine and the file keep.
        QTest::newRow("desktop optimisation") << true << 0 << 5;
    }

    // The rate set in the dialog is the engine's and the dialog's again when
    // the program starts anew on the same settings file.
    void frameRateKeptForTheNextStart()
    {
        QFETCH(bool, optimise);
        QFETCH(int, typed);
        QFETCH(int, kept);
        enterRoom(1, 1000);
        useSettings({{"EncodeParam/Proportion", "43"}, {"EncodeParam/Resolution", "640x480"}});
        // The spin box starts from the engine's current rate, as the next checks show.
        engine()->setFrameRate(15);
        open();
        auto* rate = part<QSpinBox>("spinBox_frameRate");
        QCOMPARE(rate->value(), 15);
        if (optimise)
            part<QCheckBox>("checkBox_optimization")->click();
        // Typing key by key makes the spin box report the change as a user edit would.
        if (typed > 0) {
            rate->clear();
            QTest::keyClicks(rate, QString::number(typed));
        }
        // The engine has the new rate before the dialog closes.
        QCOMPARE(engine()->getFrameRate(), kept);
        QVERIFY(m_dialog->close());
        QCOMPARE(m_messages, QStringList());
        m_dialog.reset();

        // What the next run reads from the file, into an engine at its start.
        CSettings file(CSettings::instance()->fileName());
        // A second reader on the same file sees what a fresh start would read.
        QCOMPARE(file.value(QStringLiteral("EncodeParam/FrameRate")).toInt(), kept);
        // The engine is put back to 15, so the start-up must restore the kept rate itself.
        engine()->setFrameRate(15);
        Ctl::clearCalls(engine());
        {
            MainWindow window;
            // Start-up makes exactly one setFrameRate call, with the kept rate.
            QCOMPARE(callsOf({"setFrameRate"}), QStringList{QStringLiteral("setFrameRate(%1)").arg(kept)});
            QCOMPARE(engine()->getFrameRate(), kept);
        }
        CRoomInfo::instance()->setMainWindow(nullptr);
        // A dialog opened after the restart shows the kept rate.
        open();
        QCOMPARE(part<QSpinBox>("spinBox_frameRate")->value(), kept);
    }

    void desktopOptimization_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("customSize");
        QTest::addColumn<int>("offRateControl");
        QTest::addColumn<int>("offInterval");
        // offRateControl -1 means the expected rate control comes from the restored height: 0
        // above 480, 1 otherwise. The low-delay room expects an interval of 1 instead of 2.
        QTest::newRow("stored 1024x768") << "" << "1024x768" << 0 << 2;
        QTest::newRow("stored 640x480") << "" << "640x480" << 1 << 2;
        QTest::newRow("low delay, nothing stored") << R"(,"openLowDelayMode":1)" << "" << -1 << 1;
    }

    void desktopOptimization()
    {
        QFETCH(QString, room);
        QFETCH(QString, customSize);
        QFETCH(int, offRateControl);
        QFETCH(int, offInterval);
        enterRoom(1, 1000, room);
        QVariantMap settings{{"EncodeParam/Proportion", "169"}, {"EncodeParam/Resolution", "854x480"}};
        if (!customSize.isEmpty())
            settings.insert(QStringLiteral("EncodeParam/CustomResolution"), customSize);
        useSettings(settings);
        open();
        const QSize screen = screenSize();
        auto* box = part<QCheckBox>("checkBox_optimization");
        auto* cx = part<QLineEdit>("lineEdit_cx");
        auto* cy = part<QLineEdit>("lineEdit_cy");

        // Turning optimisation on forces the custom shape at the screen's size and a rate of 5.
        box->click();
        QVERIFY(part<QRadioButton>("radioButtonCustom")->isChecked());
        QVERIFY(!part("radioButton_4_3")->isEnabled());
        QVERIFY(!part("radioButton_16_9")->isEnabled());
        QVERIFY(part("widget_custom")->isVisible());
        QVERIFY(!part("comboBox_resolution")->isVisible());
        QCOMPARE(QSize(cx->text().toInt(), cy->text().toInt()), screen);
        QCOMPARE(part<QSpinBox>("spinBox_frameRate")->value(), 5);
        QCOMPARE(engine()->getFrameRate(), 5);
        Ctl::EncoderState state = Ctl::encoderState(engine());
        // The encoder gets rate control 3, keyframe interval 10, the superfast preset and qp 33
        // within 0..50.
        QCOMPARE(state.rateControl, 3);
        QCOMPARE(state.keyframeInterval, 10);
        QCOMPARE(QString::fromStdString(state.preset), QStringLiteral("superfast"));
        QVERIFY(state.hasQp);
        QCOMPARE(QList<int>({state.qp, state.minQp, state.maxQp}), QList<int>({33, 0, 50}));
        QCOMPARE(stored("EncodeParam/DesktopOpt").toBool(), true);
        QCOMPARE(stored("EncodeParam/Proportion").toString(), QStringLiteral("custom"));
        QCOMPARE(callsOf({"setDesktopOptimization"}), QStringList{"setDesktopOptimization(true)"});

        Ctl::clearCalls(engine());
        box->click();
        // With nothing stored the screen size returns. On a 1920x1080 screen, for example, the
        // height is above 480, so the low-delay row expects rate control 0.
        const QSize restored = customSize.isEmpty() ? screen : QSize(customSize.section('x', 0, 0).toInt(),
                                                                     customSize.section('x', 1, 1).toInt());
        QVERIFY(part<QRadioButton>("radioButtonCustom")->isChecked());
        QVERIFY(part("radioButton_4_3")->isEnabled());
        QVERIFY(part("radioButton_16_9")->isEnabled());
        QCOMPARE(QSize(cx->text().toInt(), cy->text().toInt()), restored);
        // The rate returns to 15 and the preset to veryfast.
        QCOMPARE(part<QSpinBox>("spinBox_frameRate")->value(), 15);
        QCOMPARE(engine()->getFrameRate(), 15);
        state = Ctl::encoderState(engine());
        QCOMPARE(state.rateControl, offRateControl < 0 ? (restored.height() > 480 ? 0 : 1) : offRateControl);
        QCOMPARE(state.keyframeInterval, offInterval);
        QCOMPARE(QString::fromStdString(state.preset), QStringLiteral("veryfast"));
        QCOMPARE(stored("EncodeParam/DesktopOpt").toBool(), false);
        QCOMPARE(callsOf({"setDesktopOptimization"}), QStringList{"setDesktopOptimization(false)"});
    }

    void shapeSwitchKeepsThePosition()
    {
        enterRoom(1, 800);
        useSettings({{"EncodeParam/Proportion", "43"}, {"EncodeParam/Resolution", "640x480"}});
        open();
        auto* list = part<QComboBox>("comboBox_resolution");
        // The 4:3 list runs from 960x720 down; its top entry is the canvas, and the chosen entry
        // is the output size.
        QCOMPARE(items(list), QStringList({"960x720", "640x480", "320x240"}));
        QCOMPARE(list->currentText(), QStringLiteral("640x480"));
        QCOMPARE(baseSize(), QSize(960, 720));
        QCOMPARE(outputSize(), QSize(640, 480));

        Ctl::clearCalls(engine());
        // The shape switch keeps the list position: entry 1, 640x480, becomes 854x480.
        QTest::mouseClick(part("radioButton_16_9"), Qt::LeftButton);
        QCOMPARE(items(list), QStringList({"1280x720", "854x480", "426x240"}));
        QCOMPARE(list->currentText(), QStringLiteral("854x480"));
        QCOMPARE(stored("EncodeParam/Proportion").toString(), QStringLiteral("169"));
        QCOMPARE(stored("EncodeParam/Resolution").toString(), QStringLiteral("854x480"));
        QCOMPARE(baseSize(), QSize(1280, 720));
        QCOMPARE(outputSize(), QSize(854, 480));
        // One applyVideoSettings call carries the shape change, and the capture area follows the
        // new output size.
        QCOMPARE(callsOf({"applyVideoSettings"}), QStringList{"applyVideoSettings()"});
        QCOMPARE(posts("setAreaCaptureRect").constLast(), QVariantList({854, 480}));

        // A pick from the list changes the output size, not the canvas.
        Ctl::clearCalls(engine());
        // Entry 0 is 1280x720. It changes the output size only, so no setBaseResolution call is
        // made.
        choose(list, 0);
        QCOMPARE(stored("EncodeParam/Resolution").toString(), QStringLiteral("1280x720"));
        QCOMPARE(outputSize(), QSize(1280, 720));
        QCOMPARE(callsOf({"setBaseResolution"}), QStringList());
        // At a height of 720, the rate control is 0.
        QCOMPARE(Ctl::encoderState(engine()).rateControl, 0);
        QCOMPARE(posts("changeSettings").isEmpty(), false);
    }

    void roomMaximumBelow700_data()
    {
        QTest::addColumn<QString>("proportion");
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QSize>("canvas");
        QTest::newRow("4:3") << "43" << QStringList{"640x480", "320x240"} << QSize(960, 720);
        QTest::newRow("16:9") << "169" << QStringList{"854x480", "426x240"} << QSize(1280, 720);
    }

    void roomMaximumBelow700()
    {
        QFETCH(QString, proportion);
        QFETCH(QStringList, sizes);
        QFETCH(QSize, canvas);
        // A room maximum of 600 drops the top entry from either shape's list.
        enterRoom(1, 600);
        useSettings({{"EncodeParam/Proportion", proportion}, {"EncodeParam/Resolution", "1280x720"}});
        open();
        auto* list = part<QComboBox>("comboBox_resolution");
        QCOMPARE(items(list), sizes);
        // The stored size is not offered: the last entry is taken.
        QCOMPARE(list->currentText(), sizes.constLast());
        QCOMPARE(baseSize(), canvas);
        // The bitrate field shows 450 although the room allows 600.
        QCOMPARE(part<QLineEdit>("lineEdit_Vbitrate")->text(), QStringLiteral("450"));
    }

    void customFieldFocusOut_data()
    {
        QTest::addColumn<QString>("customSize");
        QTest::addColumn<QString>("typedWidth");
        QTest::addColumn<bool>("refilled");
        // 50 and an empty width are refused when the field loses focus; 640 is kept.
        QTest::newRow("50 with a stored size") << "1024x768" << "50" << true;
        QTest::newRow("50 without a stored size") << "" << "50" << true;
        QTest::newRow("empty") << "1024x768" << "" << true;
        QTest::newRow("valid value") << "1024x768" << "640" << false;
    }

    void customFieldFocusOut()
    {
        QFETCH(QString, customSize);
        QFETCH(QString, typedWidth);
        QFETCH(bool, refilled);
        enterRoom(1, 1000);
        QVariantMap settings{{"EncodeParam/Proportion", "custom"}};
        if (!customSize.isEmpty())
            settings.insert(QStringLiteral("EncodeParam/CustomResolution"), customSize);
        useSettings(settings);
        open();
        auto* cx = part<QLineEdit>("lineEdit_cx");
        auto* cy = part<QLineEdit>("lineEdit_cy");
        // The height is set first, so a kept width reads back as "640x360".
        cy->setText(QStringLiteral("360"));
        cx->setText(typedWidth);
        // A focus-out event is sent directly, so the test does not depend on real focus.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(cx, &focusOut);

        // A refill replaces both sides with the stored custom size, or the screen size when none
        // is stored. For example, 50 with "1024x768" stored reads back "1024x768", not "1024x360".
        const QString fallback = customSize.isEmpty()
            ? QStringLiteral("%1x%2").arg(screenSize().width()).arg(screenSize().height())
            : customSize;
        const QString expected = refilled ? fallback : typedWidth + QStringLiteral("x360");
        QCOMPARE(cx->text() + 'x' + cy->text(), expected);
    }

    void dialogSize_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("bitrateRow");
        // The bitrate row adds 60 px: 542 at 720p against 482 at 480p. Document modules show no
        // bitrate row and use 582.
        QTest::newRow("720p") << 1 << "1280x720" << QSize(422, 542) << true;
        QTest::newRow("480p") << 1 << "854x480" << QSize(422, 482) << false;
        QTest::newRow("document mode 720p") << 4 << "1280x720" << QSize(422, 582) << false;
        QTest::newRow("document mode 480p") << 5 << "854x480" << QSize(422, 582) << false;
    }

    void dialogSize()
    {
        QFETCH(int, module);
        QFETCH(QString, resolution);
        QFETCH(QSize, size);
        QFETCH(bool, bitrateRow);
        enterRoom(module, 1000);
        useSettings({{"EncodeParam/Proportion", "169"}, {"EncodeParam/Resolution", resolution}});
        open();
        QCOMPARE(m_dialog->size(), size);
        // Minimum and maximum equal the size, so the dialog cannot be resized.
        QCOMPARE(m_dialog->minimumSize(), size);
        QCOMPARE(m_dialog->maximumSize(), size);
        QCOMPARE(part("label_10")->isVisible(), bitrateRow);
        QCOMPARE(part("lineEdit_Vbitrate")->isVisible(), bitrateRow);
        // Any module other than 1 is expected to show the document rows.
        const bool document = module != 1;
        for (const char* name : {"docLine", "doucumentLabel", "Checkbox_convert2FlashPPT"})
            QVERIFY2(part(name)->isVisible() == document, name);
    }

    void customHeightShowsTheBitrateRow()
    {
        enterRoom(1, 1000);
        useSettings({{"EncodeParam/Proportion", "custom"}, {"EncodeParam/CustomResolution", "800x400"}});
        open();
        // The stored height of 400 keeps the bitrate row hidden.
        QCOMPARE(m_dialog->size(), QSize(422, 482));
        auto* cy = part<QLineEdit>("lineEdit_cy");
        cy->clear();
        // The height becomes 48, and the size is unchanged.
        QTest::keyClicks(cy, QStringLiteral("48"));
        QCOMPARE(m_dialog->size(), QSize(422, 482));
        // The height becomes 481, which brings the bitrate row and the 542 height.
        QTest::keyClicks(cy, QStringLiteral("1"));
        QCOMPARE(m_dialog->size(), QSize(422, 542));
        QVERIFY(part("lineEdit_Vbitrate")->isVisible());
    }

    void documentMode()
    {
        enterRoom(4, 1000);
        useSettings({{"Document/PPT2Flash", 1}, {"EncodeParam/AudioBitrate", 128}});
        open();
        // In this mode, a stored 128 still leads to setAudioBitrate(64).
        QCOMPARE(callsOf({"setAudioBitrate"}), QStringList{"setAudioBitrate(64)"});
        auto* convert = part<QCheckBox>("Checkbox_convert2FlashPPT");
        QVERIFY(convert->isChecked());
        // Each toggle is stored at once as 0 or 1.
        convert->click();
        QCOMPARE(stored("Document/PPT2Flash").toInt(), 0);
        convert->click();
        QCOMPARE(stored("Document/PPT2Flash").toInt(), 1);
        // The bitrate is not checked on close in document mode.
        part<QLineEdit>("lineEdit_Vbitrate")->setText(QStringLiteral("5"));
        QVERIFY(m_dialog->close());
        QVERIFY(m_messages.isEmpty());
    }

    void audioFormatLists_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QStringList>("calls");
        // With nothing stored, the engine gets the 64, 44100 and 2 defaults.
        QTest::newRow("nothing stored")
            << QVariantMap() << QStringList{"setAudioBitrate(64)", "setAudioSampleRate(44100)", "setAudioChannels(2)"};
        QTest::newRow("stored values")
            << QVariantMap{{"EncodeParam/AudioSampleRate", 48000}, {"EncodeParam/AudioChannel", 1}}
            << QStringList{"setAudioBitrate(64)", "setAudioSampleRate(48000)", "setAudioChannels(1)"};
        // Values not in the lists produce no call for those settings; only the channel count is
        // sent.
        QTest::newRow("unlisted values change nothing")
            << QVariantMap{{"EncodeParam/AudioBitrate", 96}, {"EncodeParam/AudioSampleRate", 32000}}
            << QStringList{"setAudioChannels(2)"};
    }

    void audioFormatLists()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QStringList, calls);
        enterRoom(1, 1000);
        useSettings(settings);
        open();
        QCOMPARE(callsOf({"setAudioBitrate", "setAudioSampleRate", "setAudioChannels"}), calls);

        Ctl::clearCalls(engine());
        // Entry 0 of the sample-rate list is 22050, and entry 1 of the channel list is one
        // channel.
        choose(part<QComboBox>("comboBox_samplerate"), 0);
        choose(part<QComboBox>("comboBox_channel"), 1);
        QCOMPARE(callsOf({"setAudioSampleRate", "setAudioChannels"}),
                 QStringList({"setAudioSampleRate(22050)", "setAudioChannels(1)"}));
        QCOMPARE(stored("EncodeParam/AudioSampleRate").toInt(), 22050);
        QCOMPARE(stored("EncodeParam/AudioChannel").toInt(), 1);
    }

    void deviceLists_data()
    {
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("speakerCurrent");
        QTest::newRow("both enabled") << QVariantMap() << "Speakers";
        QTest::newRow("speaker switched off") << QVariantMap{{"Audio/SpeakerIsEnable", false}} << "disabled";
    }

    void deviceLists()
    {
        QFETCH(QVariantMap, settings);
        QFETCH(QString, speakerCurrent);
        enterRoom(1, 1000);
        useSettings(settings);
        open();
        auto* mics = part<QComboBox>("comboBox_mic");
        auto* speakers = part<QComboBox>("comboBox_speaker");
        // Entry 0 is "disabled" and the engine's devices follow it without their first entry; each
        // entry's data is the device id.
        QCOMPARE(items(mics), QStringList({"disabled", "Desk Mic", "Headset Mic"}));
        QCOMPARE(mics->itemData(2).toString(), QStringLiteral("mic-2"));
        QCOMPARE(mics->currentText(), QStringLiteral("Desk Mic"));
        QCOMPARE(items(speakers), QStringList({"disabled", "Speakers", "Headphones"}));
        // A stored disabled speaker shows the "disabled" entry.
        QCOMPARE(speakers->currentText(), speakerCurrent);
    }

    void chooseDevice_data()
    {
        QTest::addColumn<bool>("speaker");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("bus");
        QTest::addColumn<QString>("mediaDevice");

        // MicChanged and SpeakerChanged carry the current microphone name followed by the current
        // speaker name.
        QTest::newRow("microphone device")
            << false << 2 << true
            << QStringList{"setAudioInputDevice(standard_audio_input_device,Headset Mic,mic-2)"}
            << QStringList{"MicEnabled()", "MicChanged(Headset Mic,Speakers)"} << "untouched";
        QTest::newRow("microphone disabled")
            << false << 0 << false << QStringList{"removeSource(standard_audio_input_device)"}
            << QStringList{"MicDisabled()"} << "untouched";
        // A speaker change reroutes every media source; the picture source gets no call.
        QTest::newRow("speaker device")
            << true << 2 << true
            << QStringList{"setAudioOutputDevice(standard_audio_output_device,Headphones,spk-2)",
                           "setMediaAudioDevice(clip one,Headphones)", "setMediaAudioDevice(clip two,Headphones)"}
            << QStringList{"SpeakerEnabled()", "SpeakerChanged(Desk Mic,Headphones)"} << "Headphones";
        // The entry's text is passed on as a device name the engine does not know.
        QTest::newRow("speaker disabled")
            << true << 0 << false
            << QStringList{"removeSource(standard_audio_output_device)", "setMediaAudioDevice(clip one,disabled)",
                           "setMediaAudioDevice(clip two,disabled)"}
            << QStringList{"SpeakerDisabled()"} << "";
    }

    void chooseDevice()
    {
        QFETCH(bool, speaker);
        QFETCH(int, index);
        QFETCH(bool, enabled);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, bus);
        QFETCH(QString, mediaDevice);
        enterRoom(1, 1000);
        // The opposite state is stored first, so choosing the entry must change it.
        useSettings({{speaker ? "Audio/SpeakerIsEnable" : "Audio/MicIsEnable", !enabled}});
        // Sources left from earlier rows are removed before the two clips and the picture are
        // added again.
        for (const char* name : {"clip one", "clip two", "picture"})
            engine()->removeSource(name);
        engine()->addSource("clip one", Vela::SourceMedia);
        engine()->addSource("clip two", Vela::SourceMedia);
        engine()->addSource("picture", Vela::SourcePicture);
        // Both clips start on "Speakers", so any rerouting shows in the map checked at the end.
        engine()->setMediaAudioDevice("clip one", "Speakers");
        engine()->setMediaAudioDevice("clip two", "Speakers");
        open();
        Ctl::clearCalls(engine());

        choose(part<QComboBox>(speaker ? "comboBox_speaker" : "comboBox_mic"), index);
        QCOMPARE(callsOf({"setAudioInputDevice", "setAudioOutputDevice", "removeSource", "setMediaAudioDevice"}), calls);
        QCOMPARE(stored(speaker ? "Audio/SpeakerIsEnable" : "Audio/MicIsEnable").toBool(), enabled);
        QStringList seen;
        // Posts are gathered channel by channel in this fixed order, not by time, and the expected
        // bus lists follow that order.
        for (const char* channel : {"MicEnabled", "MicDisabled", "MicChanged", "SpeakerEnabled", "SpeakerDisabled",
                                    "SpeakerChanged"}) {
            for (const QVariantList& post : posts(channel)) {
                QStringList args;
                for (const QVariant& arg : post)
                    args << arg.toString();
                seen << QLatin1String(channel) + '(' + args.join(',') + ')';
            }
        }
        QCOMPARE(seen, bus);
        const auto routed = Ctl::mediaAudioDevices(engine());
        // "untouched" stands for the clips' starting "Speakers".
        const QString expected = mediaDevice == QLatin1String("untouched") ? QStringLiteral("Speakers") : mediaDevice;
        QCOMPARE(QString::fromStdString(routed.at("clip one")), expected);
        QCOMPARE(QString::fromStdString(routed.at("clip two")), expected);
    }

    void recordFolder_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("cancelled") << false;
        QTest::newRow("answered") << true;
    }

    void recordFolder()
    {
        QFETCH(bool, answered);
        QTemporaryDir chosen;
        QVERIFY(chosen.isValid());
        enterRoom(1, 1000);
        useSettings({{"Record/Use", true}, {"Record/Path", "/srv/old"}});
        QStringList asked;
        // Records the picker's kind, caption, start folder and filter, and answers with the
        // temporary folder or with nothing.
        KivFileDialog::setAnswerFunction([&](KivFileDialog::Kind kind, const QString& caption, const QString& dir,
                                             const QString& filter) {
            asked << QString::number(kind) << caption << dir << filter;
            return answered ? QStringList{chosen.path()} : QStringList();
        });
        open();
        auto* field = part<QLineEdit>("lineEdit_path");
        QCOMPARE(field->text(), QStringLiteral("/srv/old"));
        Ctl::clearCalls(engine());

        QTest::mouseClick(part("pushButton_select"), Qt::LeftButton);
        // The picker opens for an existing folder, with an empty start folder and filter.
        QCOMPARE(asked, QStringList({QString::number(KivFileDialog::ExistingDirectory), "Select Save Directory", "", ""}));
        // A cancelled picker still sends and stores an empty folder, while the field keeps
        // "/srv/old".
        const QString folder = answered ? chosen.path() : QString();
        QCOMPARE(callsOf({"setLocalRecordFolder"}), QStringList{"setLocalRecordFolder(" + folder + ')'});
        QCOMPARE(stored("Record/Path").toString(), folder);
        QCOMPARE(field->text(), answered ? chosen.path() : QStringLiteral("/srv/old"));

        // The close stores the field's text again.
        QVERIFY(m_dialog->close());
        // The close stores and sends the field's text again; after a cancel that puts "/srv/old"
        // back.
        QCOMPARE(stored("Record/Path").toString(), field->text());
        QCOMPARE(callsOf({"setLocalRecordFolder"}).constLast(), "setLocalRecordFolder(" + field->text() + ')');
    }

    void pathFieldCommitsOnEnter()
    {
        enterRoom(1, 1000);
        useSettings({{"Record/Use", true}});
        open();
        auto* field = part<QLineEdit>("lineEdit_path");
        field->setReadOnly(false);
        field->setText(QStringLiteral("/srv/typed"));
        // The dialog must be the active window before setFocus can give the field focus.
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        field->setFocus();
        QVERIFY(field->hasFocus());
        Ctl::clearCalls(engine());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(callsOf({"setLocalRecordFolder"}), QStringList{"setLocalRecordFolder(/srv/typed)"});
        QCOMPARE(stored("Record/Path").toString(), QStringLiteral("/srv/typed"));
        // Return commits the path without closing the dialog.
        QVERIFY(m_dialog->isVisible());
    }

    void audioOffsetButtonOpensTheSyncDialog()
    {
        enterRoom(1, 1000);
        useSettings({});
        open();
        QString title;
        // The sync button runs a modal exec(), so its checks run from the poller.
        whenModal([&](QWidget* modal) {
            QCOMPARE(modal->metaObject()->className(), "AudioOffsetWidget");
            QCOMPARE(modal->parentWidget(), m_dialog.get());
            QVERIFY(modal->windowFlags().testFlag(Qt::Tool));
            QVERIFY(modal->testAttribute(Qt::WA_TranslucentBackground));
            title = modal->findChild<QLabel*>(QStringLiteral("titleLabel"))->text();
            modal->findChild<KivTitleWidget*>(QStringLiteral("titlebar"))->button(2)->click();
        });
        QTest::mouseClick(part("audioOffsetBtn"), Qt::LeftButton);
        // The title label keeps its two leading spaces.
        QCOMPARE(title, QStringLiteral("  audioOffsetSettings"));
        QVERIFY(m_dialog->isVisible());
    }

    void constructionLog()
    {
        enterRoom(1, 1000);
        useSettings({{"EncodeParam/Proportion", "169"}, {"EncodeParam/Resolution", "854x480"},
                     {"EncodeParam/VideoBitrate", 600}});
        open();
        QCOMPARE(m_dialog->objectName(), QStringLiteral("setting"));
        QCOMPARE(m_dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), QStringLiteral("  settings"));
        QString log;
        // The settings log is read from every .txt file in the settingDEBUG folder.
        const QDir folder(CSettings::dataPath() + QStringLiteral("/log/settingDEBUG"));
        for (const QString& name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            log += QString::fromLocal8Bit(file.readAll());
        }
        const QStringList lines{"audioBitrate: 64", "audioSampleRate: 44100", "channel: 2", "mic: disabled",
                                "speaker: disabled", "videoRatio: 16:9", "videoBitrate: 600", "resolution: 854x480",
                                "end\n"};
        int at = 0;
        for (const QString& line : lines) {
            // Each line is searched from where the previous one was found, so the lines must
            // appear in this order, ending with "end" and a newline.
            at = log.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable(line));
        }
    }
};

// QTEST_MAIN supplies the application object that the dialogs and message boxes need.
QTEST_MAIN(tst_CSystemSettingWindow)
#include "tst_CSystemSettingWindow.moc"
