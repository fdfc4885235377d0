// Label: widget
#include "DocSourceManager.h"

#include "BusRecorder.h"
#include "CAreaCaptureFrame.h"
#include "CDocumentWidget.h"
#include "CMediaSettingWindow.h"
#include "CModalMessageBox.h"
#include "CSettings.h"
#include "CSourceSettingWindow.h"
#include "DocSourceMenuItem.h"
#include "DocSourceMenuWidget.h"
#include "EngineCalls.h"
#include "GEosObserverScheduler.h"
#include "MainWindow.h"
#include "ModalAnswers.h"
#include "TestDataDir.h"
#include "TestPictures.h"
#include "desktopShareWidget.h"

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <utility>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;
using namespace ModalAnswers;

using Setup = std::function<void()>;
// Registers the setup callback type so QFETCH can take it from the media and camera data tables.
Q_DECLARE_METATYPE(Setup)

namespace {

// The engine calls that make up a source switch; only(kSwitchCalls) filters the recorded log down
// to them.
const QStringList kSwitchCalls{"addTemplateSource", "removeTemplateSource", "showTemplateSource", "moveSource"};

// Maps a kind to the source name the tests expect, which is also the text of that kind's
// untranslated menu radio; every other kind, SourceMonitor and SourceNone included, yields
// "desktopCapture".
QString nameOf(int kind)
{
    switch (kind) {
    case Vela::SourceCamera:
        return QStringLiteral("vedio");
    case Vela::SourcePicture:
        return QStringLiteral("ImageInput");
    case Vela::SourceMedia:
        return QStringLiteral("meida");
    case Vela::SourceArea:
        return QStringLiteral("areaCapture");
    default:
        return QStringLiteral("desktopCapture");
    }
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Scans QApplication::allWidgets, so it also finds hidden widgets and ones merely queued for
// deferred deletion, as long as they are not yet destroyed.
template <typename T>
QList<T *> alive()
{
    QList<T *> out;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *found = qobject_cast<T *>(widget))
            out << found;
    return out;
}

CAreaCaptureFrame *shownFrame()
{
    return visibleWidget<CAreaCaptureFrame>();
}

// The radio of one row of the manager's menu (the only menu alive).
QRadioButton *menuRow(int kind)
{
    const QList<DocSourceMenuWidget *> menus = alive<DocSourceMenuWidget>();
    if (menus.size() != 1)
        return nullptr;
    for (QRadioButton *radio : menus.first()->findChildren<QRadioButton *>(QStringLiteral("menu")))
        if (radio->text() == nameOf(kind))
            return radio;
    return nullptr;
}

QRect areaOf(const char *name)
{
    // The engine writes x, y, width and height into the four ints; they stay zero if it writes
    // nothing.
    int rect[4] = {0, 0, 0, 0};
    engine()->getAreaCaptureRect(name, rect);
    return QRect(rect[0], rect[1], rect[2], rect[3]);
}

// Answers every properties window that shows, in the order they show: runs
// check on it while it is open, then closes it as the presenter would in the
// document layouts (they have no ok/cancel bar there).
struct Windows {
    // Every dialog handled, in the order it showed.
    QList<QDialog *> shown;
    std::function<void(QDialog *)> check;
    QTimer timer;

    // Polled every 10 ms so it also runs inside the nested event loop of a modal exec(); each tick
    // handles at most one window, a CSourceSettingWindow before a CMediaSettingWindow, and
    // QDialog::reject hides it so later ticks do not count it again. The timer is a member, so
    // polling stops when the object goes out of scope.
    Windows()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QDialog *window = visibleWidget<CSourceSettingWindow>();
            if (!window)
                window = visibleWidget<CMediaSettingWindow>();
            if (!window)
                return;
            shown << window;
            if (check)
                check(window);
            window->reject();
        });
        timer.start(10);
    }
};

// Writes the three EncodeParam keys that give the area frame its output size; init passes empty
// strings so no test inherits a stored size.
void useOutputKeys(const QString &proportion, const QString &resolution, const QString &custom)
{
    CSettings *settings = CSettings::instance();
    settings->setValue(QStringLiteral("EncodeParam/Proportion"), proportion);
    settings->setValue(QStringLiteral("EncodeParam/Resolution"), resolution);
    settings->setValue(QStringLiteral("EncodeParam/CustomResolution"), custom);
}

} // namespace

class tst_DocSourceManager : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    BusRecorder m_showMain;
    QString m_picture;

    void addPictureWithFile()
    {
        engine()->addTemplateSource("ImageInput", Vela::SourcePicture);
        engine()->setImageFile("ImageInput", m_picture.toUtf8().constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        setDocumentMode(true);
        // m_showMain records each "showMainWindow" post; desktopBar and
        // stopButtonSwitchesBackToTheCamera compare its list of payloads.
        GEosSubscribe("showMainWindow", &m_showMain, SLOT(onPost(const QVariantList &)));
        // A 64x48 PNG on disk, so addPictureWithFile can give the picture source a file that
        // exists.
        QVERIFY(m_data.writeFile(QStringLiteral("board.png"), encodedPicture(QSize(64, 48), Qt::darkCyan, "PNG")));
        m_picture = m_data.filePath(QStringLiteral("board.png"));
    }

    void init()
    {
        setDocumentMode(true);
        useOutputKeys({}, {}, {});
        resetScene();
        m_showMain.posts.clear();
        CRoomInfo::instance()->setMainSourceType(Vela::SourceNone);
        CRoomInfo::instance()->setPreviewSwapped(false);
        CRoomInfo::instance()->previewSwapHandler = nullptr;
        // The cursor is parked at the same place before every test, since documentAreaOpensTheMenu
        // moves it.
        QCursor::setPos(790, 590);
    }

    void cleanup()
    {
        // Widgets deleted later by one test would otherwise still show up in alive() in the next.
        flushDeletes();
    }

    // Each switch: the old source out of the layout scene, the new one made
    // there, shown and fitted, and the co-host source on top at the very end.
    void switchTable_data()
    {
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("windows");

        // The windows column counts properties windows shown during the second switch only:
        // picture and media open one because neither has a file or playlist here, as
        // pictureWithoutAFileOpensItsProperties and mediaWithNothingToPlayOpensItsWindow show.
        QTest::newRow("camera first") << int(Vela::SourceNone) << int(Vela::SourceCamera) << 0;
        QTest::newRow("picture after camera") << int(Vela::SourceCamera) << int(Vela::SourcePicture) << 1;
        QTest::newRow("media after picture") << int(Vela::SourcePicture) << int(Vela::SourceMedia) << 1;
        QTest::newRow("area after media") << int(Vela::SourceMedia) << int(Vela::SourceArea) << 0;
        QTest::newRow("desktop after area") << int(Vela::SourceArea) << int(Vela::SourceMonitor) << 0;
        QTest::newRow("camera after desktop") << int(Vela::SourceMonitor) << int(Vela::SourceCamera) << 0;
    }

    void switchTable()
    {
        QFETCH(int, previous);
        QFETCH(int, kind);
        QFETCH(int, windows);
        Windows answers;
        DocSourceManager manager;
        QStringList expected;
        if (previous != Vela::SourceNone) {
            // The first switch happens before the log is cleared, yet its source's removal belongs
            // to the second switch, so that removal heads the expected list.
            manager.switchSource(Vela::VelaSourceType(previous), nameOf(previous), true);
            expected << QStringLiteral("removeTemplateSource(%1)").arg(nameOf(previous));
        }
        // Windows from the first switch are not counted.
        answers.shown.clear();
        clear();
        const QString name = nameOf(kind);
        manager.switchSource(Vela::VelaSourceType(kind), name, true);

        // After the removal the new source is added with its kind, shown, moved with 10, and then
        // the co-host source "mevoz" is moved with 2, in exactly that order.
        expected << QStringLiteral("addTemplateSource(%1,%2)").arg(name).arg(kind)
                 << QStringLiteral("showTemplateSource(%1,true)").arg(name)
                 << QStringLiteral("moveSource(%1,10)").arg(name) << QStringLiteral("moveSource(mevoz,2)");
        QCOMPARE(only(kSwitchCalls), expected);
        // The mevoz move must be the very last engine call recorded, not only the last switch
        // call.
        QCOMPARE(all().last(), QStringLiteral("moveSource(mevoz,2)"));
        QCOMPARE(answers.shown.size(), windows);
        QCOMPARE(int(manager.currentSourceType()), kind);
        QCOMPARE(int(CRoomInfo::instance()->mainSourceType()), kind);
        QVERIFY(engine()->hasSource(name.toUtf8().constData()));
        // With no previous kind nameOf gives "desktopCapture", which the second operand skips.
        QVERIFY(!engine()->hasSource(nameOf(previous).toUtf8().constData()) || previous == Vela::SourceNone);
        // Only an area keeps a visible capture frame and only a desktop a visible desktop bar, so
        // the previous kind's helper must be gone.
        QCOMPARE(bool(shownFrame()), kind == Vela::SourceArea);
        QCOMPARE(bool(visibleWidget<desktopShareWidget>()), kind == Vela::SourceMonitor);
    }

    void desktopBar_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("picked in the menu") << true;
        QTest::newRow("switched without the bar") << false;
    }

    // The desktop minimises the main window and shows the bar; the next pick closes it.
    void desktopBar()
    {
        QFETCH(bool, fromMenu);
        DocSourceManager manager;
        // The third argument says whether the pick came from the menu; only then are the bar and
        // the "showMainWindow" post with false expected.
        manager.switchSource(Vela::SourceMonitor, nameOf(Vela::SourceMonitor), fromMenu);
        QPointer<desktopShareWidget> bar = visibleWidget<desktopShareWidget>();
        QCOMPARE(bool(bar), fromMenu);
        QCOMPARE(m_showMain.posts, fromMenu ? QList<QVariantList>{{false}} : QList<QVariantList>{});
        if (!fromMenu)
            return;
        QCOMPARE(bar->parentWidget(), &manager);
        manager.switchSource(Vela::SourceCamera, nameOf(Vela::SourceCamera), true);
        // The bar may already be gone or only hidden with its deletion pending; after the flush it
        // must be destroyed. A plain switch away posts nothing more, so the post count stays 1.
        QVERIFY(!bar || !bar->isVisible());
        flushDeletes();
        QVERIFY(!bar);
        QCOMPARE(m_showMain.posts.size(), 1);
    }

    void barClosedByThePresenterIsDeletedOnce_data()
    {
        QTest::addColumn<bool>("deletedBeforeTheSwitch");
        QTest::newRow("deletion still pending") << false;
        QTest::newRow("already deleted") << true;
    }

    void barClosedByThePresenterIsDeletedOnce()
    {
        QFETCH(bool, deletedBeforeTheSwitch);
        DocSourceManager manager;
        manager.switchSource(Vela::SourceMonitor, nameOf(Vela::SourceMonitor), true);
        QPointer<desktopShareWidget> bar = visibleWidget<desktopShareWidget>();
        QVERIFY(bar);
        int destroyed = 0;
        // Counts destructions; the test object as context ties the lambda's lifetime to it.
        connect(bar, &QObject::destroyed, this, [&destroyed] { ++destroyed; });
        // The bar is closed from outside before the switch, with its deletion either still pending
        // or already flushed; in both rows the switch must not destroy it a second time.
        bar->close();
        if (deletedBeforeTheSwitch)
            flushDeletes();
        manager.switchSource(Vela::SourceCamera, nameOf(Vela::SourceCamera), true);
        flushDeletes();
        QVERIFY(!bar);
        QCOMPARE(destroyed, 1);
    }

    // The bar's stop button leads, through the menu's camera pick, to a
    // switch that closes the bar while its own click is running.
    void stopButtonSwitchesBackToTheCamera()
    {
        DocSourceManager manager;
        QStringList changes;
        // Each docSourceChange is logged with the kind the manager held at that moment.
        connect(&manager, &DocSourceManager::docSourceChange, this,
                [&](Vela::VelaSourceType kind, QString name) {
                    changes << QStringLiteral("%1 %2 held %3").arg(int(kind)).arg(name).arg(int(manager.currentSourceType()));
                });
        // Checked first so a missing menu fails the test instead of dereferencing null.
        QVERIFY(menuRow(Vela::SourceMonitor));
        menuRow(Vela::SourceMonitor)->click();
        QPointer<desktopShareWidget> bar = visibleWidget<desktopShareWidget>();
        QVERIFY(bar);
        // The stop button picks the camera from the menu, and that switch closes the bar while
        // this click is still running inside it; the bar must survive until the deferred deletes
        // are flushed.
        bar->findChild<QAbstractButton *>(QStringLiteral("toolButton_stop"))->click();

        QCOMPARE(manager.currentSourceType(), Vela::SourceCamera);
        QVERIFY(menuRow(Vela::SourceCamera)->isChecked());
        // One post with false when the desktop was picked, then one with true from the stop
        // button.
        QCOMPARE(m_showMain.posts, (QList<QVariantList>{{false}, {true}}));
        // Each change is announced before the switch.
        QCOMPARE(changes, (QStringList{"4 desktopCapture held 11", "6 vedio held 4"}));
        flushDeletes();
        QVERIFY(!bar);
    }

    void pictureWithoutAFileOpensItsProperties_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::newRow("no picture yet") << false;
        QTest::newRow("picture chosen") << true;
    }

    void pictureWithoutAFileOpensItsProperties()
    {
        QFETCH(bool, withFile);
        // In the row with a file the picture source exists beforehand, so the switch finds its
        // file and opens no window.
        if (withFile)
            addPictureWithFile();
        Windows answers;
        DocSourceManager manager;
        manager.switchSource(Vela::SourcePicture, nameOf(Vela::SourcePicture), true);
        QCOMPARE(answers.shown.size(), withFile ? 0 : 1);
        if (!withFile)
            QVERIFY(qobject_cast<CSourceSettingWindow *>(answers.shown.first()));
        // Either way no properties window survives the deferred deletes, and the picture stays
        // visible.
        flushDeletes();
        QVERIFY(alive<CSourceSettingWindow>().isEmpty());
        QVERIFY(engine()->isSourceVisible("ImageInput"));
    }

    void mediaWithNothingToPlayOpensItsWindow_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("opens");
        // The first two rows give media nothing to play, a missing source or the file "disable"; a
        // playlist or a file each count as something to play.
        QTest::newRow("neither list nor file") << Setup([] {}) << true;
        QTest::newRow("file disable") << Setup([] {
            engine()->addTemplateSource("meida", Vela::SourceMedia);
            engine()->setMediaFile("meida", "disable");
        }) << true;
        QTest::newRow("a list") << Setup([] {
            engine()->addTemplateSource("meida", Vela::SourceMedia);
            engine()->setMediaPlaylist("meida", "/media/a.mp4?/media/b.mp4");
        }) << false;
        QTest::newRow("a file") << Setup([] {
            engine()->addTemplateSource("meida", Vela::SourceMedia);
            engine()->setMediaFile("meida", "/media/a.mp4");
        }) << false;
    }

    void mediaWithNothingToPlayOpensItsWindow()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, opens);
        setup();
        Windows answers;
        DocSourceManager manager;
        manager.switchSource(Vela::SourceMedia, nameOf(Vela::SourceMedia), true);
        QCOMPARE(answers.shown.size(), opens ? 1 : 0);
        // The window is kept while media is held, shown or not.
        flushDeletes();
        // Exactly one media window exists in every row, and it is hidden.
        QCOMPARE(alive<CMediaSettingWindow>().size(), 1);
        QVERIFY(!alive<CMediaSettingWindow>().first()->isVisible());
    }

    void heldMediaReusesItsWindow()
    {
        Windows answers;
        DocSourceManager manager;
        manager.switchSource(Vela::SourceMedia, nameOf(Vela::SourceMedia), true);
        QCOMPARE(answers.shown.size(), 1);
        QPointer<QDialog> window = answers.shown.first();
        QVERIFY(qobject_cast<CMediaSettingWindow *>(window));

        // Opening the held media's properties again shows the same window object, not a new one,
        // and leaves the source in place and visible.
        manager.slotShowSourceSettingWnd(Vela::SourceMedia, nameOf(Vela::SourceMedia), true);
        QCOMPARE(answers.shown.size(), 2);
        QCOMPARE(answers.shown.last(), window.data());
        flushDeletes();
        QVERIFY(window);
        QCOMPARE(alive<CMediaSettingWindow>().size(), 1);
        QVERIFY(engine()->hasSource("meida"));
        QVERIFY(engine()->isSourceVisible("meida"));

        // Another kind lets the pair go.
        manager.switchSource(Vela::SourceCamera, nameOf(Vela::SourceCamera), true);
        flushDeletes();
        QVERIFY(!window);
    }

    // A kind that is not held gets a hidden source while its properties are
    // open; it is gone once they close. The held kind keeps its source.
    void propertiesOfAnEntry_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("window");
        QTest::newRow("picture, nothing held") << int(Vela::SourceNone) << int(Vela::SourcePicture) << "CSourceSettingWindow";
        QTest::newRow("area, camera held") << int(Vela::SourceCamera) << int(Vela::SourceArea) << "CSourceSettingWindow";
        QTest::newRow("desktop, picture held") << int(Vela::SourcePicture) << int(Vela::SourceMonitor) << "CSourceSettingWindow";
        QTest::newRow("camera, picture held") << int(Vela::SourcePicture) << int(Vela::SourceCamera) << "CSourceSettingWindow";
        QTest::newRow("media, camera held") << int(Vela::SourceCamera) << int(Vela::SourceMedia) << "CMediaSettingWindow";
        QTest::newRow("held picture") << int(Vela::SourcePicture) << int(Vela::SourcePicture) << "CSourceSettingWindow";
    }

    void propertiesOfAnEntry()
    {
        QFETCH(int, held);
        QFETCH(int, kind);
        QFETCH(QString, window);
        // The picture gets its file first so that holding it opens no properties window before
        // Windows exists to answer it.
        addPictureWithFile();
        DocSourceManager manager;
        if (held != Vela::SourceNone)
            manager.switchSource(Vela::VelaSourceType(held), nameOf(held), true);
        // The third argument says whether the entry is the held one.
        const bool selected = held == kind;
        const QByteArray name = nameOf(kind).toUtf8();
        Windows answers;
        bool existed = false;
        bool shownInScene = false;
        // Runs while the window is open, recording whether the source exists then and whether it
        // is visible in the scene.
        answers.check = [&](QDialog *) {
            existed = engine()->hasSource(name.constData());
            shownInScene = engine()->isSourceVisible(name.constData());
        };
        manager.slotShowSourceSettingWnd(Vela::VelaSourceType(kind), nameOf(kind), selected);
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(QString::fromLatin1(answers.shown.first()->metaObject()->className()), window);
        // The source exists while its window is open in every row, but is visible and kept
        // afterwards only when it is the held kind; the held kind itself never changes.
        QVERIFY(existed);
        QCOMPARE(shownInScene, selected);
        QCOMPARE(engine()->hasSource(name.constData()), selected);
        QCOMPARE(int(manager.currentSourceType()), held);
        flushDeletes();
        // After the deferred deletes no properties window and no overlay remain.
        QVERIFY(alive<CSourceSettingWindow>().isEmpty());
        QVERIFY(alive<CMediaSettingWindow>().isEmpty());
        QVERIFY(alive<CModalMessageBox>().isEmpty());
    }

    void propertiesOfNoEntryDoNothing()
    {
        Windows answers;
        DocSourceManager manager;
        // A kind of none or an empty name opens nothing; since the log is never cleared in this
        // test, neither building the manager nor these calls may record any engine call.
        manager.slotShowSourceSettingWnd(Vela::SourceNone, QStringLiteral("vedio"), false);
        manager.slotShowSourceSettingWnd(Vela::SourceCamera, QString(), false);
        QVERIFY(answers.shown.isEmpty());
        QVERIFY(all().isEmpty());
    }

    void cameraWithFalseStateIsNotSwitchedTo_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("switched");
        QTest::newRow("existing camera, state false") << Setup([] {
            engine()->addTemplateSource("vedio", Vela::SourceCamera);
            engine()->setSourceState("vedio", false);
        }) << false;
        QTest::newRow("existing camera, state true") << Setup([] {
            engine()->addTemplateSource("vedio", Vela::SourceCamera);
        }) << true;
        QTest::newRow("no camera yet") << Setup([] {}) << true;
    }

    void cameraWithFalseStateIsNotSwitchedTo()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, switched);
        addPictureWithFile();
        DocSourceManager manager;
        int switches = 0;
        manager.setSourceSwitchedCallback([&switches] { ++switches; });
        // The picture switch is the callback's first call.
        manager.switchSource(Vela::SourcePicture, nameOf(Vela::SourcePicture), true);
        QCOMPARE(switches, 1);
        setup();
        // Cleared after setup, so the camera that setup adds does not count as an
        // addTemplateSource of the switch.
        clear();
        manager.switchSource(Vela::SourceCamera, nameOf(Vela::SourceCamera), true);
        // A camera whose state is false is not switched to: the picture stays held with its
        // source, no switch call is made and the callback does not fire again; a camera with true
        // state, or none yet, switches normally.
        QCOMPARE(manager.currentSourceType(), switched ? Vela::SourceCamera : Vela::SourcePicture);
        QCOMPARE(CRoomInfo::instance()->mainSourceType(), manager.currentSourceType());
        QCOMPARE(engine()->hasSource("ImageInput"), !switched);
        QCOMPARE(only(kSwitchCalls).isEmpty(), !switched);
        QCOMPARE(switches, switched ? 2 : 1);
    }

    // The output size of the stored keys gives the frame its size; without
    // one the engine's stored region is used.
    void areaFrameSize_data()
    {
        QTest::addColumn<QString>("proportion");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QRect>("expected");
        // The screen keeps windows on it, so only the stored region is checked with its place.
        const QRect stored(100, 50, 320, 240);
        // "custom" takes its size from CustomResolution and "169" from Resolution; an empty custom
        // size, or a resolution that does not parse as two numbers, falls back to the stored
        // 320x240 region at 100, 50.
        QTest::newRow("custom size") << "custom" << "854x480" << "1280x720" << QRect(0, 0, 1280, 720);
        QTest::newRow("16:9 size") << "169" << "854x480" << "1280x720" << QRect(0, 0, 854, 480);
        QTest::newRow("nothing stored") << "" << "" << "" << stored;
        QTest::newRow("custom without its size") << "custom" << "854x480" << "" << stored;
        QTest::newRow("bad width") << "169" << "widex480" << "" << stored;
        QTest::newRow("no height") << "43" << "640x" << "" << stored;
    }

    void areaFrameSize()
    {
        QFETCH(QString, proportion);
        QFETCH(QString, resolution);
        QFETCH(QString, custom);
        QFETCH(QRect, expected);
        useOutputKeys(proportion, resolution, custom);
        engine()->addTemplateSource("areaCapture", Vela::SourceArea);
        const int stored[4] = {100, 50, 320, 240};
        engine()->setAreaCaptureRect("areaCapture", stored);
        DocSourceManager manager;
        manager.createAreaFrame(QStringLiteral("areaCapture"));
        CAreaCaptureFrame *frame = shownFrame();
        QVERIFY(frame);
        // The frame is a top-level window, not a child of the manager.
        QCOMPARE(frame->parentWidget(), nullptr);
        QCOMPARE(frame->captureRect().size(), expected.size());
        // The place is compared only for the stored rows, whose top-left is not (0, 0).
        if (expected.topLeft() != QPoint(0, 0))
            QCOMPARE(frame->captureRect().topLeft(), expected.topLeft());
        // Exactly one frame exists, so creating it leaves no second one behind.
        QCOMPARE(alive<CAreaCaptureFrame>().size(), 1);
    }

    void newOutputSize_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<QStringList>("fits");
        // The held source is moved with 10 once the new size arrives; with nothing held no move is
        // made.
        QTest::newRow("area") << int(Vela::SourceArea) << QStringList{"moveSource(areaCapture,10)"};
        QTest::newRow("camera") << int(Vela::SourceCamera) << QStringList{"moveSource(vedio,10)"};
        QTest::newRow("nothing held") << int(Vela::SourceNone) << QStringList();
    }

    // "setAreaCaptureRect" fits the held source again; a held area gets a new
    // frame at the old one's place with the new size.
    void newOutputSize()
    {
        QFETCH(int, held);
        QFETCH(QStringList, fits);
        DocSourceManager manager;
        if (held != Vela::SourceNone)
            manager.switchSource(Vela::VelaSourceType(held), nameOf(held), true);
        QPointer<CAreaCaptureFrame> old = shownFrame();
        QCOMPARE(bool(old), held == Vela::SourceArea);
        if (old) {
            // A held area starts at 640x480 with no stored output keys; it is moved to 200, 100 so
            // the replacement frame can be checked to keep that place.
            QCOMPARE(old->captureRect().size(), QSize(640, 480));
            old->setCaptureRect(QRect(200, 100, 640, 480));
        }
        clear();
        // The notice carries the new width and height, 1280 and 720.
        GEosNotify("setAreaCaptureRect", QVariantList{1280, 720});
        QCOMPARE(only({"moveSource"}), fits);
        if (held != Vela::SourceArea) {
            QVERIFY(!shownFrame());
            return;
        }
        // The old frame is destroyed by the notice itself, without flushing deferred deletes.
        QVERIFY(!old);
        CAreaCaptureFrame *frame = shownFrame();
        QVERIFY(frame);
        QCOMPARE(frame->captureRect(), QRect(200, 100, 1280, 720));
        // Polled because the engine's region follows the new frame only later.
        QTRY_COMPARE(areaOf("areaCapture"), QRect(200, 100, 1280, 720));
        // The next area pick keeps the place and the size.
        manager.switchSource(Vela::SourceCamera, nameOf(Vela::SourceCamera), true);
        QVERIFY(!shownFrame());
        manager.switchSource(Vela::SourceArea, nameOf(Vela::SourceArea), true);
        QVERIFY(shownFrame());
        QCOMPARE(shownFrame()->captureRect(), QRect(200, 100, 1280, 720));
    }

    void newFileOrDevice_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<QVariantList>("payload");
        QTest::addColumn<QStringList>("expected");
        // A payload is the kind followed by a file path or device id; it changes the source only
        // when that kind is held and the value is new, and then a commit and a move with 10
        // follow.
        QTest::newRow("media, another file")
            << int(Vela::SourceMedia) << QVariantList{2, "/media/b.mp4"}
            << QStringList{"setMediaFile(meida,/media/b.mp4)", "commitSourceChange()", "moveSource(meida,10)"};
        QTest::newRow("media, the same file") << int(Vela::SourceMedia) << QVariantList{2, "/media/a.mp4"} << QStringList();
        QTest::newRow("camera, a device")
            << int(Vela::SourceCamera) << QVariantList{6, "cam-2"}
            << QStringList{"setCameraDevice(vedio,cam-2)", "commitSourceChange()", "moveSource(vedio,10)"};
        QTest::newRow("kind not held") << int(Vela::SourceCamera) << QVariantList{2, "/media/b.mp4"} << QStringList();
        QTest::newRow("picture held") << int(Vela::SourcePicture) << QVariantList{1, "/pictures/b.png"} << QStringList();
        QTest::newRow("nothing held") << int(Vela::SourceNone) << QVariantList{11, "x"} << QStringList();
        // A payload holding only the kind changes nothing.
        QTest::newRow("short payload") << int(Vela::SourceCamera) << QVariantList{6} << QStringList();
    }

    void newFileOrDevice()
    {
        QFETCH(int, held);
        QFETCH(QVariantList, payload);
        QFETCH(QStringList, expected);
        addPictureWithFile();
        // The media source starts on "/media/a.mp4", so the "same file" row sends a value it
        // already has.
        engine()->addTemplateSource("meida", Vela::SourceMedia);
        engine()->setMediaFile("meida", "/media/a.mp4");
        DocSourceManager manager;
        if (held != Vela::SourceNone)
            manager.switchSource(Vela::VelaSourceType(held), nameOf(held), true);
        // Cleared after the setup and the held switch, so only calls caused by the notice are
        // compared.
        clear();
        GEosNotify("notifyChangeSrc", payload);
        QCOMPARE(only({"setMediaFile", "setCameraDevice", "commitSourceChange", "moveSource", "setImageFile"}), expected);
    }

    void coHostLeaving_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<bool>("handlerSet");
        QTest::addColumn<int>("undone");
        // The undo handler is called exactly once, with false, only when a kind is held, the
        // preview is swapped and a handler is set.
        QTest::newRow("swapped") << int(Vela::SourceCamera) << true << true << 1;
        QTest::newRow("not swapped") << int(Vela::SourceCamera) << false << true << 0;
        QTest::newRow("nothing held") << int(Vela::SourceNone) << true << true << 0;
        QTest::newRow("swapped, no handler") << int(Vela::SourceCamera) << true << false << 0;
    }

    void coHostLeaving()
    {
        QFETCH(int, held);
        QFETCH(bool, swapped);
        QFETCH(bool, handlerSet);
        QFETCH(int, undone);
        DocSourceManager manager;
        if (held != Vela::SourceNone)
            manager.switchSource(Vela::VelaSourceType(held), nameOf(held), true);
        CRoomInfo *room = CRoomInfo::instance();
        room->setPreviewSwapped(swapped);
        QList<bool> calls;
        if (handlerSet)
            room->previewSwapHandler = [&calls, room](bool checked) {
                calls << checked;
                room->setPreviewSwapped(!room->previewSwapped());
            };
        // A co-host leaving, with a peer id as the payload.
        GEosNotify("mevoz_source_remove", QVariantList{QStringLiteral("peer-7")});
        QCOMPARE(calls.size(), undone);
        if (undone)
            QCOMPARE(calls.first(), false);
    }

    // A switch undoes a swapped preview first, and only through a set handler.
    void switchUndoesTheSwap_data()
    {
        QTest::addColumn<bool>("swapped");
        QTest::addColumn<bool>("handlerSet");
        QTest::addColumn<QStringList>("handlerSaw");
        QTest::newRow("swapped") << true << true << QStringList{"false, no removal yet"};
        QTest::newRow("not swapped") << false << true << QStringList();
        QTest::newRow("swapped, no handler") << true << false << QStringList();
    }

    void switchUndoesTheSwap()
    {
        QFETCH(bool, swapped);
        QFETCH(bool, handlerSet);
        QFETCH(QStringList, handlerSaw);
        addPictureWithFile();
        DocSourceManager manager;
        manager.switchSource(Vela::SourcePicture, nameOf(Vela::SourcePicture), true);
        clear();
        CRoomInfo *room = CRoomInfo::instance();
        room->setPreviewSwapped(swapped);
        QStringList saw;
        if (handlerSet)
            room->previewSwapHandler = [&saw](bool checked) {
                saw << QStringLiteral("%1, %2").arg(checked ? "true" : "false",
                                                   only({"removeTemplateSource"}).isEmpty() ? "no removal yet" : "after removal");
            };
        // The switch reaches the camera in every row, handler or not.
        manager.switchSource(Vela::SourceCamera, nameOf(Vela::SourceCamera), true);
        QCOMPARE(saw, handlerSaw);
        QCOMPARE(manager.currentSourceType(), Vela::SourceCamera);
    }

    // The camera is named with the menu's own translated label.
    void cameraVisibilityAndEngineDialog()
    {
        QTranslator chinese;
        // The translation file must sit in the test binary's directory, or the test fails here.
        QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + QStringLiteral("/velalive_ch.qm")));
        QCoreApplication::installTranslator(&chinese);
        QString label;
        {
            // The manager lives in this block so it is destroyed before the translator is removed;
            // its first menu radio carries the translated camera label, and hiding then showing
            // the video source uses that label as the source name.
            DocSourceManager manager;
            const QList<QRadioButton *> radios = alive<DocSourceMenuWidget>().first()->findChildren<QRadioButton *>();
            label = radios.first()->text();
            manager.hideVideoSource(true);
            manager.hideVideoSource(false);
        }
        QCoreApplication::removeTranslator(&chinese);
        QVERIFY(label != QLatin1String("vedio"));
        QCOMPARE(named("setSourceVisible"), (QStringList{label + ",false", label + ",true"}));

        addPictureWithFile();
        // Built after the translator is gone, so this manager's camera is named "vedio".
        DocSourceManager manager;
        // openDialog asks the engine for properties only while the camera is held: neither with
        // nothing held nor with the picture held is showSourceProperties called.
        manager.openDialog({});
        manager.switchSource(Vela::SourcePicture, nameOf(Vela::SourcePicture), true);
        manager.openDialog({});
        QVERIFY(named("showSourceProperties").isEmpty());
        manager.switchSource(Vela::SourceCamera, nameOf(Vela::SourceCamera), true);
        manager.openDialog({});
        QCOMPARE(named("showSourceProperties"), QStringList{"vedio"});
    }

    void destroyedManagerLeavesNothingOnScreen_data()
    {
        QTest::addColumn<int>("held");
        QTest::newRow("area") << int(Vela::SourceArea);
        QTest::newRow("media") << int(Vela::SourceMedia);
        QTest::newRow("desktop") << int(Vela::SourceMonitor);
    }

    void destroyedManagerLeavesNothingOnScreen()
    {
        QFETCH(int, held);
        engine()->addTemplateSource("meida", Vela::SourceMedia);
        // The media gets a file so that holding it opens no properties window.
        engine()->setMediaFile("meida", "/media/a.mp4");
        {
            DocSourceManager manager;
            manager.switchSource(Vela::VelaSourceType(held), nameOf(held), true);
            // Each held kind keeps exactly one helper widget while the manager lives.
            QCOMPARE(alive<CAreaCaptureFrame>().size(), held == Vela::SourceArea ? 1 : 0);
            QCOMPARE(alive<CMediaSettingWindow>().size(), held == Vela::SourceMedia ? 1 : 0);
            QCOMPARE(alive<desktopShareWidget>().size(), held == Vela::SourceMonitor ? 1 : 0);
        }
        // The frame and the desktop bar are destroyed with the manager itself; the media window
        // and its overlay only once deferred deletes are flushed.
        QVERIFY(alive<CAreaCaptureFrame>().isEmpty());
        QVERIFY(alive<desktopShareWidget>().isEmpty());
        flushDeletes();
        QVERIFY(alive<CMediaSettingWindow>().isEmpty());
        QVERIFY(alive<CModalMessageBox>().isEmpty());
    }

    // The document area drives the manager: the preview picks the camera once
    // it is laid out, "pushButton_more" opens the menu above its bar and
    // shows the held source's name, and the press on that button that closes
    // the open menu does not open it again.
    void documentAreaOpensTheMenu()
    {
        CRoomInfo::instance()->parseLoginResult(
            QStringLiteral(R"({"module":4,"name":"Doc Room","bitrate":800,"user":{"id":"v1","name":"Teacher"}})"));
        {
            MainWindow window;
            // Away from the screen's edge, where a menu would be pushed inwards.
            window.move(100, 100);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto *area = window.findChild<CDocumentWidget *>();
            QVERIFY(area);
            auto *more = window.findChild<QPushButton *>(QStringLiteral("pushButton_more"));
            QVERIFY(more);
            // Polled because the camera is picked only once the preview is laid out.
            QTRY_COMPARE(area->sourceManager.currentSourceType(), Vela::SourceCamera);
            QCOMPARE(more->text(), QStringLiteral("vedio"));

            int opened = 0;
            QPoint openedAt;
            QPoint cursorAtClose;
            std::function<void(QMenu *)> inside;
            QTimer closer;
            // Polls for the open popup menu: each one found is counted and its place recorded, the
            // one-shot hook runs on it, and the cursor is moved to cursorAtClose before the menu
            // closes, because where the cursor is then decides whether the next click on the
            // button counts as the press that closed the menu.
            connect(&closer, &QTimer::timeout, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                ++opened;
                openedAt = menu->pos();
                if (inside)
                    std::exchange(inside, nullptr)(menu);
                QCursor::setPos(cursorAtClose);
                menu->close();
            });
            closer.start(10);

            const QPoint overButton = more->mapToGlobal(more->rect().center());
            const QPoint elsewhere = more->mapToGlobal(QPoint(0, -200));
            QString menuName;
            // The hook records the menu's object name and picks the area while the menu is open.
            inside = [&menuName](QMenu *menu) {
                menuName = menu->objectName();
                menuRow(Vela::SourceArea)->click();
            };
            cursorAtClose = overButton;
            more->click();
            QCOMPARE(opened, 1);
            QCOMPARE(menuName, QStringLiteral("AnnocementMore"));
            // The menu opens 150 pixels above the top-left corner of "widget_4".
            QCOMPARE(openedAt, window.findChild<QWidget *>(QStringLiteral("widget_4"))->mapToGlobal(QPoint(0, -150)));
            QCOMPARE(area->sourceManager.currentSourceType(), Vela::SourceArea);
            QCOMPARE(more->text(), QStringLiteral("areaCapture"));

            // The click of the press that closed the menu.
            more->click();
            // With the cursor left over the button when the menu closed, this click does not open
            // it.
            QCOMPARE(opened, 1);
            // With the cursor elsewhere at close, each later click opens the menu again.
            cursorAtClose = elsewhere;
            more->click();
            QCOMPARE(opened, 2);
            more->click();
            QCOMPARE(opened, 3);
        }
        // The room is given no main window once MainWindow is destroyed, so later tests do not see
        // it.
        CRoomInfo::instance()->setMainWindow(nullptr);
    }
};

QTEST_MAIN(tst_DocSourceManager)
#include "tst_DocSourceManager.moc"
