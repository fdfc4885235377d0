// Label: widget
#include "CSourceSettingController.h"

#include "EngineCalls.h"
#include "KivFileDialog.h"
#include "TestDataDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;

namespace {

// "row,column:Class" for each entry, in list order.
QStringList cellsOf(const CSourceSettingController::PropertyWidgets &widgets)
{
    // The entry's QPoint x is printed as the row and y as the column, so each expected list reads
    // "row,column:Class" in the order the controller returned the widgets, not sorted by cell.
    QStringList cells;
    for (const auto &entry : widgets)
        cells << QStringLiteral("%1,%2:%3")
                     .arg(entry.first.x())
                     .arg(entry.first.y())
                     .arg(QLatin1String(entry.second->metaObject()->className()));
    return cells;
}

// Linear search that returns the first entry whose point equals (row, column). It returns nullptr
// when no widget sits in that cell, so callers check the qobject_cast result with QVERIFY before
// using it.
QWidget *widgetAt(const CSourceSettingController::PropertyWidgets &widgets, int row, int column)
{
    for (const auto &entry : widgets)
        if (entry.first == QPoint(row, column))
            return entry.second;
    return nullptr;
}

// The engine writes of a build: every setter except the editing mark.
QStringList writes()
{
    QStringList found;
    for (const QString &call : all()) {
        // The call name is everything before the first '('. For example,
        // "VideoSourceProperty::setAudioDevice(mic-1)" gives
        // "VideoSourceProperty::setAudioDevice", which passes through the "::set" test even though
        // it does not start with "set".
        const QString name = call.section(QLatin1Char('('), 0, 0);
        // setSourceEditing is left out here because kinds checks that mark on its own with
        // named(), and its expected value depends on the kind.
        if ((name.startsWith(QLatin1String("set")) || name.contains(QLatin1String("::set")))
            && name != QLatin1String("setSourceEditing"))
            found << call;
    }
    return found;
}

} // namespace

// Every test runs between init and cleanup, so each one starts with an empty scene record, live
// layout mode and a new controller built with m_owner as its parent widget.
class tst_CSourceSettingController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void kinds_data();
    void kinds();
    void unknownSourceIsCreated_data();
    void unknownSourceIsCreated();
    void existingSourceIsNeverRemoved();
    void emptyNameBuildsNothing();
    void monitorCombo_data();
    void monitorCombo();
    void windowComboWritesItemText();
    void checkProperties_data();
    void checkProperties();
    void streamUrl_data();
    void streamUrl();
    void pictureFile_data();
    void pictureFile();
    void comboHandlerRecord();
    void previewStartsOnceShown();
    void previewGoesWithItsOwner();
    void destructionClearsEditingMark_data();
    void destructionClearsEditingMark();
    void noEngineCallsAfterRelease();

private:
    TestDataDir m_data;
    // m_owner outlives every controller. Widgets the controller builds are parented to it, and
    // cleanup deletes its direct children so the next test starts with no leftovers.
    QWidget m_owner;
    std::unique_ptr<CSourceSettingController> m_controller;
};

void tst_CSourceSettingController::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // The device lists are set once for the whole run. Several expectations depend on them: the
    // two-monitor combo with its first-item fallback, "Speakers" for media sources, "Editor" for
    // windows and "mic-1" for the camera row.
    Ctl::setMonitors(engine(), {"Monitor A 1920x1080", "Monitor B 1280x720"});
    Ctl::setWindows(engine(), {{"Editor", "win:1"}, {"Browser", "win:2"}});
    Ctl::setAudioOutputDevices(engine(), {{"Speakers", "spk-1"}});
    Ctl::setCameras(engine(), {{"Cam A", "cam-a", {"1280x720"}}});
    Ctl::setAudioInputDevices(engine(), {{"Mic 1", "mic-1"}});
}

void tst_CSourceSettingController::init()
{
    setDocumentMode(false);
    resetScene();
    // The owner goes in as the second argument; kinds later checks that every returned widget has
    // it as parent.
    m_controller = std::make_unique<CSourceSettingController>(nullptr, &m_owner);
}

void tst_CSourceSettingController::cleanup()
{
    // The controller is destroyed first, then any direct children still left on the owner,
    // including widgets the test did not delete itself.
    m_controller.reset();
    qDeleteAll(m_owner.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

void tst_CSourceSettingController::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QStringList>("writes");

    const QStringList none;
    // The kind integers are the Vela::VelaSourceType values the other tests pass for the same
    // engine types: 1 picture, 3 net stream, 4 monitor, 5 window, 6 camera.
    QTest::newRow("text") << 0 << none << false << none;
    QTest::newRow("picture") << 1 << QStringList{"0,0:QLabel", "0,1:QLineEdit", "0,2:QPushButton"} << true << none;
    // Every media source of the scene is bound to the current output device.
    QTest::newRow("media") << 2 << none << true
                           << QStringList{"setMediaAudioDevice(other,Speakers)", "setMediaAudioDevice(src,Speakers)",
                                          "setMediaSaveFlag(src,false)", "setSourceVisible(src,true)"};
    // The two labels come before the line edit in the returned order, even though the line edit
    // shares row 0 with the first label.
    QTest::newRow("stream") << 3 << QStringList{"0,0:QLabel", "1,0:QLabel", "0,1:QLineEdit"} << true << none;
    // "src" has no monitor yet when the editor is built, so the first listed monitor is written at
    // once, as in the unlisted row of monitorCombo.
    QTest::newRow("monitor") << 4 << QStringList{"0,0:QLabel", "0,1:QComboBox", "1,1:QCheckBox", "2,1:QCheckBox"}
                             << true << QStringList{"setCaptureMonitor(src,Monitor A 1920x1080)"};
    QTest::newRow("window") << 5 << QStringList{"0,0:QLabel", "0,1:QComboBox", "1,1:QCheckBox", "2,1:QCheckBox"}
                            << true << QStringList{"setCaptureWindow(src,Editor)"};
    // The camera builds fifteen widgets, and the checkbox at 5,1 is returned last. Building it
    // also switches the source state on and then off, in that order.
    QTest::newRow("camera") << 6
                            << QStringList{"0,0:QLabel",   "0,1:QComboBox", "0,3:QPushButton", "1,0:QLabel",
                                           "1,1:QComboBox", "2,1:QCheckBox", "3,0:QLabel",     "3,1:QComboBox",
                                           "4,0:QLabel",   "4,1:QSpinBox",  "6,0:QLabel",      "6,1:QComboBox",
                                           "7,0:QLabel",   "7,1:QComboBox", "5,1:QCheckBox"}
                            << true
                            << QStringList{"VideoSourceProperty::setCustomResolution(false)",
                                           "setFilterEnabled(src,filter,false)",
                                           "VideoSourceProperty::setAudioDevice(mic-1)",
                                           "VideoSourceProperty::setAudioOutputMode(1)", "setSourceState(src,true)",
                                           "setSourceState(src,false)"};
    // Kinds 0, 7, 8, 10 and 11 all build no widgets, show no preview and write nothing. Only kind
    // 11 also skips the editing mark.
    QTest::newRow("unused 7") << 7 << none << false << none;
    QTest::newRow("sound") << 8 << none << false << none;
    QTest::newRow("area") << 9 << QStringList{"0,0:QLabel", "0,1:QCheckBox", "1,1:QCheckBox"} << true << none;
    QTest::newRow("co-host") << 10 << none << false << none;
    QTest::newRow("none") << 11 << none << false << none;
}

void tst_CSourceSettingController::kinds()
{
    QFETCH(int, kind);
    QFETCH(QStringList, cells);
    QFETCH(bool, preview);
    QFETCH(QStringList, writes);

    // "other" is added before clear() so its creation is not recorded, yet the media row still
    // expects a setMediaAudioDevice write for it.
    engine()->addSource("other", Vela::SourceMedia);
    clear();
    // "src" is not in the scene, so the controller creates it. That addSource call does not appear
    // in writes() because its name does not start with "set".
    const auto widgets = m_controller->createPropertyWidgets(kind, QStringLiteral("src"));

    QCOMPARE(cellsOf(widgets), cells);
    QCOMPARE(m_controller->previewWidget() != nullptr, preview);
    // The leading :: reaches the helper in the anonymous namespace, because the fetched
    // QStringList named writes hides it inside this function.
    QCOMPARE(::writes(), writes);
    // The engine makes no source of no kind: nothing is marked then.
    QCOMPARE(named("setSourceEditing"), kind == 11 ? QStringList() : QStringList{"src,true"});
    // Every returned widget is parented to the owner given at construction, whatever the kind.
    for (const auto &entry : widgets)
        QCOMPARE(entry.second->parentWidget(), &m_owner);
    delete m_controller->previewWidget();
}

void tst_CSourceSettingController::unknownSourceIsCreated_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<QString>("created");

    // Live layout creates the source with addSource and document layout with addTemplateSource;
    // the trailing 1 is the picture kind that was passed in.
    QTest::newRow("live layout") << false << "addSource(fresh,1)";
    QTest::newRow("document layout") << true << "addTemplateSource(fresh,1)";
}

void tst_CSourceSettingController::unknownSourceIsCreated()
{
    QFETCH(bool, documentMode);
    QFETCH(QString, created);

    setDocumentMode(documentMode);
    m_controller->createPropertyWidgets(1, QStringLiteral("fresh"));
    // The flag is true because this controller added "fresh" itself.
    QVERIFY(m_controller->isSourceCreated());
    QCOMPARE(only({"addSource", "addTemplateSource"}), QStringList{created});
    QVERIFY(engine()->hasSource("fresh"));

    // Every close removes it again; the flag stays.
    m_controller->closeSource();
    m_controller->closeSource();
    // Both closes record a removeSource, even though the first one already took the source away.
    QCOMPARE(named("removeSource"), QStringList({"fresh", "fresh"}));
    QVERIFY(m_controller->isSourceCreated());
    delete m_controller->previewWidget();
}

void tst_CSourceSettingController::existingSourceIsNeverRemoved()
{
    // The source exists before the build, so the controller adds nothing and reports
    // isSourceCreated false.
    engine()->addSource("kept", Vela::SourcePicture);
    clear();
    m_controller->createPropertyWidgets(1, QStringLiteral("kept"));
    QVERIFY(!m_controller->isSourceCreated());
    QVERIFY(only({"addSource", "addTemplateSource"}).isEmpty());
    m_controller->closeSource();
    // Destroying the controller also runs its teardown, and neither that nor closeSource removes a
    // source the controller did not add.
    m_controller.reset();
    QVERIFY(named("removeSource").isEmpty());
    QVERIFY(engine()->hasSource("kept"));
}

void tst_CSourceSettingController::emptyNameBuildsNothing()
{
    // An empty name gives no widgets and no preview, even for camera kind 6, which otherwise makes
    // the most engine calls.
    QVERIFY(m_controller->createPropertyWidgets(6, QString()).isEmpty());
    QVERIFY(!m_controller->previewWidget());
    m_controller.reset();
    // The record is still empty after destruction, so the empty build made no engine call at all,
    // not even the editing mark.
    QVERIFY(all().isEmpty());
}

void tst_CSourceSettingController::monitorCombo_data()
{
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("written");

    // Even an exact match is written back once while building, as the expected write shows.
    QTest::newRow("listed") << QByteArray("Monitor B 1280x720") << 1 << QStringList{"screen,Monitor B 1280x720"};
    // An unlisted monitor is switched to the first one at once.
    QTest::newRow("unlisted") << QByteArray("Old monitor") << 0 << QStringList{"screen,Monitor A 1920x1080"};
    // The match is case-sensitive: a lowercase spelling counts as unlisted and falls back to index
    // 0, writing the first monitor.
    QTest::newRow("other case") << QByteArray("monitor b 1280x720") << 0
                                << QStringList{"screen,Monitor A 1920x1080"};
}

void tst_CSourceSettingController::monitorCombo()
{
    QFETCH(QByteArray, current);
    QFETCH(int, selected);
    QFETCH(QStringList, written);

    engine()->addSource("screen", Vela::SourceMonitor);
    engine()->setCaptureMonitor("screen", current.constData());
    clear();
    const auto widgets = m_controller->createPropertyWidgets(4, QStringLiteral("screen"));
    auto *combo = qobject_cast<QComboBox *>(widgetAt(widgets, 0, 1));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentIndex(), selected);
    QCOMPARE(named("setCaptureMonitor"), written);
    // section(',', 1) drops the "screen," prefix. For the unlisted row the engine then holds
    // "Monitor A 1920x1080".
    QCOMPARE(QByteArray(engine()->getCaptureMonitor("screen")), written.first().section(',', 1).toUtf8());
    delete m_controller->previewWidget();
}

void tst_CSourceSettingController::windowComboWritesItemText()
{
    engine()->addSource("window", Vela::SourceWindow);
    engine()->setCaptureWindow("window", "win:2");
    clear();
    const auto widgets = m_controller->createPropertyWidgets(5, QStringLiteral("window"));
    auto *combo = qobject_cast<QComboBox *>(widgetAt(widgets, 0, 1));
    QVERIFY(combo);
    // Selected by the item's value, written with its text.
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(combo->itemData(1).toString(), QStringLiteral("win:2"));
    QCOMPARE(named("setCaptureWindow"), QStringList{"window,Browser"});

    clear();
    // Key_Up moves to index 0 and writes the item text "Editor". The engine then reports "win:1",
    // the value listed for that text.
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(named("setCaptureWindow"), QStringList{"window,Editor"});
    QCOMPARE(QByteArray(engine()->getCaptureWindow("window")), QByteArray("win:1"));
    delete m_controller->previewWidget();
}

void tst_CSourceSettingController::checkProperties_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("setter");

    // The cell is the checkbox position for that kind. The area's cursor box shows the text
    // "capture", which is also the source name used in checkProperties.
    QTest::newRow("monitor cursor") << 4 << QPoint(1, 1) << "CaptureCursor" << "setCaptureCursor";
    QTest::newRow("monitor compatibility") << 4 << QPoint(2, 1) << "Compatibility" << "setCaptureCompatibility";
    QTest::newRow("window cursor") << 5 << QPoint(1, 1) << "CaptureCursor" << "setCaptureCursor";
    QTest::newRow("area cursor") << 9 << QPoint(0, 1) << "capture" << "setCaptureCursor";
    QTest::newRow("area compatibility") << 9 << QPoint(1, 1) << "Compatibility" << "setCaptureCompatibility";
}

void tst_CSourceSettingController::checkProperties()
{
    QFETCH(int, kind);
    QFETCH(QPoint, cell);
    QFETCH(QString, text);
    QFETCH(QString, setter);

    engine()->addSource("capture", static_cast<Vela::VelaSourceType>(kind));
    // Both flags start true so every box is checked after the build. Each click then writes the
    // toggled value once: false first, then true.
    engine()->setCaptureCursor("capture", true);
    engine()->setCaptureCompatibility("capture", true);
    const auto widgets = m_controller->createPropertyWidgets(kind, QStringLiteral("capture"));
    auto *box = qobject_cast<QCheckBox *>(widgetAt(widgets, cell.x(), cell.y()));
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    QVERIFY(box->isChecked());

    clear();
    box->click();
    QCOMPARE(named(setter.toUtf8().constData()), QStringList{"capture,false"});
    box->click();
    QCOMPARE(named(setter.toUtf8().constData()), QStringList({"capture,false", "capture,true"}));
    delete m_controller->previewWidget();
}

void tst_CSourceSettingController::streamUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("written");

    // These rows accept a URL only when it starts with a lowercase http, https, rtmp, rtsp or rtp
    // scheme followed by "://".
    QTest::newRow("http") << "http://example.com/live/a.flv" << true;
    QTest::newRow("rtmp") << "rtmp://example.com/live/a" << true;
    QTest::newRow("rtsp") << "rtsp://10.0.0.2:554/stream" << true;
    QTest::newRow("https") << "https://example.com/a.m3u8" << true;
    QTest::newRow("rtp") << "rtp://239.0.0.1:5004" << true;
    // An uppercase scheme is rejected, as are an unknown scheme, a missing scheme, and a valid
    // scheme that appears only later in the text.
    QTest::newRow("capitals") << "HTTP://example.com/live" << false;
    QTest::newRow("other scheme") << "ftp://example.com/a.flv" << false;
    QTest::newRow("no slashes") << "example.com/live" << false;
    QTest::newRow("scheme only later") << "live at http://example.com" << false;
}

void tst_CSourceSettingController::streamUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, written);

    engine()->addSource("stream", Vela::SourceNetStream);
    engine()->setStreamUrl("stream", "rtmp://old/live");
    const auto widgets = m_controller->createPropertyWidgets(3, QStringLiteral("stream"));
    auto *field = qobject_cast<QLineEdit *>(widgetAt(widgets, 0, 1));
    QVERIFY(field);
    QCOMPARE(field->text(), QStringLiteral("rtmp://old/live"));

    clear();
    // setText alone writes nothing; the Return key is what submits the URL.
    field->setText(url);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(named("setStreamUrl"), written ? QStringList{"stream," + url} : QStringList());
    // A rejected URL stays in the field even though the engine keeps its old value.
    QCOMPARE(field->text(), url);
    delete m_controller->previewWidget();
}

void tst_CSourceSettingController::pictureFile_data()
{
    QTest::addColumn<QString>("answer");

    // The chosen path has a non-Latin file name, so the check at the end confirms it reaches the
    // engine and comes back through UTF-8 unchanged.
    QTest::newRow("chosen") << "/pictures/台标.png";
    QTest::newRow("cancelled") << "";
}

void tst_CSourceSettingController::pictureFile()
{
    QFETCH(QString, answer);

    engine()->addSource("picture", Vela::SourcePicture);
    engine()->setImageFile("picture", "/pictures/old.png");
    QStringList asked;
    // The answer function stands in for the dialog. It records the kind, caption, directory and
    // first filter, and returns an empty list to act as a cancel.
    KivFileDialog::setAnswerFunction([&](KivFileDialog::Kind kind, const QString &caption, const QString &dir,
                                         const QString &filter) {
        asked << QString::number(kind) << caption << dir << filter.section(QStringLiteral(";;"), 0, 0);
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    });
    const auto widgets = m_controller->createPropertyWidgets(1, QStringLiteral("picture"));
    auto *field = qobject_cast<QLineEdit *>(widgetAt(widgets, 0, 1));
    auto *button = qobject_cast<QPushButton *>(widgetAt(widgets, 0, 2));
    QVERIFY(field && button);
    QVERIFY(field->isReadOnly());
    QCOMPARE(field->text(), QStringLiteral("/pictures/old.png"));

    clear();
    button->click();
    // The answer function is cleared right after the click so no later test gets these answers.
    KivFileDialog::setAnswerFunction({});
    QCOMPARE(asked, QStringList({QString::number(KivFileDialog::OpenFile), "Open File", "",
                                 "All formats (*.bmp *.tga *.png *.jpeg *.jpg *.gif)"}));
    // A cancelled dialog keeps the old path in the field and writes nothing to the engine.
    const QString expected = answer.isEmpty() ? QStringLiteral("/pictures/old.png") : answer;
    QCOMPARE(field->text(), expected);
    QCOMPARE(named("setImageFile"), answer.isEmpty() ? QStringList() : QStringList{"picture," + answer});
    QCOMPARE(QString::fromUtf8(engine()->getImageFile("picture", 0)), expected);
    delete m_controller->previewWidget();
}

void tst_CSourceSettingController::comboHandlerRecord()
{
    // A combo that carries its engine setter in the current item's data.
    m_controller->createPropertyWidgets(4, QStringLiteral("screen"));
    // Only the controller's source name "screen" matters for this test, so the preview is dropped
    // at once.
    delete m_controller->previewWidget();
    QComboBox combo;
    // The slot reads this record from the activated item's data and calls its setter with the
    // engine, the controller's source name and the item text. That gives "screen,Monitor B
    // 1280x720".
    auto handler = QSharedPointer<CSourceSettingController::Handler2>::create();
    handler->setter = [](IBroadcastEngine &e, const char *name, const char *text) { e.setCaptureMonitor(name, text); };
    combo.addItem(QStringLiteral("Monitor B 1280x720"), QVariant::fromValue(handler));
    connect(&combo, QOverload<int>::of(&QComboBox::activated), m_controller.get(),
            &CSourceSettingController::slotComboBoxActive);
    // QVariant::fromValue above works only with a metatype, and this checks that it is registered
    // under this exact name.
    QVERIFY(QMetaType::type("QSharedPointer<CSourceSettingController::Handler2>") != QMetaType::UnknownType);

    clear();
    // Emitting activated directly goes through the connected slot without any keyboard or mouse
    // input.
    emit combo.activated(0);
    QCOMPARE(named("setCaptureMonitor"), QStringList{"screen,Monitor B 1280x720"});
}

void tst_CSourceSettingController::previewStartsOnceShown()
{
    m_controller->createPropertyWidgets(9, QStringLiteral("area"));
    // The test takes ownership of the preview, so it is deleted when the test ends.
    std::unique_ptr<QWidget> preview(m_controller->previewWidget());
    QVERIFY(preview);
    // The owner keeps it until a host takes it.
    QCOMPARE(preview->parentWidget(), &m_owner);

    // Not shown: the start keeps waiting.
    QTest::qWait(450);
    // After 450 ms with the preview never shown, no addSourcePreview has been recorded.
    QVERIFY(named("addSourcePreview").isEmpty());

    // Taken over, here as a window of its own.
    preview->setParent(nullptr);

    // A fixed size gives known width and height values for the expected call.
    preview->resize(321, 172);
    preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
    // The start happens later through the event loop, so the count is polled rather than read
    // once.
    QTRY_COMPARE(named("addSourcePreview").size(), 1);
    // The engine gets device pixels. For example, with QT_SCALE_FACTOR 1.5 the size 321x172 is
    // sent as 482 by 258 after qRound.
    const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QCOMPARE(named("addSourcePreview").first(),
             QStringLiteral("area,%1,%2,%3")
                 .arg(preview->winId())
                 .arg(qRound(preview->width() * scale))
                 .arg(qRound(preview->height() * scale)));
    QTest::qWait(450);
    // Another 450 ms wait still shows one call, so the start happens only once.
    QCOMPARE(named("addSourcePreview").size(), 1);
}

void tst_CSourceSettingController::previewGoesWithItsOwner()
{
    // A preview no host laid out is not left behind.
    auto owner = std::make_unique<QWidget>();
    // The QPointer becomes null as soon as the widget is deleted by anyone, which lets the test
    // see whether the owner took the preview with it.
    QPointer<QWidget> preview;
    {
        CSourceSettingController controller(nullptr, owner.get());
        controller.createPropertyWidgets(1, QStringLiteral("picture"));
        preview = controller.previewWidget();
        QVERIFY(preview);
    }
    // The controller is already gone at the end of the block; now only the owner's destruction can
    // delete the preview.
    owner.reset();
    const bool gone = preview.isNull();
    // Deleting a null pointer does nothing. If the preview survived, it is deleted here before the
    // assertion fails.
    delete preview.data();
    QVERIFY(gone);
}

void tst_CSourceSettingController::destructionClearsEditingMark_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("calls");

    // A stream source has a preview, so destruction first removes the preview and then clears the
    // mark. Kind 0 only clears the mark.
    QTest::newRow("with a preview") << 3
                                    << QStringList{"removeSourcePreview(src)", "setSourceEditing(src,false)"};
    QTest::newRow("without a preview") << 0 << QStringList{"setSourceEditing(src,false)"};
}

void tst_CSourceSettingController::destructionClearsEditingMark()
{
    QFETCH(int, kind);
    QFETCH(QStringList, calls);

    engine()->addSource("src", static_cast<Vela::VelaSourceType>(kind));
    m_controller->createPropertyWidgets(kind, QStringLiteral("src"));
    // Holding the preview keeps it alive past the controller, whose destruction still records
    // removeSourcePreview.
    std::unique_ptr<QWidget> preview(m_controller->previewWidget());
    clear();
    m_controller.reset();
    QCOMPARE(all(), calls);
    // The source existed before the build, so destruction leaves it in the scene.
    QVERIFY(engine()->hasSource("src"));
}

void tst_CSourceSettingController::noEngineCallsAfterRelease()
{
    // Built but never shown: its preview start is still pending.
    m_controller->createPropertyWidgets(0, QStringLiteral("gone"));
    // The second controller builds an area editor whose preview is shown, so its start is still
    // queued when the engine goes away.
    auto pending = std::make_unique<CSourceSettingController>(nullptr, &m_owner);
    pending->createPropertyWidgets(9, QStringLiteral("gone 2"));
    std::unique_ptr<QWidget> preview(pending->previewWidget());
    preview->show();
    // After release, engine() returns null, and every following call runs with no engine present.
    CBroadcastEngine::releaseEngine();
    QVERIFY(!CBroadcastEngine::engine());

    // The wait lets any queued start fire. This test has no checks after this point: it passes
    // when these calls and both destructions finish with no engine.
    QTest::qWait(450);
    pending->slotSetSourcePreview();
    pending->closeSource();
    pending->removeSourcePreview();
    pending.reset();
    m_controller.reset();
}

QTEST_MAIN(tst_CSourceSettingController)
#include "tst_CSourceSettingController.moc"
