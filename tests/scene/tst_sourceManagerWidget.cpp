// Label: widget
#include "sourceManagerWidget.h"

#include "BusRecorder.h"
#include "CAreaCaptureFrame.h"
#include "CMediaSettingWindow.h"
#include "CModalMessageBox.h"
#include "CSourceSettingWindow.h"
#include "EngineCalls.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "ModalAnswers.h"
#include "SourceListWidget.h"
#include "TestDataDir.h"
#include "VisibilityCheckBox.h"
#include "VisibilityItemWidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;
using namespace ModalAnswers;

using Setup = std::function<void()>;
using Trigger = std::function<void(sourceManagerWidget &panel, VisibilityItemWidget *row)>;
// Setup and Trigger are registered as metatypes so they can be used as QTest data-table columns
// and read back with QFETCH in the data-driven tests below.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Trigger)

namespace {

// Finds the panel's list by its object name "sources". Every helper below dereferences the result
// without checking it, so a renamed list crashes the test instead of failing it.
SourceListWidget *listOf(sourceManagerWidget &panel)
{
    return panel.findChild<SourceListWidget *>(QStringLiteral("sources"));
}

// The rows top to bottom as "name/kind".
QStringList rows(sourceManagerWidget &panel)
{
    QStringList out;
    SourceListWidget *list = listOf(panel);
    for (int i = 0; i < list->count(); ++i) {
        auto *row = panel.item2Widget(list->item(i));
        // The kind is printed as its integer, so expected lists compare against numbers, e.g. a
        // picture row reads "pic/1" and a camera "cam/6".
        out << QStringLiteral("%1/%2").arg(row->sourceName()).arg(int(row->sourceKind()));
    }
    return out;
}

// Returns the first row whose source name matches exactly, or nullptr when none does. Callers
// dereference the result directly, so asking for a missing name crashes instead of failing.
VisibilityItemWidget *rowOf(sourceManagerWidget &panel, const QString &name)
{
    SourceListWidget *list = listOf(panel);
    for (int i = 0; i < list->count(); ++i)
        if (auto *row = panel.item2Widget(list->item(i)); row && row->sourceName() == name)
            return row;
    return nullptr;
}

// Collects every area-capture frame among the application's top-level widgets, shown or hidden.
// Frame counts therefore include frames no longer tied to the panel, which is how the tests see a
// stale frame survive.
QList<CAreaCaptureFrame *> frames()
{
    QList<CAreaCaptureFrame *> out;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *frame = qobject_cast<CAreaCaptureFrame *>(widget))
            out << frame;
    return out;
}

// Runs the pending deleteLater requests now, so a QPointer checked right after a close or
// rejection reads null without waiting for the event loop.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the list menu on a row and picks the entry.
void listMenu(sourceManagerWidget &panel, VisibilityItemWidget *row, const QString &entry)
{
    SourceListWidget *list = listOf(panel);
    // The item is found by comparing the widget each item carries, then made current so the menu
    // acts on that row.
    QListWidgetItem *item = nullptr;
    for (int i = 0; i < list->count() && !item; ++i)
        if (panel.item2Widget(list->item(i)) == row)
            item = list->item(i);
    list->setCurrentItem(item);
    // The answer is armed before the request, so it is already in place when the menu opens and
    // picks the entry.
    answerMenu(entry);
    // The position is the item's centre in list coordinates, so the panel resolves the same row
    // that was just made current.
    emit list->customContextMenuRequested(list->visualItemRect(item).center());
}

void addArea(const char *name, const QRect &r)
{
    // Creates an area source and gives it its rectangle as x, y, width, height. For example,
    // QRect(200, 150, 640, 480) becomes {200, 150, 640, 480}, which a frame's captureRect is later
    // compared against.
    engine()->addSource(name, Vela::SourceArea);
    const int rect[4] = {r.x(), r.y(), r.width(), r.height()};
    engine()->setAreaCaptureRect(name, rect);
}

// Rejects every media window that shows, noting its title, until stopped.
struct MediaWindowWatcher {
    // Titles of the rejected windows in the order they were seen, read from each window's
    // "titleLabel".
    QStringList titles;
    QTimer timer;
    MediaWindowWatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *window = visibleWidget<CMediaSettingWindow>()) {
                titles << window->findChild<QLabel *>(QStringLiteral("titleLabel"))->text();
                // Rejecting closes the window, so the next tick does not record the same window
                // twice.
                window->reject();
            }
        });
        // Polls every 10 ms. The timer is a member, so it stops when a watcher scoped to a test
        // goes out of scope.
        timer.start(10);
    }
};

} // namespace

class tst_sourceManagerWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void kindLabelsInOrder();
    void listing_data();
    void listing();
    void networkMediaOpensThePropertiesWindow_data();
    void networkMediaOpensThePropertiesWindow();
    void secondWindowCaptureGetsANumber();
    void overlayGoneWhileThePropertiesRun();
    void shareEntriesOfExistingNamesAreDisabled();
    void areaCaptureAddsARowAndAFrameWithoutADialog();
    void deletingAnAreaRow_data();
    void deletingAnAreaRow();
    void removalOnTheBusDropsFrameAndMediaWindow();
    void rowOperations_data();
    void rowOperations();
    void onlyLeftDoubleClicksOpenARow();
    void longNameIsCutAndTheButtonsStay();
    void mediaButtonArming();
    void loadedSceneWithoutACameraGetsOne();
    void eyeRules();
    void loadPropertiesOpensOnlyItsOwnRowsWindow();
    void cancelledMediaWindowIsNeverReachedFromARow();
    void panelDestroyedDeletesFramesAndMediaWindows();

private:
    TestDataDir m_data;
    // Records each notifyRemoveSource post. It is subscribed once for the whole run, so init
    // clears it before every test.
    BusRecorder m_removes;
};

void tst_sourceManagerWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // Subscribed once for the whole run, so posts keep arriving between tests; that is why init
    // clears the recorder each time.
    GEosSubscribe("notifyRemoveSource", &m_removes, SLOT(onPost(const QVariantList &)));
}

void tst_sourceManagerWidget::init()
{
    // Each test starts with document mode off and an empty scene, so rows and frames come only
    // from that test's own setup.
    setDocumentMode(false);
    resetScene();
    m_removes.posts.clear();
    // The cursor is parked at a fixed point. mediaButtonArming returns it to the same point so
    // that the next click opens the menu again.
    QCursor::setPos(790, 590);
}

void tst_sourceManagerWidget::cleanup()
{
    // Drops any answer function a test installed, so a later message box is not answered by a
    // lambda that captured a dead local.
    KivMessageBox::setAnswerFunction(nullptr);
    // Deletions queued by the test run now, before the next test's scene reset.
    flushDeletes();
}

void tst_sourceManagerWidget::kindLabelsInOrder()
{
    QStringList labels;
    for (const auto &label : sourceManagerWidget::kindLabels)
        labels << QStringLiteral("%1 %2").arg(label.first).arg(int(label.second));
    // Pins both the order of the kind labels and the integer each one maps to. Area capture (9)
    // sits between monitor (4) and window (5), so the list order is not the numeric order.
    QCOMPARE(labels, (QStringList{"文本 0", "图片 1", "多媒体 2", "网络流 3", "显示器 4", "区域捕获 9", "窗口 5", "视频设备 6"}));
}

void tst_sourceManagerWidget::listing_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");

    // Only the picture and camera sources get rows; the co-host and sound sources are left out.
    // The source added later is listed first.
    QTest::newRow("listed kinds only, topmost first") << Setup([] {
        engine()->addSource("cam", Vela::SourceCamera);
        engine()->addSource("pic", Vela::SourcePicture);
        engine()->addSource("mevoz", Vela::SourceCoHost);
        engine()->addSource("speaker", Vela::SourceSound);
    }) << QStringList{"pic/1", "cam/6"};
    // A media source whose file is an rtmp address is listed as kind 3. One without a file stays
    // kind 2.
    QTest::newRow("media playing a network address") << Setup([] {
        engine()->addSource("clips", Vela::SourceMedia);
        engine()->addSource("live", Vela::SourceMedia);
        engine()->setMediaFile("live", "rtmp://203.0.113.5/live/room");
    }) << QStringList{"live/3", "clips/2"};
}

void tst_sourceManagerWidget::listing()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    sourceManagerWidget panel;
    // The scene is filled after the panel is built on an empty scene, so only the explicit
    // updateSources call can show the rows.
    setup();
    panel.updateSources();
    QCOMPARE(rows(panel), expected);
}

void tst_sourceManagerWidget::networkMediaOpensThePropertiesWindow_data()
{
    QTest::addColumn<bool>("fromPreview");
    QTest::newRow("row's button") << false;
    QTest::newRow("preview's menu") << true;
}

void tst_sourceManagerWidget::networkMediaOpensThePropertiesWindow()
{
    QFETCH(bool, fromPreview);
    engine()->addSource("live", Vela::SourceMedia);
    engine()->setMediaFile("live", "rtmp://203.0.113.5/live/room");
    sourceManagerWidget panel;
    panel.updateSources();
    MediaWindowWatcher media;
    bool shown = false;
    // For network media both paths must open the source settings window. The media watcher rejects
    // any media window that appears, and the empty title list proves none did.
    whenVisible<CSourceSettingWindow>([&shown](CSourceSettingWindow *window) {
        shown = true;
        window->reject();
    });
    if (fromPreview)
        GEosNotify("loadProperties", QVariantList{QStringLiteral("live")});
    else
        rowOf(panel, QStringLiteral("live"))->loadProperites();
    // This check passes only if the window appeared during the call, since nothing here waits for
    // it.
    QVERIFY(shown);
    QVERIFY(media.titles.isEmpty());
}

void tst_sourceManagerWidget::overlayGoneWhileThePropertiesRun()
{
    sourceManagerWidget panel;
    panel.updateSources();
    QPointer<CModalMessageBox> overlay;
    whenVisible<CSourceSettingWindow>([&overlay](CSourceSettingWindow *window) {
        // Walks up from the settings window to its first CModalMessageBox ancestor. overlay stays
        // null if there is none.
        QWidget *host = window;
        while (host && !qobject_cast<CModalMessageBox *>(host))
            host = host->parentWidget();
        overlay = qobject_cast<CModalMessageBox *>(host);
        // The box hosting the dialog is destroyed while createSource is still waiting on it.
        delete overlay.data();
    });
    panel.createSource(Vela::SourcePicture, QStringLiteral("picture"));
    // Deferred deletions run now, so the QPointer and the row list reflect the box's removal.
    flushDeletes();
    QVERIFY(overlay.isNull());
    // With its dialog gone, createSource must not add the picture row.
    QVERIFY(!rows(panel).contains(QStringLiteral("picture/1")));
}

void tst_sourceManagerWidget::secondWindowCaptureGetsANumber()
{
    engine()->addSource("windowShare", Vela::SourceWindow);
    sourceManagerWidget panel;
    panel.show();
    panel.updateSources();
    // The menu answer is armed before the click that opens the share menu, so the existing
    // "windowShare" entry is chosen.
    answerMenu(QStringLiteral("windowShare"));
    whenVisible<CSourceSettingWindow>([](CSourceSettingWindow *window) {
        // Confirming the settings window is what creates the source; the assertions below depend
        // on it.
        window->findChild<QPushButton *>(QStringLiteral("pushButton_ok"))->click();
    });
    panel.findChild<QPushButton *>(QStringLiteral("shareWindowMenuBtn"))->click();
    // Because "windowShare" is already taken, the new capture is named "windowShare 1" and its row
    // is listed above the older one.
    QVERIFY(engine()->hasSource("windowShare 1"));
    QCOMPARE(rows(panel), (QStringList{"windowShare 1/5", "windowShare/5"}));
}

void tst_sourceManagerWidget::shareEntriesOfExistingNamesAreDisabled()
{
    engine()->addSource("allWinShare", Vela::SourceMonitor);
    engine()->addSource("windowShare", Vela::SourceWindow);
    sourceManagerWidget panel;
    panel.show();
    QMap<QString, bool> states;
    // An empty answer only records each entry's enabled state into states, so no entry is chosen.
    answerMenu(QString(), &states);
    panel.findChild<QPushButton *>(QStringLiteral("shareWindowMenuBtn"))->click();
    // The monitor share that already exists is disabled. The window share stays enabled even
    // though its name exists, because repeats get a number, as secondWindowCaptureGetsANumber
    // shows.
    QCOMPARE(states, (QMap<QString, bool>{{"allWinShare", false}, {"areaShare", true}, {"windowShare", true}}));
}

void tst_sourceManagerWidget::areaCaptureAddsARowAndAFrameWithoutADialog()
{
    addArea("areaShare", QRect(200, 150, 640, 480));
    sourceManagerWidget panel;
    bool dialog = false;
    // The guard fails the test if any settings window shows while the area source is created. It
    // is deleted right after, so it watches only createSource.
    const QPointer<QTimer> guard = whenVisible<CSourceSettingWindow>([&dialog](CSourceSettingWindow *window) {
        dialog = true;
        window->reject();
    });
    panel.createSource(Vela::SourceArea, QStringLiteral("areaShare"));
    delete guard.data();
    QVERIFY(!dialog);
    QCOMPARE(rows(panel), QStringList{"areaShare/9"});
    QCOMPARE(frames().size(), 1);
    QCOMPARE(frames().first()->captureRect(), QRect(200, 150, 640, 480));
    // The frame shows the rectangle set by addArea, and it is visible straight after creation.
    QVERIFY(frames().first()->isVisible());
    // A rebuild keeps the frame it has.
    panel.updateSources();
    QCOMPARE(frames().size(), 1);
}

void tst_sourceManagerWidget::deletingAnAreaRow_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("cancelled") << int(KivMessageBox::Cancel) << false;
    QTest::newRow("confirmed") << int(KivMessageBox::Ok) << true;
}

void tst_sourceManagerWidget::deletingAnAreaRow()
{
    QFETCH(int, answer);
    QFETCH(bool, removed);
    addArea("area", QRect(100, 100, 640, 480));
    engine()->addSource("cam", Vela::SourceCamera);
    sourceManagerWidget panel;
    panel.updateSources();
    QCOMPARE(frames().size(), 1);
    // Held as a QPointer so the frame's deletion shows as null below.
    QPointer<CAreaCaptureFrame> frame = frames().first();
    // The catalogue's text names the source where it says "$1".
    QTranslator english;
    // The catalogue is loaded from the application directory; if it is missing, the test fails
    // here rather than comparing untranslated text.
    QVERIFY(english.load(QCoreApplication::applicationDirPath() + QStringLiteral("/velalive_en.qm")));
    QCoreApplication::installTranslator(&english);
    QString asked;
    // Captures the question text and returns this row's answer: Cancel keeps the source, Ok
    // removes it.
    KivMessageBox::setAnswerFunction([&asked, answer](KivMessageBox &box) {
        asked = box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        return answer;
    });
    listMenu(panel, rowOf(panel, QStringLiteral("area")), QStringLiteral("Delete"));
    // Removed before the comparisons, so later tests see untranslated text.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(asked, QStringLiteral("Delete the source \"area\"?"));
    // The frame is gone in both cases: even a cancelled delete drops it, and only the rebuild at
    // the end brings it back.
    QVERIFY(!frame);
    QCOMPARE(engine()->hasSource("area"), !removed);
    // A confirmed delete posts exactly one notifyRemoveSource carrying the name. A cancelled one
    // posts nothing.
    QCOMPARE(m_removes.posts, removed ? QList<QVariantList>{{QStringLiteral("area")}} : QList<QVariantList>());
    // Retried because the row list can update after the menu returns. When the delete is
    // cancelled, area stays below cam because it was added first.
    QTRY_COMPARE(rows(panel), removed ? QStringList{"cam/6"} : (QStringList{"cam/6", "area/9"}));
    // The next rebuild gives a kept source its frame again.
    panel.updateSources();
    // The rebuild gives a kept area source a frame again; a removed source gets none.
    QCOMPARE(frames().size(), removed ? 0 : 1);
}

void tst_sourceManagerWidget::removalOnTheBusDropsFrameAndMediaWindow()
{
    addArea("area", QRect(100, 100, 640, 480));
    engine()->addSource("clips", Vela::SourceMedia);
    sourceManagerWidget panel;
    panel.updateSources();
    QPointer<CMediaSettingWindow> window;
    whenVisible<CMediaSettingWindow>([&window](CMediaSettingWindow *shown) {
        window = shown;
        shown->accept();
    });
    // createSource on an existing media source opens its media window. Accepting it keeps the
    // window alive for the checks below.
    panel.createSource(Vela::SourceMedia, QStringLiteral("clips"));
    QVERIFY(window);
    QPointer<CAreaCaptureFrame> frame = frames().first();

    // An empty payload must remove nothing.
    GEosNotify("notifyRemoveSource", QVariantList());
    QVERIFY(frame);
    GEosNotify("notifyRemoveSource", QVariantList{QStringLiteral("area")});
    // The area frame is deleted at once when its name arrives on the bus.
    QVERIFY(!frame);
    GEosNotify("notifyRemoveSource", QVariantList{QStringLiteral("clips")});
    // The media window goes later, so this check is retried.
    QTRY_VERIFY(!window);
}

void tst_sourceManagerWidget::rowOperations_data()
{
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("rebuilds");

    // Clicks the named push button inside the row.
    const auto button = [](const char *name) {
        return Trigger([name](sourceManagerWidget &, VisibilityItemWidget *row) {
            row->findChild<QPushButton *>(QLatin1String(name))->click();
        });
    };
    // Goes through the list's context menu, picking the entry by its text.
    const auto menu = [](const char *entry) {
        return Trigger([entry](sourceManagerWidget &panel, VisibilityItemWidget *row) {
            listMenu(panel, row, QString::fromUtf8(entry));
        });
    };
    // Each trigger must produce exactly one moveSource call for "pic" with the listed argument.
    // The list is rebuilt once, except for the fit entry, which does not rebuild it.
    QTest::newRow("up button") << button("upBtn") << "moveSource(pic,0)" << 1;
    QTest::newRow("down button") << button("downBtn") << "moveSource(pic,1)" << 1;
    QTest::newRow("menu up") << menu("Up") << "moveSource(pic,0)" << 1;
    QTest::newRow("menu down") << menu("Down") << "moveSource(pic,1)" << 1;
    QTest::newRow("menu top") << menu("top") << "moveSource(pic,2)" << 1;
    QTest::newRow("menu bottom") << menu("Bottom") << "moveSource(pic,3)" << 1;
    QTest::newRow("menu fit") << menu("Original proportional stretch") << "moveSource(pic,10)" << 0;
}

void tst_sourceManagerWidget::rowOperations()
{
    QFETCH(Trigger, trigger);
    QFETCH(QString, call);
    QFETCH(int, rebuilds);
    engine()->addSource("cam", Vela::SourceCamera);
    engine()->addSource("pic", Vela::SourcePicture);
    engine()->addSource("shot", Vela::SourceMonitor);
    sourceManagerWidget panel;
    panel.updateSources();
    // Drops the engine calls recorded during setup, so only the trigger's calls are compared.
    clear();
    // Each model reset counts as one rebuild of the list.
    QSignalSpy rebuilt(listOf(panel)->model(), &QAbstractItemModel::modelReset);
    trigger(panel, rowOf(panel, QStringLiteral("pic")));
    // only keeps the recorded moveSource calls and discards the rest.
    QCOMPARE(only({"moveSource"}), QStringList{call});
    QCOMPARE(rebuilt.size(), rebuilds);
}

void tst_sourceManagerWidget::longNameIsCutAndTheButtonsStay()
{
    const QString longName = QStringLiteral("Whole screen of the presenter's second monitor");
    engine()->addSource("pic", Vela::SourcePicture);
    engine()->addSource(longName.toUtf8().constData(), Vela::SourcePicture);
    sourceManagerWidget panel;
    // At a width of 230 the long name cannot fit, so it must be elided.
    panel.resize(230, 541);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.updateSources();
    VisibilityItemWidget *shortRow = rowOf(panel, QStringLiteral("pic"));
    VisibilityItemWidget *longRow = rowOf(panel, longName);
    QVERIFY(shortRow && longRow);
    const auto name = [](VisibilityItemWidget *row) { return row->findChild<QLabel *>()->text(); };
    const auto deleteX = [&panel](VisibilityItemWidget *row) {
        return row->findChild<QPushButton *>(QStringLiteral("delBtn"))->mapTo(&panel, QPoint()).x();
    };
    // Retried because elision happens after layout. The elided text ends with the ellipsis
    // character U+2026.
    QTRY_VERIFY(name(longRow).endsWith(QChar(0x2026)));
    // The shown text without its ellipsis must be a prefix of the full name, which stays available
    // as the tooltip.
    QVERIFY(longName.startsWith(name(longRow).chopped(1)));
    QCOMPARE(longRow->findChild<QLabel *>()->toolTip(), longName);
    QCOMPARE(name(shortRow), QStringLiteral("pic"));
    // Both rows' delete buttons sit at the same x, so a long name does not push its buttons right.
    QCOMPARE(deleteX(longRow), deleteX(shortRow));
    // The delete button's left edge plus 22 px must stay within the viewport's right edge, keeping
    // it in view.
    QVERIFY(deleteX(longRow) + 22 <= listOf(panel)->viewport()->mapTo(&panel, QPoint()).x()
                                          + listOf(panel)->viewport()->width());
}

void tst_sourceManagerWidget::onlyLeftDoubleClicksOpenARow()
{
    engine()->addSource("pic", Vela::SourcePicture);
    sourceManagerWidget panel;
    panel.resize(230, 541);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.updateSources();
    SourceListWidget *list = listOf(panel);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    int shown = 0;
    const QPointer<QTimer> guard = whenVisible<CSourceSettingWindow>([&shown](CSourceSettingWindow *window) {
        ++shown;
        window->reject();
    });
    // A double click as the system delivers it: press, release, double click.
    const auto doubleClick = [list, at](Qt::MouseButton button) {
        // Press and release come first, as they do in a real double click, so the row sees the
        // full sequence.
        QTest::mousePress(list->viewport(), button, Qt::NoModifier, at);
        QTest::mouseRelease(list->viewport(), button, Qt::NoModifier, at);
        QTest::mouseDClick(list->viewport(), button, Qt::NoModifier, at);
    };
    // A right double click opens no settings window. A left double click opens exactly one.
    doubleClick(Qt::RightButton);
    QCOMPARE(shown, 0);
    doubleClick(Qt::LeftButton);
    QCOMPARE(shown, 1);
    // The guard is deleted so it does not reject windows in later tests.
    delete guard.data();
}

void tst_sourceManagerWidget::mediaButtonArming()
{
    sourceManagerWidget panel;
    panel.move(100, 100);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *button = panel.findChild<QPushButton *>(QStringLiteral("mutilmediaMenuBtn"));
    QStringList seen;
    // The first opening is closed by a click on the button itself.
    whenShown([] { return static_cast<QWidget *>(openMenu()); },
              [&seen, button](QWidget *menu) {
                  // The stylesheet is read while the menu is open; it must name the "Up" image,
                  // and after closing it names the plain image again.
                  seen << button->styleSheet();
                  // The cursor is placed on the button before the close, which makes the close
                  // count as a click on the button.
                  QCursor::setPos(button->mapToGlobal(button->rect().center()));
                  menu->close();
              });
    button->click();
    QCOMPARE(seen.size(), 1);
    QVERIFY(seen.first().contains(QLatin1String("multiMedia_Up.png")));
    QVERIFY(button->styleSheet().contains(QLatin1String("multiMedia.png")));

    // That click only closed it: the next one opens nothing.
    const QPointer<QTimer> guard = whenShown([] { return static_cast<QWidget *>(openMenu()); },
                                             [&seen](QWidget *menu) {
                                                 seen << QStringLiteral("opened");
                                                 menu->close();
                                             });
    // This click only ends the closing sequence, so the watcher sees no menu and seen stays at one
    // entry.
    button->click();
    delete guard.data();
    QCOMPARE(seen.size(), 1);

    // The one after opens it again.
    QCursor::setPos(790, 590);
    QMap<QString, bool> states;
    // An empty answer records the entries without choosing one. The reopened menu offers exactly
    // "midea" and "picture".
    answerMenu(QString(), &states);
    button->click();
    QCOMPARE(states.keys(), (QStringList{"midea", "picture"}));
}

void tst_sourceManagerWidget::loadedSceneWithoutACameraGetsOne()
{
    QTemporaryDir empty;
    sourceManagerWidget panel;
    // The spy is attached before loading, so every rebuild the load causes is counted.
    QSignalSpy rebuilt(listOf(panel)->model(), &QAbstractItemModel::modelReset);
    engine()->loadScene(empty.path().toUtf8().constData(), 1);
    // Loading an empty scene rebuilds the list twice.
    QTRY_COMPARE(rebuilt.size(), 2);
    QCOMPARE(engine()->getCameraCount(), 1);
    // The panel adds one camera named "camara" and makes exactly this one move call for it.
    QCOMPARE(only({"moveSource"}), QStringList{"moveSource(camara,10)"});
    QCOMPARE(rows(panel), QStringList{"camara/6"});

    // With a camera in the scene, a load adds none.
    clear();
    engine()->loadTemplateScene(empty.path().toUtf8().constData());
    // The template load rebuilds once more but adds no camera and makes no move call.
    QTRY_COMPARE(rebuilt.size(), 3);
    QCOMPARE(engine()->getCameraCount(), 1);
    QVERIFY(only({"moveSource"}).isEmpty());
}

void tst_sourceManagerWidget::eyeRules()
{
    engine()->addSource("cam", Vela::SourceCamera);
    engine()->addSource("hidden", Vela::SourcePicture);
    engine()->setSourceVisible("hidden", false);
    sourceManagerWidget panel;
    panel.show();
    panel.updateSources();
    VisibilityItemWidget *row = rowOf(panel, QStringLiteral("cam"));
    auto *eye = row->findChild<VisibilityCheckBox *>();
    // Sends a bare Enter or Leave event straight to the row, in place of real hovering.
    const auto pointer = [row](QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(row, &event);
    };
    // A hidden source shows its unchecked eye all the time.
    auto *hiddenEye = rowOf(panel, QStringLiteral("hidden"))->findChild<VisibilityCheckBox *>();
    QVERIFY(!hiddenEye->isChecked());
    QVERIFY(hiddenEye->isVisibleTo(&panel));

    // The eye of a visible source is checked but shown only while the pointer is over the row.
    QVERIFY(eye->isChecked());
    QVERIFY(!eye->isVisibleTo(&panel));
    pointer(QEvent::Enter);
    QVERIFY(eye->isVisibleTo(&panel));
    pointer(QEvent::Leave);
    QVERIFY(!eye->isVisibleTo(&panel));

    pointer(QEvent::Enter);
    // Unchecking the eye hides the source in the engine. The eye then stays shown after Leave,
    // like any hidden source's eye.
    eye->setChecked(false);
    QVERIFY(!engine()->isSourceVisible("cam"));
    pointer(QEvent::Leave);
    QVERIFY(eye->isVisibleTo(&panel));
    // Checking it again makes the source visible, and the next Leave hides the eye.
    eye->setChecked(true);
    QVERIFY(engine()->isSourceVisible("cam"));
    pointer(QEvent::Leave);
    QVERIFY(!eye->isVisibleTo(&panel));
}

void tst_sourceManagerWidget::loadPropertiesOpensOnlyItsOwnRowsWindow()
{
    engine()->addSource("clips A", Vela::SourceMedia);
    engine()->addSource("clips B", Vela::SourceMedia);
    sourceManagerWidget panel;
    panel.updateSources();
    MediaWindowWatcher media;
    // Only the named source's media window opens, and its title contains that name.
    GEosNotify("loadProperties", QVariantList{QStringLiteral("clips B")});
    QCOMPARE(media.titles.size(), 1);
    QVERIFY(media.titles.first().contains(QLatin1String("clips B")));
    // An unknown name and an empty payload open nothing, so the title count stays at one.
    GEosNotify("loadProperties", QVariantList{QStringLiteral("nobody")});
    GEosNotify("loadProperties", QVariantList());
    QCOMPARE(media.titles.size(), 1);
}

void tst_sourceManagerWidget::cancelledMediaWindowIsNeverReachedFromARow()
{
    engine()->addSource("clips", Vela::SourceMedia);
    sourceManagerWidget panel;
    QPointer<CMediaSettingWindow> kept;
    whenVisible<CMediaSettingWindow>([&kept](CMediaSettingWindow *window) {
        kept = window;
        window->accept();
    });
    panel.createSource(Vela::SourceMedia, QStringLiteral("clips"));
    QVERIFY(kept);
    // The rows of this rebuild know the kept window; then the panel cancels it.
    panel.updateSources();
    // The second createSource's window is rejected. The panel then deletes the window kept
    // earlier, which flushDeletes makes observable.
    whenVisible<CMediaSettingWindow>([](CMediaSettingWindow *window) { window->reject(); });
    panel.createSource(Vela::SourceMedia, QStringLiteral("clips"));
    flushDeletes();
    QVERIFY(!kept);

    QPointer<CMediaSettingWindow> fromRow;
    whenVisible<CMediaSettingWindow>([&fromRow](CMediaSettingWindow *window) {
        fromRow = window;
        window->reject();
    });
    // The row must open a new window rather than reach the deleted one, so fromRow is set.
    rowOf(panel, QStringLiteral("clips"))->loadProperites();
    QVERIFY(fromRow);
}

void tst_sourceManagerWidget::panelDestroyedDeletesFramesAndMediaWindows()
{
    addArea("area", QRect(100, 100, 640, 480));
    engine()->addSource("clips", Vela::SourceMedia);
    // Held in a unique_ptr so the panel can be destroyed partway through the test.
    auto panel = std::make_unique<sourceManagerWidget>();
    panel->updateSources();
    QPointer<CMediaSettingWindow> window;
    whenVisible<CMediaSettingWindow>([&window](CMediaSettingWindow *shown) {
        window = shown;
        shown->accept();
    });
    panel->createSource(Vela::SourceMedia, QStringLiteral("clips"));
    QVERIFY(window);
    QPointer<CAreaCaptureFrame> frame = frames().first();
    panel.reset();
    // Destroying the panel deletes the frame at once. The media window goes later, so its check is
    // retried.
    QVERIFY(!frame);
    QTRY_VERIFY(!window);
}

QTEST_MAIN(tst_sourceManagerWidget)
#include "tst_sourceManagerWidget.moc"
