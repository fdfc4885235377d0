// Label: widget
#include "CSourceSettingController.h"

#include "EngineCalls.h"
#include "TestDataDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;

// Camera-editor tests. Each one builds the source "cam" through build() and reads widgets by cell
// through at().
class tst_CSourceSettingController_Camera : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newCamera();
    void similarity_data();
    void similarity();
    void keyColor_data();
    void keyColor();
    void keyRowsFollowTheFilter();
    void resolutions_data();
    void resolutions();
    void pickResolution();
    void heightRows_data();
    void heightRows();
    void audioDevice_data();
    void audioDevice();
    void audioOutputMode_data();
    void audioOutputMode();
    void deviceChange();
    void configureButton();

private:
    // Builds the editor of the camera "cam" and keeps its widgets.
    void build();
    // Returns the widget in the cell cast to T. It returns nullptr when the cell is empty or holds
    // a widget of another class.
    template <typename T>
    T *at(int row, int column) const;

    TestDataDir m_data;
    // The owner is recreated for every test, so its height limits and window id belong to that
    // test alone.
    std::unique_ptr<QWidget> m_owner;
    std::unique_ptr<CSourceSettingController> m_controller;
    // m_widgets holds the list from the last build() and is replaced by each rebuild.
    CSourceSettingController::PropertyWidgets m_widgets;
};

void tst_CSourceSettingController_Camera::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // Cam A offers four sizes, but the resolution combo lists only up to 1920x1080. Cam B offers
    // two.
    Ctl::setCameras(engine(), {{"Cam A", "cam-a", {"640x480", "1280x720", "1920x1080", "2560x1440"}},
                               {"Cam B", "cam-b", {"320x240", "800x600"}}});
    Ctl::setAudioInputDevices(engine(), {{"Mic 1", "mic-1"}, {"Mic 2", "mic-2"}});
}

void tst_CSourceSettingController_Camera::init()
{
    setDocumentMode(false);
    resetScene();
    m_owner = std::make_unique<QWidget>();
    m_controller = std::make_unique<CSourceSettingController>(nullptr, m_owner.get());
}

void tst_CSourceSettingController_Camera::cleanup()
{
    m_controller.reset();
    // The controller goes before the owner, and the widget list is cleared last.
    m_owner.reset();
    m_widgets.clear();
}

void tst_CSourceSettingController_Camera::build()
{
    m_widgets = m_controller->createPropertyWidgets(6, QStringLiteral("cam"));
    // The host owns the preview; the owner stands in for it.
    if (QWidget *preview = m_controller->previewWidget())
        preview->setParent(m_owner.get());
}

template <typename T>
T *tst_CSourceSettingController_Camera::at(int row, int column) const
{
    for (const auto &entry : m_widgets)
        if (entry.first == QPoint(row, column))
            return qobject_cast<T *>(entry.second);
    return nullptr;
}

void tst_CSourceSettingController_Camera::newCamera()
{
    // "cam" does not exist yet, so the build adds it. It then adds a filter and disables it, and
    // switches the state on and then off.
    build();
    QVERIFY(m_controller->isSourceCreated());
    QCOMPARE(only({"addSource", "addSourceFilter", "setFilterEnabled", "setSourceState"}),
             QStringList({"addSource(cam,6)", "addSourceFilter(cam,filter)", "setFilterEnabled(cam,filter,false)",
                          "setSourceState(cam,true)", "setSourceState(cam,false)"}));
    QVERIFY(!engine()->isFilterEnabled("cam", "filter"));
    // The filter box at 2,1 is unchecked, so the colour-key rows 3 and 4 start hidden.
    QVERIFY(!at<QCheckBox>(2, 1)->isChecked());
    for (const QPoint &cell : {QPoint(3, 0), QPoint(3, 1), QPoint(4, 0), QPoint(4, 1)})
        QVERIFY(at<QWidget>(cell.x(), cell.y())->isHidden());

    // A rebuild keeps the filter and marks the state once more.
    clear();
    // On a rebuild the source and filter already exist, so only the state switch on and off is
    // recorded again.
    build();
    // Fifteen widgets, the same count as the camera row in the first test file.
    QCOMPARE(m_widgets.size(), 15);
    QCOMPARE(only({"addSourceFilter", "setFilterEnabled", "setSourceState"}),
             QStringList({"setSourceState(cam,true)", "setSourceState(cam,false)"}));
    // No new VideoSourceProperty is created, so the object from the first build is reused.
    QCOMPARE(named("VideoSourceProperty::create"), QStringList());
}

void tst_CSourceSettingController_Camera::similarity_data()
{
    QTest::addColumn<int>("similarity");
    QTest::addColumn<QStringList>("written");

    // A stored similarity of 400 is left alone; any other value, such as 250, is written back once
    // during the build.
    QTest::newRow("engine default") << 400 << QStringList();
    QTest::newRow("other") << 250 << QStringList{"cam,filter,250"};
}

void tst_CSourceSettingController_Camera::similarity()
{
    QFETCH(int, similarity);
    QFETCH(QStringList, written);

    engine()->addSource("cam", Vela::SourceCamera);
    engine()->addSourceFilter("cam", "filter");
    engine()->setColorKeySimilarity("cam", "filter", similarity);
    clear();
    build();
    QCOMPARE(named("setColorKeySimilarity"), written);
    auto *spin = at<QSpinBox>(4, 1);
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 1000);
    QCOMPARE(spin->value(), similarity);

    clear();
    // setValue alone writes the new value at once, with no key press needed.
    spin->setValue(620);
    QCOMPARE(named("setColorKeySimilarity"), QStringList{"cam,filter,620"});
}

void tst_CSourceSettingController_Camera::keyColor_data()
{
    QTest::addColumn<QByteArray>("color");
    QTest::addColumn<int>("selected");

    QTest::newRow("blue") << QByteArray("blue") << 1;
    QTest::newRow("green") << QByteArray("green") << 0;
    // "Green" with a capital does not match the green item and selects blue. An empty colour falls
    // back to green.
    QTest::newRow("green with a capital") << QByteArray("Green") << 1;
    QTest::newRow("empty") << QByteArray() << 0;
}

void tst_CSourceSettingController_Camera::keyColor()
{
    QFETCH(QByteArray, color);
    QFETCH(int, selected);

    engine()->addSource("cam", Vela::SourceCamera);
    engine()->addSourceFilter("cam", "filter");
    engine()->setColorKeyColor("cam", "filter", color.constData());
    // The engine stores the colour exactly as given, including an empty value.
    QCOMPARE(QByteArray(engine()->getColorKeyColor("cam", "filter")), color);
    clear();
    build();
    auto *combo = at<QComboBox>(3, 1);
    QCOMPARE(combo->currentIndex(), selected);
    QCOMPARE(combo->itemData(0).toString(), QStringLiteral("green"));
    QCOMPARE(combo->itemData(1).toString(), QStringLiteral("blue"));
    // Showing the colour writes nothing; picking one writes its value.
    QVERIFY(named("setColorKeyColor").isEmpty());
    // Moving to the other item writes that item's data value, not its shown text.
    QTest::keyClick(combo, selected == 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(named("setColorKeyColor"), QStringList{selected == 0 ? "cam,filter,blue" : "cam,filter,green"});
}

void tst_CSourceSettingController_Camera::keyRowsFollowTheFilter()
{
    engine()->addSource("cam", Vela::SourceCamera);
    engine()->addSourceFilter("cam", "filter");
    engine()->setFilterEnabled("cam", "filter", true);
    build();
    auto *filter = at<QCheckBox>(2, 1);
    QVERIFY(filter->isChecked());
    // Each key row is a label and its control, at rows 3 and 4.
    const QList<QWidget *> keyRows = {at<QWidget>(3, 0), at<QWidget>(3, 1), at<QWidget>(4, 0), at<QWidget>(4, 1)};
    for (QWidget *widget : keyRows)
        QVERIFY(!widget->isHidden());

    clear();
    // Every click writes the filter state and, in the same step, hides or shows all four key
    // widgets.
    filter->click();
    QCOMPARE(named("setFilterEnabled"), QStringList{"cam,filter,false"});
    for (QWidget *widget : keyRows)
        QVERIFY(widget->isHidden());
    filter->click();
    QCOMPARE(named("setFilterEnabled"), QStringList({"cam,filter,false", "cam,filter,true"}));
    for (QWidget *widget : keyRows)
        QVERIFY(!widget->isHidden());
}

void tst_CSourceSettingController_Camera::resolutions_data()
{
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("written");

    // A listed size is selected only while the custom flag is true; otherwise "default" is shown
    // and nothing is written.
    QTest::newRow("chosen and listed") << QByteArray("1280x720") << true << "1280x720" << QStringList();
    QTest::newRow("listed, default in force") << QByteArray("1920x1080") << false << "default" << QStringList();
    // A size the combo does not list, or an empty one, shows "default" and clears the custom flag
    // with one write.
    QTest::newRow("wider than offered") << QByteArray("2560x1440") << true << "default" << QStringList{"false"};
    QTest::newRow("unknown") << QByteArray("") << true << "default" << QStringList{"false"};
}

void tst_CSourceSettingController_Camera::resolutions()
{
    QFETCH(QByteArray, current);
    QFETCH(bool, custom);
    QFETCH(QString, selected);
    QFETCH(QStringList, written);

    engine()->addSource("cam", Vela::SourceCamera);
    auto property = VideoSourceProperty::create("cam", true);
    property->setResolution(current.constData());
    property->setCustomResolution(custom);
    clear();
    build();
    auto *combo = at<QComboBox>(1, 1);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // "default" comes first, followed by Cam A's sizes up to 1920x1080; 2560x1440 is left out.
    QCOMPARE(items, QStringList({"default", "640x480", "1280x720", "1920x1080"}));
    QCOMPARE(combo->currentText(), selected);
    QCOMPARE(named("VideoSourceProperty::setCustomResolution"), written);
    // The build never writes the resolution itself, only the custom flag.
    QVERIFY(named("VideoSourceProperty::setResolution").isEmpty());
}

void tst_CSourceSettingController_Camera::pickResolution()
{
    build();
    auto *combo = at<QComboBox>(1, 1);
    clear();
    // End picks 1920x1080: the custom flag is set first, then the resolution is written. Home
    // picks "default" and only clears the flag.
    QTest::keyClick(combo, Qt::Key_End);
    QCOMPARE(only({"VideoSourceProperty::setCustomResolution", "VideoSourceProperty::setResolution"}),
             QStringList({"VideoSourceProperty::setCustomResolution(true)",
                          "VideoSourceProperty::setResolution(1920x1080)"}));
    clear();
    QTest::keyClick(combo, Qt::Key_Home);
    QCOMPARE(only({"VideoSourceProperty::setCustomResolution", "VideoSourceProperty::setResolution"}),
             QStringList{"VideoSourceProperty::setCustomResolution(false)"});
}

void tst_CSourceSettingController_Camera::heightRows_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("customAudio");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("noneHeight");

    // The fixed height in live mode is 390 with neither row group, 455 with one and 535 with both.
    // Document mode uses 360, 430 and 510.
    QTest::newRow("live, both") << false << true << true << 535 << 390;
    QTest::newRow("live, colour key") << false << true << false << 455 << 390;
    QTest::newRow("live, own audio") << false << false << true << 455 << 390;
    QTest::newRow("live, none") << false << false << false << 390 << 390;
    QTest::newRow("document, both") << true << true << true << 510 << 360;
    QTest::newRow("document, one") << true << false << true << 430 << 360;
    QTest::newRow("document, none") << true << false << false << 360 << 360;
}

void tst_CSourceSettingController_Camera::heightRows()
{
    QFETCH(bool, documentMode);
    QFETCH(bool, filter);
    QFETCH(bool, customAudio);
    QFETCH(int, height);
    QFETCH(int, noneHeight);

    setDocumentMode(documentMode);
    engine()->addSource("cam", Vela::SourceCamera);
    engine()->addSourceFilter("cam", "filter");
    engine()->setFilterEnabled("cam", "filter", filter);
    VideoSourceProperty::create("cam", true)->setCustomAudioDevice(customAudio);
    build();
    // The minimum and maximum heights are equal, so the owner gets a fixed height.
    QCOMPARE(m_owner->minimumHeight(), height);
    QCOMPARE(m_owner->maximumHeight(), height);
    // The audio device and output mode rows, 6 and 7, are visible only when the custom audio flag
    // is set.
    for (const QPoint &cell : {QPoint(6, 0), QPoint(6, 1), QPoint(7, 0), QPoint(7, 1)})
        QCOMPARE(at<QWidget>(cell.x(), cell.y())->isHidden(), !customAudio);

    // Unchecking by hand follows the same table.
    for (QCheckBox *box : {at<QCheckBox>(2, 1), at<QCheckBox>(5, 1)})
        if (box->isChecked())
            box->click();
    // With both boxes unchecked the height drops to the none value, and the property's custom
    // audio flag is cleared as well.
    QCOMPARE(m_owner->maximumHeight(), noneHeight);
    QVERIFY(!VideoSourceProperty::create("cam", true)->isCustomAudioDevice());
    QVERIFY(at<QWidget>(6, 1)->isHidden());
}

void tst_CSourceSettingController_Camera::audioDevice_data()
{
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("first listed") << QByteArray("mic-1") << "Mic 1" << QStringList();
    // Choosing mic-2 shows Mic 2 and writes mic-2 during the build, while mic-1 writes nothing. An
    // unlisted device falls back to Mic 1 and writes mic-1.
    QTest::newRow("second listed") << QByteArray("mic-2") << "Mic 2" << QStringList{"mic-2"};
    QTest::newRow("unlisted") << QByteArray("gone") << "Mic 1" << QStringList{"mic-1"};
}

void tst_CSourceSettingController_Camera::audioDevice()
{
    QFETCH(QByteArray, current);
    QFETCH(QString, shown);
    QFETCH(QStringList, written);

    engine()->addSource("cam", Vela::SourceCamera);
    VideoSourceProperty::create("cam", true)->setAudioDevice(current.constData());
    clear();
    build();
    auto *combo = at<QComboBox>(6, 1);
    QCOMPARE(combo->currentText(), shown);
    QCOMPARE(named("VideoSourceProperty::setAudioDevice"), written);

    clear();
    // The key moves to the other microphone, and the device id is written, not the shown name.
    QTest::keyClick(combo, combo->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(named("VideoSourceProperty::setAudioDevice"),
             QStringList{combo->currentIndex() == 0 ? "mic-1" : "mic-2"});
}

void tst_CSourceSettingController_Camera::audioOutputMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("written");

    // Mode 1 selects index 0 and mode 2 selects index 1; mode 0 also selects index 0 and is
    // written as 1. Every row writes once during the build.
    QTest::newRow("sound device") << 1 << 0 << "1";
    QTest::newRow("wave") << 2 << 1 << "2";
    QTest::newRow("neither") << 0 << 0 << "1";
}

void tst_CSourceSettingController_Camera::audioOutputMode()
{
    QFETCH(int, mode);
    QFETCH(int, selected);
    QFETCH(QString, written);

    engine()->addSource("cam", Vela::SourceCamera);
    auto property = VideoSourceProperty::create("cam", true);
    property->setAudioOutputMode(mode);
    clear();
    build();
    QCOMPARE(at<QComboBox>(7, 1)->currentIndex(), selected);
    QCOMPARE(named("VideoSourceProperty::setAudioOutputMode"), QStringList{written});
    // The property keeps the written mode, so its getter returns that number.
    QCOMPARE(property->getAudioOutputMode(), written.toInt());
}

void tst_CSourceSettingController_Camera::deviceChange()
{
    engine()->addSource("cam", Vela::SourceCamera);
    auto property = VideoSourceProperty::create("cam", true);
    property->setCustomResolution(true);
    property->setResolution("1280x720");
    property->setCustomAudioDevice(true);
    QSignalSpy update(m_controller.get(), &CSourceSettingController::signalUpdateProperties);
    clear();
    build();
    // The first build creates the property once, with the arguments "cam,true".
    QCOMPARE(named("VideoSourceProperty::create"), QStringList{"cam,true"});
    auto *devices = at<QComboBox>(0, 1);
    QCOMPARE(devices->currentText(), QStringLiteral("Cam A"));
    QCOMPARE(at<QComboBox>(1, 1)->currentText(), QStringLiteral("1280x720"));

    clear();
    // Picking Cam B emits one update and records exactly three calls: the new device, then
    // clearing custom resolution, then clearing custom audio.
    QTest::keyClick(devices, Qt::Key_Down);
    QCOMPARE(update.count(), 1);
    QCOMPARE(all(), QStringList({"VideoSourceProperty::setDevice(cam-b,true)",
                                 "VideoSourceProperty::setCustomResolution(false)",
                                 "VideoSourceProperty::setCustomAudioDevice(false)"}));

    // The host answers by building again: the same property object, the new lists.
    clear();
    // The rebuild stands in for the host reacting to the update signal.
    build();
    QVERIFY(named("VideoSourceProperty::create").isEmpty());
    QCOMPARE(m_widgets.size(), 15);
    QCOMPARE(at<QComboBox>(0, 1)->currentText(), QStringLiteral("Cam B"));
    auto *resolution = at<QComboBox>(1, 1);
    // The resolution combo now holds "default" plus Cam B's two sizes, and "default" is selected
    // because custom resolution was cleared.
    QCOMPARE(resolution->count(), 3);
    QCOMPARE(resolution->itemText(2), QStringLiteral("800x600"));
    QCOMPARE(resolution->currentIndex(), 0);
    QVERIFY(!at<QCheckBox>(5, 1)->isChecked());
    QVERIFY(at<QWidget>(6, 1)->isHidden());
}

void tst_CSourceSettingController_Camera::configureButton()
{
    build();
    auto *configure = at<QPushButton>(0, 3);
    QVERIFY(configure);
    clear();
    // The click passes the owner's window id to showDeviceConfig and disables the button. The
    // button must be enabled again within 5 s.
    configure->click();
    QCOMPARE(named("VideoSourceProperty::showDeviceConfig"),
             QStringList{QString::number(m_owner->winId())});
    QVERIFY(!configure->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(configure->isEnabled(), 5000);
}

QTEST_MAIN(tst_CSourceSettingController_Camera)
#include "tst_CSourceSettingController_Camera.moc"
