// Label: widget
#include "CSourceSettingWindow.h"

#include "CModalMessageBox.h"
#include "EngineCalls.h"
#include "TestDataDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;

using Finish = std::function<void(CSourceSettingWindow &window)>;
// Registers the callback type with Qt's meta-type system, which QTest::addColumn and QFETCH need
// before outcomes_data can put a std::function into a data column.
Q_DECLARE_METATYPE(Finish)

namespace {

// Looks the button up by object name among all of the window's descendants and clicks it
// synchronously, so the name must match the widget's objectName exactly.
void click(CSourceSettingWindow &window, const char *button)
{
    window.findChild<QPushButton *>(QLatin1String(button))->click();
}

// Delivers only the pending DeferredDelete events, for every receiver, so objects queued with
// deleteLater are destroyed now and QPointers to them read null; other posted events stay queued.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// QtTest runs init before every test function and every data row, so each row starts in live mode
// on a reset scene and switches on document mode itself where it needs it.
class tst_CSourceSettingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void barRows_data();
    void barRows();
    void outcomes_data();
    void outcomes();
    void noRows_data();
    void noRows();
    void endsWithWhatItShows_data();
    void endsWithWhatItShows();
    void title();
    void rowSizes();
    void cameraDeviceChangeRebuilds();
    void silentUseCreatesTheSource();

private:
    TestDataDir m_data;
    // Visible top-level parent for the CModalMessageBox overlays in outcomes and
    // endsWithWhatItShows; it is resized and shown once in initTestCase.
    QWidget m_mainWindow;
};

void tst_CSourceSettingWindow::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // The device lists are set once for the whole run; cameraDeviceChangeRebuilds relies on "Cam
    // B" being the entry after "Cam A".
    Ctl::setCameras(engine(), {{"Cam A", "cam-a", {"640x480", "1280x720"}}, {"Cam B", "cam-b", {"800x600"}}});
    Ctl::setAudioInputDevices(engine(), {{"Mic 1", "mic-1"}});
    Ctl::setMonitors(engine(), {"Monitor A 1920x1080"});
    m_mainWindow.resize(1000, 700);
    m_mainWindow.show();
}

void tst_CSourceSettingWindow::init()
{
    setDocumentMode(false);
    resetScene();
}

void tst_CSourceSettingWindow::barRows_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("bar");

    // Only a new source in live mode keeps the ok/cancel bar; an existing source or document mode
    // hides it.
    QTest::newRow("live, new source") << false << false << true;
    QTest::newRow("live, existing source") << false << true << false;
    QTest::newRow("document, new source") << true << false << false;
    QTest::newRow("document, existing source") << true << true << false;
}

void tst_CSourceSettingWindow::barRows()
{
    QFETCH(bool, documentMode);
    QFETCH(bool, existing);
    QFETCH(bool, bar);

    setDocumentMode(documentMode);
    // The source is added before the window opens, so the window finds it already in the engine.
    if (existing)
        engine()->addSource("screen", Vela::SourceMonitor);
    CSourceSettingWindow window;
    QVERIFY(window.showSourceProperties(4, QStringLiteral("screen")));
    // isHidden rather than isVisible, because the window is never shown and isVisible would be
    // false in every row.
    QCOMPARE(!window.findChild<QFrame *>(QStringLiteral("frame_bottom"))->isHidden(), bar);
}

void tst_CSourceSettingWindow::outcomes_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<Finish>("finish");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("kept");

    // Each Finish closes the window through one named button; the rows pair it with the expected
    // exec() result and with whether "pic" is still in the engine afterwards.
    const Finish ok = [](CSourceSettingWindow &w) { click(w, "pushButton_ok"); };
    const Finish cancel = [](CSourceSettingWindow &w) { click(w, "pushButton_cancel"); };
    const Finish closeButton = [](CSourceSettingWindow &w) { click(w, "closeBtn"); };
    QTest::newRow("new, ok") << false << false << ok << 1 << true;
    QTest::newRow("new, cancel") << false << false << cancel << 0 << false;
    QTest::newRow("new, close button") << false << false << closeButton << 0 << false;
    QTest::newRow("existing, close button") << false << true << closeButton << 0 << true;
    QTest::newRow("document, new, close button") << true << false << closeButton << 0 << true;
}

void tst_CSourceSettingWindow::outcomes()
{
    QFETCH(bool, documentMode);
    QFETCH(bool, existing);
    QFETCH(Finish, finish);
    QFETCH(int, result);
    QFETCH(bool, kept);

    setDocumentMode(documentMode);
    if (existing)
        engine()->addSource("pic", Vela::SourcePicture);
    auto *overlay = new CModalMessageBox(&m_mainWindow);
    // The window is a child of the overlay, so deleting the overlay destroys it; the QPointer lets
    // the end of the test see that.
    QPointer<CSourceSettingWindow> window = new CSourceSettingWindow(overlay);
    QVERIFY(overlay->setDialog(window));
    QVERIFY(window->showSourceProperties(1, QStringLiteral("pic")));
    // Queued with a zero timeout so the click runs inside overlay->exec()'s event loop; passing
    // the window as context object drops the call if the window is destroyed first.
    QTimer::singleShot(0, window, [&] { finish(*window); });
    QCOMPARE(overlay->exec(), result);
    QCOMPARE(engine()->hasSource("pic"), kept);

    // Destroying the window never removes a source.
    clear();
    // Because clear() comes just before teardown, the named() checks below see only calls made
    // while the overlay and window are destroyed: in every row one setSourceEditing "pic,false"
    // and no removeSource.
    overlay->deleteLater();
    flushDeletes();
    QVERIFY(window.isNull());
    QVERIFY(named("removeSource").isEmpty());
    QCOMPARE(named("setSourceEditing"), QStringList{"pic,false"});
}

void tst_CSourceSettingWindow::noRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");

    // The listed kinds build no rows for any name; the last row uses kind 1, which does build rows
    // for "pic" in outcomes, so there the empty name alone makes showSourceProperties fail.
    QTest::newRow("text") << 0 << "words";
    QTest::newRow("media") << 2 << "clips";
    QTest::newRow("sound") << 8 << "desktop";
    QTest::newRow("co-host") << 10 << "mevoz";
    QTest::newRow("none") << 11 << "nothing";
    QTest::newRow("empty name") << 1 << "";
}

void tst_CSourceSettingWindow::noRows()
{
    QFETCH(int, kind);
    QFETCH(QString, name);

    CSourceSettingWindow window;
    // Even when it returns false the title is set, so an empty name still yields Properties "".
    QVERIFY(!window.showSourceProperties(kind, name));
    QCOMPARE(window.findChild<QGridLayout *>(QStringLiteral("gridLayout"))->count(), 0);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("titleLabel"))->text(),
             QStringLiteral("Properties \"%1\"").arg(name));
}

void tst_CSourceSettingWindow::endsWithWhatItShows_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("ticked"); // the camera's colour key and own audio device switched on

    QTest::newRow("picture, new") << false << 1 << false << false;
    QTest::newRow("picture, existing") << false << 1 << true << false;
    QTest::newRow("screen, existing") << false << 4 << true << false;
    QTest::newRow("camera, new") << false << 6 << false << false;
    QTest::newRow("camera, existing") << false << 6 << true << false;
    QTest::newRow("camera, existing, both boxes") << false << 6 << true << true;
    QTest::newRow("document, camera, new") << true << 6 << false << false;
    QTest::newRow("document, camera, both boxes") << true << 6 << false << true;
    QTest::newRow("document, picture, existing") << true << 1 << true << false;
}

// The window ends with the ok/cancel bar where it shows, and otherwise with
// its last row and the grid's margin: no empty band below.
void tst_CSourceSettingWindow::endsWithWhatItShows()
{
    QFETCH(bool, documentMode);
    QFETCH(int, kind);
    QFETCH(bool, existing);
    QFETCH(bool, ticked);

    setDocumentMode(documentMode);
    if (existing)
        engine()->addSource("source", Vela::VelaSourceType(kind));
    auto *overlay = new CModalMessageBox(&m_mainWindow);
    // The guard deletes the overlay, and with it the window, and flushes deferred deletes even
    // when a QVERIFY returns early, so a failed row leaves no shown overlay over the next one.
    const auto release = qScopeGuard([overlay] {
        delete overlay;
        flushDeletes();
    });
    auto *window = new CSourceSettingWindow(overlay);
    QVERIFY(overlay->setDialog(window));
    QVERIFY(window->showSourceProperties(kind, QStringLiteral("source")));
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay));
    // Polled because the window becomes visible through the overlay's events after exposure, not
    // at once.
    QTRY_VERIFY(window->isVisible());
    auto *grid = window->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    if (ticked) {
        // Only visible check boxes are clicked; rows hidden for this kind stay untouched.
        for (int i = 0; i < grid->count(); ++i) {
            if (auto *box = qobject_cast<QCheckBox *>(grid->itemAt(i)->widget()); box && box->isVisible())
                box->click();
        }
    }
    // Shown and hidden rows are laid out once the events are through.
    QCoreApplication::sendPostedEvents();

    auto *bar = window->findChild<QFrame *>(QStringLiteral("frame_bottom"));
    int lastRowBottom = 0;
    // geometry().bottom() is inclusive, hence the +1: a row at y 300 with height 24 has bottom()
    // 323 and contributes 324, the first pixel below it. The maximum over all visible grid widgets
    // is where the lowest row ends.
    for (int i = 0; i < grid->count(); ++i) {
        if (QWidget *widget = grid->itemAt(i)->widget(); widget && widget->isVisible())
            lastRowBottom = qMax(lastRowBottom, widget->geometry().bottom() + 1);
    }
    // At least one visible row is required, else the height comparisons below would test nothing.
    QVERIFY(lastRowBottom > 0);
    if (bar->isVisible()) {
        // With the bar shown, it must end flush with the window, and the last row plus the grid's
        // bottom margin must fit above its top.
        QCOMPARE(bar->geometry().bottom() + 1, window->height());
        QVERIFY(lastRowBottom + grid->contentsMargins().bottom() <= bar->geometry().top());
    } else {
        // Without the bar the gap below the last row must equal the margin exactly: a window 330
        // high whose last row ends at 320 needs a bottom margin of 10.
        QCOMPARE(window->height() - lastRowBottom, grid->contentsMargins().bottom());
    }
}

// The return value is ignored; only the title, its plain-text format (so "<b>" is shown literally,
// not rendered), the object name and the frameless flag are checked.
void tst_CSourceSettingWindow::title()
{
    CSourceSettingWindow window;
    window.showSourceProperties(1, QStringLiteral("Camera 1 <b>x</b>"));
    auto *label = window.findChild<QLabel *>(QStringLiteral("titleLabel"));
    QCOMPARE(label->text(), QStringLiteral("Properties \"Camera 1 <b>x</b>\""));
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(window.objectName(), QStringLiteral("setting"));
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
}

// A new camera builds 15 grid items. Combo boxes and spin boxes must be fixed at 170x24, labels
// and buttons at 60x24, and labels right-aligned and vertically centred; other widgets, such as
// check boxes, have no size rule here.
void tst_CSourceSettingWindow::rowSizes()
{
    CSourceSettingWindow window;
    QVERIFY(window.showSourceProperties(6, QStringLiteral("cam")));
    auto *grid = window.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QCOMPARE(grid->count(), 15);
    for (int i = 0; i < grid->count(); ++i) {
        QWidget *widget = grid->itemAt(i)->widget();
        // A default QSize is invalid, which marks a widget with no fixed-size rule and skips both
        // comparisons below.
        QSize expected;
        if (qobject_cast<QComboBox *>(widget) || qobject_cast<QSpinBox *>(widget))
            expected = QSize(170, 24);
        else if (qobject_cast<QLabel *>(widget) || qobject_cast<QPushButton *>(widget))
            expected = QSize(60, 24);
        if (expected.isValid()) {
            QCOMPARE(widget->minimumSize(), expected);
            QCOMPARE(widget->maximumSize(), expected);
        }
        if (auto *label = qobject_cast<QLabel *>(widget))
            QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    }
    // The preview is the first item of "verticalLayout_pre" and must have a fixed height of 172.
    auto *preview = window.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_pre"))->itemAt(0)->widget();
    QCOMPARE(preview->maximumHeight(), 172);
    QCOMPARE(preview->minimumHeight(), 172);
    // A new camera with neither box checked, outside the document layouts.
    QCOMPARE(window.maximumHeight(), 390);
}

void tst_CSourceSettingWindow::cameraDeviceChangeRebuilds()
{
    CSourceSettingWindow window;
    QVERIFY(window.showSourceProperties(6, QStringLiteral("cam")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Polled because the preview is added only after the window is shown; exactly one
    // addSourcePreview must be recorded.
    QTRY_COMPARE(named("addSourcePreview").size(), 1);

    auto *grid = window.findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    // Cell (0, 1) holds the camera device combo box.
    auto *devices = qobject_cast<QComboBox *>(grid->itemAtPosition(0, 1)->widget());
    QVERIFY(devices);
    // Clearing the log here leaves only the calls caused by the device change for the checks
    // below.
    clear();
    // One step down moves the selection from "Cam A" to "Cam B", the order set in initTestCase.
    QTest::keyClick(devices, Qt::Key_Down);
    // Old row widgets may be queued with deleteLater; flushing removes them before the grid is
    // counted.
    flushDeletes();

    // One widget per cell again, for the new device.
    QCOMPARE(grid->count(), 15);
    // 15 distinct (row, column) pairs for 15 items means no two widgets share a cell, so no widget
    // built for the old device is left overlapping a new one.
    QSet<QPair<int, int>> cells;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.insert(qMakePair(row, column));
    }
    QCOMPARE(cells.size(), 15);
    QCOMPARE(qobject_cast<QComboBox *>(grid->itemAtPosition(0, 1)->widget())->currentText(), QStringLiteral("Cam B"));
    QCOMPARE(qobject_cast<QComboBox *>(grid->itemAtPosition(1, 1)->widget())->count(), 2);
    QCOMPARE(window.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_pre"))->count(), 1);

    // The old preview stops, keeping the editing mark, and a new one starts.
    QTRY_COMPARE(named("addSourcePreview").size(), 1);
    // The first three of these calls must be, in order, the old preview's removal, the editing
    // mark set again and the new preview, with the same argument that addSourcePreview recorded.
    QCOMPARE(only({"removeSourcePreview", "setSourceEditing", "addSourcePreview"}).mid(0, 3),
             QStringList({"removeSourcePreview(cam)", "setSourceEditing(cam,true)",
                          "addSourcePreview(" + named("addSourcePreview").first() + ")"}));
}

void tst_CSourceSettingWindow::silentUseCreatesTheSource()
{
    // Built and deleted at once: the camera exists with its filter, and stays.
    auto window = std::make_unique<CSourceSettingWindow>();
    // The window is never shown and is destroyed straight after showSourceProperties; that alone
    // must leave "quiet camera" and its "filter" in the engine, with no removal and a final
    // setSourceEditing "quiet camera,false".
    window->showSourceProperties(6, QStringLiteral("quiet camera"));
    window.reset();
    QVERIFY(engine()->hasSource("quiet camera"));
    QVERIFY(engine()->hasSourceFilter("quiet camera", "filter"));
    QVERIFY(named("removeSource").isEmpty());
    QCOMPARE(named("setSourceEditing").last(), QStringLiteral("quiet camera,false"));
}

QTEST_MAIN(tst_CSourceSettingWindow)
#include "tst_CSourceSettingWindow.moc"
