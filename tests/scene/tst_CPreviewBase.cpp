// Label: widget
#include "CPreviewBase.h"

#include "BusRecorder.h"
#include "CSourceSettingWindow.h"
#include "EngineCalls.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "ModalAnswers.h"
#include "TestDataDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;

namespace {

// Colour the preview is expected to paint where the engine has drawn nothing; `near` matches it
// with a tolerance, so slight differences in the grabbed pixels still pass.
const QColor kDark(30, 34, 42);

// A top-level window holding one preview in a layout, as the layouts do.
struct Host {
    QWidget window;
    CPreviewBase *preview;
    // Takes an already built preview through `own`, or makes a plain CPreviewBase. A minimum size
    // rather than a fixed one lets the layout grow the preview when the window is maximised or the
    // minimum is raised. `addWidget` makes the preview a child of `window`, so destroying the Host
    // destroys the preview too.
    explicit Host(const QSize &previewSize = QSize(320, 180), CPreviewBase *own = nullptr)
    {
        auto *layout = new QVBoxLayout(&window);
        // The margins keep the preview 20 pixels in from the sides and 30 from the top and bottom,
        // so its position differs from the window's.
        layout->setContentsMargins(20, 30, 20, 30);
        preview = own ? own : new CPreviewBase;
        preview->setMinimumSize(previewSize);
        layout->addWidget(preview);
        // A white window makes the dark the preview paints stand out in the screen grabs.
        window.setStyleSheet(QStringLiteral("background: white;"));
        window.move(100, 100);
    }
};

// The QImage constructor only wraps the engine picture's buffer, which belongs to the local
// `picture`; `copy()` gives the returned image its own pixels. When given, `count` receives the
// picture's count.
QImage rendered(int *count = nullptr)
{
    const Ctl::RenderedPicture picture = Ctl::renderedPicture(engine());
    if (count)
        *count = picture.count;
    return QImage(reinterpret_cast<const uchar *>(picture.pixels.data()), picture.width, picture.height,
                  QImage::Format_RGB32)
        .copy();
}

// All three channels must exceed 180: white text (255,255,255) counts, while pure red (255,0,0)
// and kDark do not.
bool isLight(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) > 180 && qBlue(p) > 180;
}

// QRect's right() and bottom() are inclusive, so the loops cover the whole area; for example,
// QRect(0,0,4,2) scans 8 pixels.
int lightPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isLight(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// Each channel is compared on its own; for example, (33,34,40) is near kDark at the default
// tolerance of 6 but not at the tolerance of 2 used with the screen grabs.
bool near(QRgb p, const QColor &c, int tolerance = 6)
{
    return qAbs(qRed(p) - c.red()) <= tolerance && qAbs(qGreen(p) - c.green()) <= tolerance
           && qAbs(qBlue(p) - c.blue()) <= tolerance;
}

// The scene of showsTheScene: the picture in the top-left quarter with its
// name in the corner, the text in the bottom-right quarter, dark elsewhere.
void checkScene(const QImage &image)
{
    // For a 640x360 image, the picture probe is at (80,45), the label strip spans x 0..127 and y
    // 144..179, the text area starts at (320,180), and the dark probe at (480,90) lies in the
    // top-right quarter, which no source covers.
    const int w = image.width();
    const int h = image.height();
    const QRgb inPicture = image.pixel(w / 8, h / 8);
    // Red above 200 with green and blue below 60 is the filled red.png.
    QVERIFY2(qRed(inPicture) > 200 && qGreen(inPicture) < 60 && qBlue(inPicture) < 60, "picture drawn");
    QVERIFY2(lightPixels(image, QRect(0, h * 2 / 5, w / 5, h / 10)) >= 10, "name label drawn");
    QVERIFY2(lightPixels(image, QRect(w / 2, h / 2, w / 2, h / 2)) >= 30, "text drawn");
    QVERIFY2(near(image.pixel(w * 3 / 4, h / 4), kDark), "dark background");
}

// The engine may not have a mask yet, so callers test the returned pointer before reading it.
std::shared_ptr<Vela::_MaskData> engineMask()
{
    std::shared_ptr<Vela::_MaskData> mask;
    engine()->getMaskData(mask);
    return mask;
}

// The preview's position mapped to global coordinates, less 5 across and 7 down; the mask tests
// compare the engine record's x and y with this point.
QPoint expectedMaskPlace(CPreviewBase *preview)
{
    return preview->mapToGlobal(preview->pos()) - QPoint(5, 7);
}

} // namespace

// Each test builds its own Host; init resets document mode, the scene and the recorded posts, so
// counts in one test see nothing from another.
class tst_CPreviewBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // The first two run first: only the first show in the process attaches.
    void hiddenPreviewAttachesOnceWhenShown();
    void secondPreviewDoesNotAttachOnShow();
    void showsTheScene();
    void paintsDarkWhereTheEngineHasNotDrawn();
    void mouseRecords_data();
    void mouseRecords();
    void rightPressOnCoHostOpensNoMenu();
    void menuEntries_data();
    void menuEntries();
    void propertiesOfAPicture();
    void documentModeWritesNoMask();
    void maskFollowsTheWindow();
    void destroyedPreviewWithdrawsItsPixels();
    // Last: releases the engine.
    void withoutAnEngine();

private:
    // Must be valid before anything runs; initTestCase stops otherwise.
    TestDataDir m_data;
    // The four recorders are subscribed in initTestCase to notifyUpdateSource, notifyRemoveSource,
    // loadProperties and showVideoDevice; each keeps the argument lists posted under its name, in
    // order.
    BusRecorder m_updates;
    BusRecorder m_removes;
    BusRecorder m_properties;
    BusRecorder m_videoDevice;
};

void tst_CPreviewBase::initTestCase()
{
    QVERIFY(m_data.isValid());
    // The engine must exist for every test except the last one, which releases it.
    QVERIFY(CBroadcastEngine::instance());
    GEosSubscribe("notifyUpdateSource", &m_updates, SLOT(onPost(const QVariantList &)));
    GEosSubscribe("notifyRemoveSource", &m_removes, SLOT(onPost(const QVariantList &)));
    GEosSubscribe("loadProperties", &m_properties, SLOT(onPost(const QVariantList &)));
    GEosSubscribe("showVideoDevice", &m_videoDevice, SLOT(onPost(const QVariantList &)));
}

void tst_CPreviewBase::init()
{
    // documentModeWritesNoMask turns document mode on; this turns it off again for every other
    // test.
    setDocumentMode(false);
    resetScene();
    for (BusRecorder *recorder : {&m_updates, &m_removes, &m_properties, &m_videoDevice})
        recorder->posts.clear();
}

void tst_CPreviewBase::cleanup()
{
    // Drops any answer function a test installed, so a later message box is not answered by a
    // lambda that captured an earlier data row.
    KivMessageBox::setAnswerFunction(nullptr);
}

void tst_CPreviewBase::hiddenPreviewAttachesOnceWhenShown()
{
    Host host(QSize(640, 360));
    // The maximum size pins the preview at exactly 640x360, so the size in the expected call is
    // known.
    host.preview->setMaximumSize(640, 360);
    host.preview->hide();
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // While the preview is hidden, no render window is handed over, even though its window is
    // exposed.
    QCOMPARE(named("setRenderWindow").size(), 0);

    host.preview->show();
    QTRY_COMPARE(named("setRenderWindow").size(), 1);
    // With QT_SCALE_FACTOR set to 2, 640x360 becomes 1280x720; that exact value is checked only in
    // that environment.
    const QSize pixels = QSize(640, 360) * qreal(host.preview->devicePixelRatio());
    if (qgetenv("QT_SCALE_FACTOR") == "2")
        QCOMPARE(pixels, QSize(1280, 720));
    // The recorded call has the form "winId,width,height", using device pixels.
    QCOMPARE(named("setRenderWindow").first(), QStringLiteral("%1,%2,%3")
                                                   .arg(int(host.preview->winId()))
                                                   .arg(pixels.width())
                                                   .arg(pixels.height()));
    // Attaching also brings exactly one updatePreview call.
    QCOMPARE(named("updatePreview").size(), 1);
    // Attached once: the retry ends with the attachment.
    QTest::qWait(100);
    QCOMPARE(named("setRenderWindow").size(), 1);
}

void tst_CPreviewBase::secondPreviewDoesNotAttachOnShow()
{
    // The first test used up the one attachment on show, so this preview makes no setRenderWindow
    // call, even after 100 ms.
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QTest::qWait(100);
    QCOMPARE(named("setRenderWindow").size(), 0);
}

void tst_CPreviewBase::showsTheScene()
{
    // Builds a scene folder with a 64x64 red picture and a JSON file with two sources. Their
    // transforms put Board in the top-left quarter and the caption in the bottom-right, the layout
    // that checkScene probes.
    QTemporaryDir folder;
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString picture = folder.filePath(QStringLiteral("red.png"));
    QVERIFY(red.save(picture));
    const QJsonArray sources{
        QJsonObject{{"name", "Board"}, {"kind", 1}, {"imageFile", picture}, {"transform", QJsonArray{0, 0, 0.5, 0.5, 0, 0}}},
        QJsonObject{{"name", "caption"}, {"kind", 0}, {"text", "Hello"}, {"transform", QJsonArray{0.5, 0.5, 0.5, 0.5, 0, 0}}}};
    QFile scene(folder.filePath(QStringLiteral("scene1.json")));
    QVERIFY(scene.open(QIODevice::WriteOnly));
    scene.write(QJsonDocument(QJsonObject{{"version", 1}, {"sources", sources}}).toJson());
    scene.close();
    engine()->setBaseResolution(1280, 720);
    // The loader is given the folder and 1, the number in the file name scene1.json.
    engine()->loadScene(folder.path().toUtf8().constData(), 1);

    Host host(QSize(640, 360));
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // Automatic attachment happens only once per process, so this test hands the render window
    // over itself.
    host.preview->slotSetRenderWindow();
    const QSize pixels = host.preview->size() * qreal(host.preview->devicePixelRatio());
    // Rendering lags the hand-over. The test waits first for the picture to reach the device-pixel
    // size, then for at least 30 light pixels in the bottom-right quarter, before it checks the
    // whole scene.
    QTRY_COMPARE(rendered().size(), pixels);
    QTRY_VERIFY(lightPixels(rendered(), QRect(QPoint(pixels.width() / 2, pixels.height() / 2), pixels / 2)) >= 30);
    checkScene(rendered());

    // Maximised, the main window hands the preview over again at its new size.
    host.window.showMaximized();
    // The layout enlarges the preview only after the window manager maximises the window, so the
    // test waits for it.
    QTRY_VERIFY(host.preview->width() > 640);
    host.preview->slotSetRenderWindow();
    const QSize larger = host.preview->size() * qreal(host.preview->devicePixelRatio());
    QTRY_COMPARE(rendered().size(), larger);
    checkScene(rendered());
}

void tst_CPreviewBase::paintsDarkWhereTheEngineHasNotDrawn()
{
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // The grab is in device pixels, so the preview's centre, mapped into the window, is scaled by
    // the device pixel ratio before the pixel is read.
    const auto centre = [&] {
        const QImage shot = host.window.screen()->grabWindow(host.window.winId()).toImage();
        const QPoint at = host.preview->mapTo(&host.window, host.preview->rect().center());
        return shot.pixel(at * host.window.devicePixelRatio());
    };
    QTRY_VERIFY(near(centre(), kDark, 2));
    // A larger preview is dark in its new part as well.
    host.preview->setMinimumSize(500, 400);
    QTRY_VERIFY(host.preview->height() >= 400);
    // (490,390) lies in the area added by growing from 320x180 to 500x400.
    const QPoint corner = host.preview->mapTo(&host.window, QPoint(490, 390)) * host.window.devicePixelRatio();
    QTRY_VERIFY(near(host.window.screen()->grabWindow(host.window.winId()).toImage().pixel(corner), kDark, 2));
}

void tst_CPreviewBase::mouseRecords_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    // `press` is the expected "button,modifiers" prefix. Left maps to 0, right and middle to 1;
    // shift to 2, control to 4, alt to 8, and shift with control together to 0.
    QTest::addColumn<QString>("press");

    QTest::newRow("left") << int(Qt::LeftButton) << int(Qt::NoModifier) << "0,0";
    QTest::newRow("shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << "0,2";
    QTest::newRow("control") << int(Qt::LeftButton) << int(Qt::ControlModifier) << "0,4";
    QTest::newRow("alt") << int(Qt::LeftButton) << int(Qt::AltModifier) << "0,8";
    QTest::newRow("shift and control") << int(Qt::LeftButton) << int(Qt::ShiftModifier | Qt::ControlModifier) << "0,0";
    QTest::newRow("right") << int(Qt::RightButton) << int(Qt::NoModifier) << "1,0";
    QTest::newRow("middle with alt") << int(Qt::MiddleButton) << int(Qt::AltModifier) << "1,8";
}

void tst_CPreviewBase::mouseRecords()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QString, press);

    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // Empties the recorded engine calls, so only this test's mouse calls are compared.
    clear();
    const auto b = Qt::MouseButton(button);
    const auto m = Qt::KeyboardModifiers(modifiers);
    QTest::mousePress(host.preview, b, m, QPoint(30, 40));
    // The move is built by hand with `b` as the held buttons and `m` as the modifiers.
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 44), host.preview->mapToGlobal(QPoint(35, 44)), Qt::NoButton, b, m);
    QApplication::sendEvent(host.preview, &move);
    QTest::mouseRelease(host.preview, b, m, QPoint(35, 44));

    QCOMPARE(named("previewMousePress"), QStringList{press + QStringLiteral(",30,40")});
    // A move names no button, so it always carries 1.
    QCOMPARE(named("previewMouseMove"), QStringList{QStringLiteral("1,%1,35,44").arg(press.section(',', 1))});
    QCOMPARE(named("previewMouseRelease"), QStringList{press + QStringLiteral(",35,44")});
}

void tst_CPreviewBase::rightPressOnCoHostOpensNoMenu()
{
    // With a co-host source present, a right press is still recorded, but no menu opens.
    engine()->addSource("mevoz", Vela::SourceCoHost);
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    clear();
    bool menuOpened = false;
    // If the press opened a menu, this runs inside the menu's event loop, marks it and closes it,
    // so the test can go on.
    QTimer::singleShot(0, [&menuOpened] {
        if (QMenu *menu = ModalAnswers::openMenu()) {
            menuOpened = true;
            menu->close();
        }
    });
    QTest::mousePress(host.preview, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(named("previewMousePress"), QStringList{QStringLiteral("1,0,10,10")});
    QVERIFY(!menuOpened);
}

void tst_CPreviewBase::menuEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("updates");
    QTest::addColumn<QVariantList>("removed");
    // `kind` is the source type; `updates` is the number of notifyUpdateSource posts; `removed`
    // and `properties` are each the one expected post, or empty for none.
    QTest::addColumn<QVariantList>("properties");

    const int ok = KivMessageBox::Ok;
    const int cancel = KivMessageBox::Cancel;
    // A confirmed delete removes Board, with one update post and one remove post; a cancelled
    // delete does nothing. The four move entries call moveSource with 0 to 3, the stretch entry
    // calls it with 10 and posts no update, and Properties on a kind 2 source posts loadProperties
    // with the name.
    QTest::newRow("delete, ok") << "delete" << ok << 1 << QStringList{"removeSource(Board)"} << 1
                                << QVariantList{QStringLiteral("Board")} << QVariantList();
    QTest::newRow("delete, cancel") << "delete" << cancel << 1 << QStringList() << 0 << QVariantList() << QVariantList();
    QTest::newRow("up") << "Up" << 0 << 1 << QStringList{"moveSource(Board,0)"} << 1 << QVariantList() << QVariantList();
    QTest::newRow("down") << "Down" << 0 << 1 << QStringList{"moveSource(Board,1)"} << 1 << QVariantList()
                          << QVariantList();
    QTest::newRow("top") << "top" << 0 << 1 << QStringList{"moveSource(Board,2)"} << 1 << QVariantList() << QVariantList();
    QTest::newRow("bottom") << "Bottom" << 0 << 1 << QStringList{"moveSource(Board,3)"} << 1 << QVariantList()
                            << QVariantList();
    QTest::newRow("fit posts nothing") << "Original proportional stretch" << 0 << 1
                                       << QStringList{"moveSource(Board,10)"} << 0 << QVariantList() << QVariantList();
    QTest::newRow("properties of media") << "Properties" << 0 << 2 << QStringList() << 0 << QVariantList()
                                         << QVariantList{QStringLiteral("Board")};
}

void tst_CPreviewBase::menuEntries()
{
    QFETCH(QString, entry);
    QFETCH(int, answer);
    QFETCH(int, kind);
    QFETCH(QStringList, calls);
    QFETCH(int, updates);
    QFETCH(QVariantList, removed);
    QFETCH(QVariantList, properties);

    engine()->addSource("Board", Vela::VelaSourceType(kind));
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    clear();
    // Every message box then returns the row's answer instead of waiting for the user.
    KivMessageBox::setAnswerFunction([answer](KivMessageBox &) { return answer; });
    // The menu that the right press opens is answered with the row's entry.
    ModalAnswers::answerMenu(entry);
    // The middle is on the canvas whatever bars the window's shape puts around it.
    QTest::mousePress(host.preview, Qt::RightButton, Qt::NoModifier, host.preview->rect().center());

    // `only` keeps just the recorded calls with these two names.
    QCOMPARE(only({"removeSource", "moveSource"}), calls);
    QCOMPARE(m_updates.posts.size(), updates);
    // Either exactly one post, equal to the row's list, or none.
    QCOMPARE(m_removes.posts, removed.isEmpty() ? QList<QVariantList>() : QList<QVariantList>{removed});
    QCOMPARE(m_properties.posts, properties.isEmpty() ? QList<QVariantList>() : QList<QVariantList>{properties});
}

void tst_CPreviewBase::propertiesOfAPicture()
{
    engine()->addSource("Board", Vela::SourcePicture);
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QPointer<CSourceSettingWindow> shown;
    ModalAnswers::whenVisible<CSourceSettingWindow>([&shown](CSourceSettingWindow *window) {
        shown = window;
        // Rejecting the settings window leaves Board in place and posts no loadProperties.
        window->reject();
    });
    ModalAnswers::answerMenu(QStringLiteral("Properties"));
    QTest::mousePress(host.preview, Qt::RightButton, Qt::NoModifier, host.preview->rect().center());
    QVERIFY(shown);
    QVERIFY(m_properties.posts.isEmpty());
    // Window and overlay go once the event loop runs.
    QTRY_VERIFY(!shown);
    QVERIFY(engine()->hasSource("Board"));
}

void tst_CPreviewBase::documentModeWritesNoMask()
{
    setDocumentMode(true);
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    // Three resizes in a row give a single showVideoDevice post with no arguments. A further
    // resize, even after 800 ms, posts nothing more, and no setMaskData call is made.
    for (int i = 1; i <= 3; ++i) {
        host.preview->setMinimumSize(320 + 20 * i, 180 + 10 * i);
        QTRY_COMPARE(host.preview->width(), 320 + 20 * i);
    }
    QTRY_COMPARE(m_videoDevice.posts.size(), 1);
    QCOMPARE(m_videoDevice.posts.first(), QVariantList());
    host.preview->setMinimumSize(500, 300);
    QTest::qWait(800);
    QCOMPARE(m_videoDevice.posts.size(), 1);
    QCOMPARE(named("setMaskData").size(), 0);
}

void tst_CPreviewBase::maskFollowsTheWindow()
{
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    CPreviewBase *preview = host.preview;
    // Waits until the engine holds a mask at the place expected for the preview.
    QTRY_VERIFY(engineMask() && QPoint(engineMask()->x, engineMask()->y) == expectedMaskPlace(preview));
    const std::shared_ptr<Vela::_MaskData> before = engineMask();
    // A copy by value keeps the field values from this moment for the comparisons after the move.
    const Vela::_MaskData fields = *before;
    QCOMPARE(QSize(fields.width, fields.height), preview->size());
    QVERIFY(fields.composition);

    // An idle preview hands nothing over.
    clear();
    // Nothing changes for 350 ms, so no setMaskData call is expected.
    QTest::qWait(350);
    QCOMPARE(named("setMaskData").size(), 0);

    // Moving the window 10 pixels right moves the mask's x by 10 and makes exactly one call.
    host.window.move(host.window.pos() + QPoint(10, 0));
    QTRY_COMPARE(engineMask()->x, fields.x + 10);
    const std::shared_ptr<Vela::_MaskData> after = engineMask();
    QCOMPARE(QPoint(after->x, after->y), expectedMaskPlace(preview));
    QCOMPARE(named("setMaskData").size(), 1);
    // A new record: the one handed over before is left as it was.
    QVERIFY(after != before);
    QCOMPARE(before->x, fields.x);
    QCOMPARE(before->y, fields.y);
    QCOMPARE(before->bits, fields.bits);
    // The new record points into the live mask: black with the red word.
    QCOMPARE(after->byteCount, preview->width() * preview->height() * 4);
    // The engine's own copy of the last mask must match, byte for byte, the memory the record
    // points at.
    const std::vector<uint8_t> copied = Ctl::lastMaskPixels(engine());
    QCOMPARE(int(copied.size()), after->byteCount);
    QVERIFY(std::memcmp(copied.data(), after->bits, copied.size()) == 0);
    // Wraps the record's bits without copying, to read the live mask.
    const QImage mask(after->bits, after->width, after->height, QImage::Format_RGB32);
    QCOMPARE(mask.pixelColor(0, 0), QColor(Qt::black));
    int red = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            red += qRed(mask.pixel(x, y)) > 200 && qGreen(mask.pixel(x, y)) < 60 ? 1 : 0;
    QVERIFY(red > 100);
}

void tst_CPreviewBase::destroyedPreviewWithdrawsItsPixels()
{
    // Held through a pointer so the window and its child preview can be destroyed in the middle of
    // the test.
    auto host = std::make_unique<Host>();
    host->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host->window));
    QTRY_VERIFY(engineMask() && engineMask()->bits
                && QPoint(engineMask()->x, engineMask()->y) == expectedMaskPlace(host->preview));
    // Copied before the destruction, so the expected call can be built from it afterwards.
    const Vela::_MaskData last = *engineMask();
    clear();
    host.reset();
    // Exactly one call, of the form "true,x,y,width,height,0", using the last mask's place and
    // size.
    QCOMPARE(named("setMaskData"), QStringList{QStringLiteral("true,%1,%2,%3,%4,0")
                                                   .arg(last.x)
                                                   .arg(last.y)
                                                   .arg(last.width)
                                                   .arg(last.height)});
    QCOMPARE(engineMask()->bits, nullptr);
    QVERIFY(Ctl::lastMaskPixels(engine()).empty());
}

void tst_CPreviewBase::withoutAnEngine()
{
    // Runs last because it releases the engine. Resizing, mouse presses, a new render window and a
    // mask refresh must then all go through, and the enlarged area must still be painted dark.
    Host host;
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    CBroadcastEngine::releaseEngine();
    QVERIFY(!CBroadcastEngine::engine());
    host.preview->setMinimumSize(400, 300);
    QTRY_VERIFY(host.preview->width() >= 400);
    QTest::mousePress(host.preview, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(host.preview, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    host.preview->slotSetRenderWindow();
    host.preview->refreshMaskData();
    // (390,290) lies in the area added by growing from 320x180 to 400x300.
    const QPoint corner = host.preview->mapTo(&host.window, QPoint(390, 290)) * host.window.devicePixelRatio();
    QTRY_VERIFY(near(host.window.screen()->grabWindow(host.window.winId()).toImage().pixel(corner), kDark, 2));
}

QTEST_MAIN(tst_CPreviewBase)
#include "tst_CPreviewBase.moc"
