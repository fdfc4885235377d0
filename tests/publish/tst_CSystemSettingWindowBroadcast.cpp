// Label: obs
// What the settings dialog shows is what goes out: the stored settings are
// applied as the main window does at start-up, the presenter makes a choice
// in the dialog, and the engine on libobs publishes to the local service's
// RTMP ingest, whose recording ffprobe reads back. Runs under xvfb-run.
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSystemSettingWindow.h"
#include "IngestRecordings.h"
#include "KivMessageBox.h"
#include "TestDeadline.h"
#include "LocalService.h"
#include "SettingsTestSupport.h"
#include "TestDataDir.h"
#include "TestPictures.h"
#include "VelaEngine2Control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Checks that the picture size and frame rate the settings dialog shows are what a real broadcast
// sends. Each data row writes stored settings and runs the start-up appliers, then makes a choice
// in a live dialog and reads back what the dialog shows. It then publishes briefly to the local
// ingest and has ffprobe measure the recording, which must match the dialog as "WxH@fps". The
// fixture logs in once, and a message box hook records any box text so that a row fails if the
// dialog raised one. Every wait for an engine signal or a new recording is bounded by kWaitMs.
constexpr int kWaitMs = 20000;

// Size and rate of a recording's picture as "640x480@25".
QString pictureOf(const QString& file)
{
    // ffprobe reports the first video stream as JSON; a timeout after 60 s or a non-zero exit
    // gives an empty string, which can never equal a "WxH@fps" the dialog shows.
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                               "stream=width,height,r_frame_rate", "-of", "json", file});
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return {};
    // "-select_streams v:0" limits the output to one stream, so the first array entry is the video
    // stream.
    const QJsonObject video =
        QJsonDocument::fromJson(ffprobe.readAllStandardOutput())["streams"].toArray().first().toObject();
    // A fraction, not always over 1 when a busy machine's time stamps vary.
    const QString rate = video["r_frame_rate"].toString();
    // The rate is numerator over denominator, rounded: "25/1" gives 25 and "30000/1001" gives 30.
    // A missing or zero denominator gives 0 instead of a division by zero.
    const double over = rate.section(QLatin1Char('/'), 1, 1).toDouble();
    return QStringLiteral("%1x%2@%3")
        .arg(video["width"].toInt())
        .arg(video["height"].toInt())
        .arg(over > 0 ? qRound(rate.section(QLatin1Char('/'), 0, 0).toDouble() / over) : 0);
}

} // namespace

// m_data and m_service live for the whole run, and m_messages gathers the text of every message
// box the dialog opens.
class tst_CSystemSettingWindowBroadcast : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    QStringList m_messages;

    // Publishes for a moment; the ingest's recording of it, or empty.
    QString broadcast()
    {
        // The newest recording is noted first so that only a file made by this publish counts.
        const IngestRecordings recordings(m_service);
        const QString before = recordings.newest();
        // The spies are attached before startPublish so that a signal emitted at once is not
        // missed.
        QSignalSpy started(CBroadcastEngine::instance(), &CBroadcastEngine::signalStartPublish);
        QSignalSpy stopped(CBroadcastEngine::instance(), &CBroadcastEngine::signalStopPublish);
        engine()->startPublish();
        // The first argument of the start signal is a result code; anything but 0 counts as a
        // failed start.
        if (!QTest::qWaitFor([&] { return !started.isEmpty(); }, kWaitMs) || started.first().first().toInt() != 0)
            return {};
        if (recordings.waitForNew(before, kWaitMs).isEmpty())
            return {};
        // Lets the stream run long enough for the recording to hold frames that ffprobe can
        // measure.
        QTest::qWait(1500);
        engine()->stopPublish();
        if (!QTest::qWaitFor([&] { return !stopped.isEmpty(); }, kWaitMs))
            return {};
        // Taken after the stop signal, when the recording for this publish has been closed.
        return recordings.newest();
    }

    // The program's start as the main window makes it: a first run's size,
    // then the appliers, on an engine at its start rate.
    static void startUp(const QVariantMap& settings)
    {
        // A first run is recognised by an empty stored resolution. The output is then 320x240 in
        // document mode or 400x300 otherwise, on a 1200x900 base.
        if (settings.value(QStringLiteral("EncodeParam/Resolution")).toString().isEmpty()) {
            const bool document = CRoomInfo::instance()->isDocumentMode();
            engine()->setOutputResolution(document ? 320 : 400, document ? 240 : 300);
            engine()->setBaseResolution(1200, 900);
        }
        // The engine starts at 15 fps before the appliers run, so a row that types no rate still
        // shows and sends the same rate.
        engine()->setFrameRate(15);
        CSystemSettingWindow::applyDesktopOptimization();
        CSystemSettingWindow::applyResolution();
        CSystemSettingWindow::applyEncoderDefaults();
    }

    // The size and rate the dialog shows, as "640x480@25".
    static QString shownIn(CSystemSettingWindow& dialog)
    {
        // The same object names are looked up in every dialog, so this works both on the dialog a
        // row edits and on the one made after a restart.
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("comboBox_resolution"));
        auto* cx = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_cx"));
        auto* cy = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit_cy"));
        auto* rate = dialog.findChild<QSpinBox*>(QStringLiteral("spinBox_frameRate"));
        auto* custom = dialog.findChild<QRadioButton*>(QStringLiteral("radioButtonCustom"));
        // Custom mode reads the typed size and otherwise reads the list entry. For example, custom
        // with 1000 and 750 at rate 10 gives "1000x750@10", the format pictureOf returns.
        return (custom->isChecked() ? cx->text() + QLatin1Char('x') + cy->text() : list->currentText())
               + QLatin1Char('@') + QString::number(rate->value());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // The service addresses are exported only after it has started, and the ingest must report
        // RTMP support before anything is published.
        QVERIFY(m_service.start());
        m_service.exportAddresses();
        QVERIFY2(m_service.get(QStringLiteral("/_test/ingest")).array().first()[QStringLiteral("rtmp")].toBool(),
                 "nginx with the RTMP module");
        QVERIFY(CBroadcastEngine::instance());
        // Only the libobs backend named "obs" is tested here, and the check must answer within the
        // test deadline.
        QCOMPARE(QString::fromStdString(VelaEngine2Control::backendName(engine(), TestDeadline::msLeft())), QStringLiteral("obs"));
        QCOMPARE(engine()->initialize(), 0);
        // A plain green scene gives the encoder a picture to send.
        const QString scene = writeColourScene(m_data, QColor(0, 160, 0));
        QVERIFY(!scene.isEmpty());
        engine()->loadScene(scene.toUtf8().constData(), 1);
        QSignalSpy logins(CBroadcastEngine::instance(), &CBroadcastEngine::signalLogin);
        engine()->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
        // Login is asynchronous; its signal carries a result code that must be 0.
        QVERIFY(QTest::qWaitFor([&] { return !logins.isEmpty(); }, kWaitMs));
        QCOMPARE(logins.first().first().toInt(), 0);
        // Each message box is answered Ok at once, so none blocks the test, and its label text is
        // kept for the per-row check that none appeared.
        KivMessageBox::setAnswerFunction([this](KivMessageBox& box) {
            m_messages << box.findChild<QLabel*>(QStringLiteral("textLabel"))->text();
            return KivMessageBox::Ok;
        });
    }

    void cleanupTestCase()
    {
        // The hook is removed before the engine is released.
        KivMessageBox::setAnswerFunction(nullptr);
        CBroadcastEngine::releaseEngine();
    }

    void dialogChoiceGoesOut_data()
    {
        // Rows named document mode use module 4, and the others use module 1.
        QTest::addColumn<int>("module");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<QString>("shape");  // button clicked: "", "4:3", "16:9", "custom" or "desktop"
        QTest::addColumn<QString>("choice"); // list entry picked, or the custom size typed
        QTest::addColumn<int>("fps");        // typed in the box; 0 leaves it
        QTest::addColumn<bool>("restart");   // the program starts anew before the broadcast
        QTest::newRow("first run") << 1 << QVariantMap() << "" << "" << 0 << false;
        QTest::newRow("4:3 list, rate typed")
            << 1 << QVariantMap{{"EncodeParam/Proportion", "43"}, {"EncodeParam/Resolution", "320x240"}} << ""
            << "640x480" << 25 << false;
        QTest::newRow("4:3 list, rate typed, restart")
            << 1 << QVariantMap{{"EncodeParam/Proportion", "43"}, {"EncodeParam/Resolution", "320x240"}} << ""
            << "640x480" << 25 << true;
        QTest::newRow("16:9 button, list")
            << 1 << QVariantMap{{"EncodeParam/Proportion", "43"}, {"EncodeParam/Resolution", "640x480"}} << "16:9"
            << "1280x720" << 20 << false;
        QTest::newRow("4:3 button from 16:9")
            << 1 << QVariantMap{{"EncodeParam/Proportion", "169"}, {"EncodeParam/Resolution", "854x480"}} << "4:3"
            << "" << 0 << false;
        QTest::newRow("custom") << 1 << QVariantMap{{"EncodeParam/Proportion", "43"}} << "custom" << "1000x750" << 10
                                << false;
        QTest::newRow("document mode, custom")
            << 4 << QVariantMap{{"EncodeParam/Proportion", "43"}} << "custom" << "800x600" << 0 << false;
        QTest::newRow("document mode, stored 16:9")
            << 4 << QVariantMap{{"EncodeParam/Proportion", "169"}, {"EncodeParam/Resolution", "426x240"}} << ""
            << "" << 0 << false;
        QTest::newRow("desktop optimisation") << 1 << QVariantMap{{"EncodeParam/Proportion", "169"}} << "desktop"
                                              << "" << 0 << false;
        QTest::newRow("desktop optimisation, restart")
            << 1 << QVariantMap{{"EncodeParam/Proportion", "169"}} << "desktop" << "" << 0 << true;
    }

    void dialogChoiceGoesOut()
    {
        // Rows with restart true repeat another row's choice and also require a fresh start on the
        // saved file to show the same values.
        QFETCH(int, module);
        QFETCH(QVariantMap, settings);
        QFETCH(QString, shape);
        QFETCH(QString, choice);
        QFETCH(int, fps);
        QFETCH(bool, restart);
        m_messages.clear();
        enterRoom(module, 1000);
        // The room is marked as not publishing before the dialog opens.
        CRoomInfo::instance()->setPublishing(false);
        useSettings(settings);
        startUp(settings);

        auto dialog = std::make_unique<CSystemSettingWindow>();
        dialog->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("comboBox_resolution"));
        auto* cx = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_cx"));
        auto* cy = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_cy"));
        auto* rate = dialog->findChild<QSpinBox*>(QStringLiteral("spinBox_frameRate"));
        auto* custom = dialog->findChild<QRadioButton*>(QStringLiteral("radioButtonCustom"));
        // "desktop" ticks the optimisation box and any other non-empty shape clicks the matching
        // radio button. An empty shape keeps the state that comes from the stored settings.
        if (shape == QLatin1String("desktop"))
            dialog->findChild<QCheckBox*>(QStringLiteral("checkBox_optimization"))->click();
        else if (!shape.isEmpty())
            QTest::mouseClick(dialog->findChild<QRadioButton*>(shape == QLatin1String("4:3") ? "radioButton_4_3"
                                                              : shape == QLatin1String("16:9") ? "radioButton_16_9"
                                                                                                : "radioButtonCustom"),
                              Qt::LeftButton);
        // Custom is checked either by the click or by stored settings. A choice such as "1000x750"
        // is then split at 'x' into "1000" and "750".
        if (custom->isChecked() && !choice.isEmpty()) {
            cx->setText(choice.section(QLatin1Char('x'), 0, 0));
            cy->setText(choice.section(QLatin1Char('x'), 1, 1));
        } else if (!choice.isEmpty()) {
            const int index = list->findText(choice);
            QVERIFY(index >= 0);
            // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so
            // the signal is sent by hand to run the dialog's handler as a real pick would.
            list->setCurrentIndex(index);
            emit list->activated(index);
        }
        if (fps > 0) {
            // The box is cleared first so the typed digits replace the old value rather than add
            // to it; 25 is typed as "2" then "5".
            rate->clear();
            QTest::keyClicks(rate, QString::number(fps));
        }
        // Read before closing, because the widgets go away with the dialog.
        const QString shown = shownIn(*dialog);
        QVERIFY(dialog->close());
        // An empty list means the choice and the close raised no message box.
        QCOMPARE(m_messages, QStringList());
        // The dialog is destroyed before any restart or broadcast.
        dialog.reset();
        if (restart) {
            // The next run on the same settings file shows and sends the same.
            CSettings file(CSettings::instance()->fileName());
            QVariantMap kept;
            for (const QString& key : file.allKeys())
                kept.insert(key, file.value(key));
            startUp(kept);
            CSystemSettingWindow again;
            QCOMPARE(shownIn(again), shown);
        }

        const QString recording = broadcast();
        QVERIFY(!recording.isEmpty());
        // The recording must match what the dialog showed: size, and rate rounded to whole frames
        // per second.
        QCOMPARE(pictureOf(recording), shown);
    }
};

QTEST_MAIN(tst_CSystemSettingWindowBroadcast)
#include "tst_CSystemSettingWindowBroadcast.moc"
