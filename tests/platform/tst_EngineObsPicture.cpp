// Label: obs
// The picture on libobs, read back from real X windows: the preview's size
// and placement, the placement codes of the sources, the co-host's name, and
// media sources without a playable file. Runs under a bare X server
// (xvfb-run, no window manager).

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include "QuietEngineObserver.h"
#include "TestDeadline.h"
#include "ToolOutput.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kWaitMs = 20000;
// The scene's full-canvas picture is this green and the placed picture is red. Their red and green
// channels differ by far more than near()'s tolerance of 40, so a read pixel matches only one of
// them.
const QColor kGreen(0, 160, 0);
const QColor kRed(220, 0, 0);
// What the preview shows around the canvas.
const QColor kBar(30, 34, 42);

// The engine comes from IBroadcastEngine::create, so unique_ptr hands it back through release and
// not through delete.
struct EngineDeleter {
    void operator()(IBroadcastEngine* engine) const { IBroadcastEngine::release(engine); }
};

// libobs's own lines, as they reach the program's log.
std::mutex s_logMutex;
// Qt may call a message handler on any thread, and libobs logs from its own threads, so every
// access to this list takes s_logMutex.
QStringList s_libobsLines;
// The handler that was installed before keepMessage. initTestCase stores it, keepMessage passes
// every other message on to it, and cleanupTestCase puts it back.
QtMessageHandler s_testOutput = nullptr;

// Lines starting with "libobs: " are stored here and not printed. noFileMarkNeverOpened reads them
// back through libobsLines.
void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("libobs: "))) {
        std::lock_guard<std::mutex> lock(s_logMutex);
        s_libobsLines << text;
        return;
    }
    s_testOutput(type, context, text);
}

// Returns a copy of the stored lines that contain the text, so the caller never holds the lock.
// The list is empty when no line matches.
QStringList libobsLines(const QString& containing)
{
    std::lock_guard<std::mutex> lock(s_logMutex);
    return s_libobsLines.filter(containing);
}

// Returns the path unchanged so that a call can sit inside an argument, as in the scene JSON and
// in setImageFile.
QString writePicture(const QString& path, int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    image.save(path);
    return path;
}

// Each channel must be within the tolerance. For example, pixel (10,150,20) against kGreen
// (0,160,0) differs by 10, 10 and 20, all at most 40, so it matches.
bool near(QRgb pixel, QColor expected, int tolerance = 40)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance && std::abs(qGreen(pixel) - expected.green()) <= tolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Reads the window's pixels back from the X screen, so the shot holds what libobs drew into the
// native window.
QImage grab(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

// WA_NativeWindow gives the widget an X window of its own. Its winId is what setRenderWindow
// passes to the engine.
std::unique_ptr<QWidget> nativeWindow(int width, int height)
{
    auto window = std::make_unique<QWidget>();
    window->setAttribute(Qt::WA_NativeWindow);
    window->resize(width, height);
    window->show();
    return window;
}

// A dark co-host picture in I420.
struct DarkFrame {
    // At 320x240 the Y plane is 76800 bytes and U and V are 19200 bytes each, 115200 in all, which
    // is kWidth*kHeight*3/2.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    std::vector<uint8_t> planes = std::vector<uint8_t>(size_t(kWidth * kHeight * 3 / 2), 128);
    // Y at 16 with both chroma planes at 128 is black in limited-range video, which darkPicture
    // checks as grey below 40.
    DarkFrame() { std::fill(planes.begin(), planes.begin() + kWidth * kHeight, 16); }
    // The frame points into planes and copies nothing, so this DarkFrame must outlive every push
    // of the frame. U starts at byte 76800 and V at byte 96000, with strides 320, 160 and 160.
    Vela::VideoFrame frame() const
    {
        const uint8_t* y = planes.data();
        return {{y, y + kWidth * kHeight, y + kWidth * kHeight * 5 / 4},
                {kWidth, kWidth / 2, kWidth / 2},
                int(planes.size()),
                kWidth,
                kHeight,
                Vela::VideoFormatI420,
                0};
    }
};

} // namespace

// Lets QTest::addColumn carry a SourceTransform as a data column in placementCodes_data.
Q_DECLARE_METATYPE(Vela::SourceTransform)

class tst_EngineObsPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void lastRenderWindowSizeWins();
    void previewKeepsCanvasProportions();
    void mousePressMapsThroughPlacement_data();
    void mousePressMapsThroughPlacement();
    void placementCodes_data();
    void placementCodes();
    void coHostNameOnPicture();
    void mediaWithoutPlayableFile_data();
    void mediaWithoutPlayableFile();
    void noFileMarkNeverOpened();
    void mediaPlaysOnWhileCoHostsChange();

private:
    // Waits until the pixels at the points of the window show those colours.
    bool shows(QWidget* window, const QVector<QPoint>& points, const QVector<QColor>& colours, QString* seen);

    QTemporaryDir m_dir;
    QuietEngineObserver m_observer;
    // Members are destroyed in reverse order, so this engine goes before m_observer and never
    // reports to an observer that is gone.
    std::unique_ptr<IBroadcastEngine, EngineDeleter> m_engine;
    // The 640x360 window the engine draws to between tests. Tests that point the engine at another
    // size or window set it back to this one.
    std::unique_ptr<QWidget> m_preview;
};

// Each try grabs a new shot and rewrites seen, so a failure message lists the colours of the last
// try. Returns false when the time runs out.
bool tst_EngineObsPicture::shows(QWidget* window, const QVector<QPoint>& points, const QVector<QColor>& colours,
                                 QString* seen)
{
    return QTest::qWaitFor(
        [&] {
            const QImage shot = grab(window);
            seen->clear();
            // A null shot counts as not shown, and the wait tries again.
            bool all = !shot.isNull();
            for (int i = 0; i < points.size() && !shot.isNull(); ++i) {
                const QRgb pixel = shot.pixel(points[i]);
                *seen += QColor(pixel).name() + " ";
                all = all && near(pixel, colours[i]);
            }
            return all;
        },
        kWaitMs);
}

void tst_EngineObsPicture::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Installed before the engine exists, so libobs lines from its start are stored as well.
    s_testOutput = qInstallMessageHandler(keepMessage);
    m_preview = nativeWindow(640, 360);
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));

    // The preview is given a first size while libobs starts and its real
    // size the moment libobs is there, while the starter still sets up.
    m_engine.reset(IBroadcastEngine::create(&m_observer));
    IBroadcastEngine* e = m_engine.get();
    // A first size of 320x180 while libobs is still starting. The real size follows as soon as the
    // backend stops reporting "starting", and lastRenderWindowSizeWins checks that this later size
    // is the one used.
    e->setRenderWindow(int(m_preview->winId()), 320, 180);
    QElapsedTimer starting;
    starting.start();
    // The polling loop is bounded by the time the test has left.
    const int startMs = TestDeadline::msLeft();
    // A timeout of 0 lets the loop poll every 200 µs without blocking.
    while (VelaEngine2Control::backendName(e, 0) == "starting" && starting.elapsed() < startMs)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    e->setRenderWindow(int(m_preview->winId()), 640, 360);
    QCOMPARE(QString::fromStdString(VelaEngine2Control::backendName(e, 0)), QString("obs"));

    QCOMPARE(e->initialize(), 0);
    // A 1280x720 canvas drawn into the 640x360 window is halved on both axes. The pixel
    // coordinates used by the later tests are in window pixels.
    e->setBaseResolution(1280, 720);
    e->setOutputResolution(1280, 720);
    e->setFrameRate(30);
    e->applyVideoSettings();
    // The transform {0,0,1,1} covers the whole canvas, so green shows wherever a test's own source
    // does not.
    const QJsonObject colour{{"name", "colour"},
                             {"kind", int(Vela::SourcePicture)},
                             {"visible", true},
                             {"active", true},
                             {"state", true},
                             {"transform", QJsonArray{0.0, 0.0, 1.0, 1.0, 0, 0}},
                             {"imageFile", writePicture(m_dir.filePath("green.png"), 64, 36, kGreen)}};
    QFile scene(m_dir.filePath("scene1.json"));
    QVERIFY(scene.open(QIODevice::WriteOnly));
    scene.write(QJsonDocument(QJsonObject{{"version", 1}, {"sources", QJsonArray{colour}}}).toJson());
    scene.close();
    e->loadScene(m_dir.path().toUtf8().constData(), 1);
    // Confirms the scene file was loaded and its source exists.
    QVERIFY(e->hasSource("colour"));
}

void tst_EngineObsPicture::cleanupTestCase()
{
    // The engine is released before the old handler returns, so libobs lines logged during
    // shutdown are still stored rather than printed.
    m_engine.reset();
    qInstallMessageHandler(s_testOutput);
}

void tst_EngineObsPicture::lastRenderWindowSizeWins()
{
    // Drawn at 320x180, the picture would leave the window's far corner empty.
    QString seen;
    // The point (600,330) lies outside a 320x180 drawing, so green there shows the 640x360 size
    // won.
    QVERIFY2(shows(m_preview.get(), {QPoint(600, 330), QPoint(20, 20)}, {kGreen, kGreen}, &seen), qPrintable(seen));
}

void tst_EngineObsPicture::previewKeepsCanvasProportions()
{
    // A 16:9 canvas in a 723x592 window: 723x407, with bars of 92 above and below.
    auto window = nativeWindow(723, 592);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    IBroadcastEngine* e = m_engine.get();
    // 723*9/16 = 406.7, so the canvas is 407 high, and (592-407)/2 leaves bars of about 92. The
    // points at y 40 and y 560 fall in the bars; y 110 and y 480 fall on the canvas.
    e->setRenderWindow(int(window->winId()), 723, 592);
    QString seen;
    QVERIFY2(shows(window.get(), {QPoint(360, 40), QPoint(360, 560), QPoint(4, 110), QPoint(718, 480)},
                   {kBar, kBar, kGreen, kGreen}, &seen),
             qPrintable(seen));
    e->setRenderWindow(int(m_preview->winId()), 640, 360);
}

void tst_EngineObsPicture::mousePressMapsThroughPlacement_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("source");
    // The box covers the canvas's top left quarter: window 0..361 x 92..296.
    QTest::newRow("bar above the box") << QPoint(100, 60) << QString();
    // The bar rows expect QString(): a null pointer and an empty name both become a string equal
    // to it.
    QTest::newRow("box's top edge") << QPoint(100, 100) << QString("corner");
    QTest::newRow("below the box") << QPoint(100, 320) << QString("colour");
    QTest::newRow("bar below the canvas") << QPoint(100, 560) << QString();
}

void tst_EngineObsPicture::mousePressMapsThroughPlacement()
{
    QFETCH(QPoint, at);
    QFETCH(QString, source);
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("corner", Vela::SourcePicture), 0);
    e->setSourceTransform("corner", {0.0, 0.0, 0.5, 0.5, 0, 0});
    e->setRenderWindow(int(m_preview->winId()), 723, 592);
    const Vela::PreviewMouseEvent press{1, 0, at.x(), at.y()};
    const char* hit = e->previewMousePress(&press);
    e->previewMouseRelease(&press);
    // The window size and the extra source are restored before the compare, so a failed row leaves
    // neither behind.
    e->setRenderWindow(int(m_preview->winId()), 640, 360);
    e->removeSource("corner");
    QCOMPARE(QString::fromUtf8(hit), source);
}

void tst_EngineObsPicture::placementCodes_data()
{
    QTest::addColumn<Vela::SourceTransform>("transform");
    QTest::addColumn<int>("op");
    QTest::addColumn<QVector<QPoint>>("points");
    QTest::addColumn<QVector<QColor>>("colours");
    // A 4:3 picture in the box x 64..320, y 36..144 of the 640x360 preview;
    // kept in proportion it is 144 wide: x 120..264 centred, 176..320 at the right.
    const Vela::SourceTransform box{0.1, 0.1, 0.4, 0.3, 0, 0};
    // The box is 256 wide and 108 high. At 4:3 that height gives a width of 144, centred at
    // 64+(256-144)/2 = 120. So x 70 is always outside the picture, x 150 is inside when centred,
    // and x 300 is inside when placed at the right.
    const QVector<QPoint> across{QPoint(70, 90), QPoint(150, 90), QPoint(300, 90)};
    QTest::newRow("fill") << box << -1 << across << QVector<QColor>{kRed, kRed, kRed};
    Vela::SourceTransform kept = box;
    // The rows show fitMode 2 keeping the proportions, and anchor 2 moving the kept picture to the
    // box's right.
    kept.fitMode = 2;
    QTest::newRow("kept, centred") << kept << -1 << across << QVector<QColor>{kGreen, kRed, kGreen};
    kept.anchor = 2;
    QTest::newRow("kept, bottom right") << kept << -1 << across << QVector<QColor>{kGreen, kGreen, kRed};
    // Over the whole canvas; kept in proportion, 480 wide in the middle.
    const QVector<QPoint> canvas{QPoint(20, 180), QPoint(320, 180), QPoint(620, 180), QPoint(320, 10)};
    // MoveStretch fills the whole canvas even though the transform asks for kept proportions, so
    // all four points, including the top edge at (320,10), read red.
    QTest::newRow("stretch") << kept << int(Vela::MoveStretch) << canvas
                             << QVector<QColor>{kRed, kRed, kRed, kRed};
    // Kept in proportion at the full height of 360, the 4:3 picture is 480 wide at x 80..560. So x
    // 20 and x 620 stay green, while the centre and the top edge are red.
    QTest::newRow("original proportional stretch")
        << box << int(Vela::MoveFitKeepAspect) << canvas << QVector<QColor>{kGreen, kRed, kGreen, kRed};
}

void tst_EngineObsPicture::placementCodes()
{
    QFETCH(Vela::SourceTransform, transform);
    QFETCH(int, op);
    QFETCH(QVector<QPoint>, points);
    QFETCH(QVector<QColor>, colours);
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("red", Vela::SourcePicture), 0);
    e->setImageFile("red", writePicture(m_dir.filePath("red.png"), 400, 300, kRed).toUtf8().constData());
    e->setSourceTransform("red", transform);
    // An op of -1 means the row places the source by transform only.
    if (op >= 0)
        e->moveSource("red", op);
    QString seen;
    const bool shown = shows(m_preview.get(), points, colours, &seen);
    // The source is removed before the verdict, so a failed row leaves no red picture over the
    // next one.
    e->removeSource("red");
    QVERIFY2(shown, qPrintable(seen));
}

void tst_EngineObsPicture::coHostNameOnPicture()
{
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("mevoz", Vela::SourceCoHost), 0);
    // The box is the preview's lower right quarter: x 320..640, y 180..360.
    e->setSourceTransform("mevoz", {0.5, 0.5, 0.5, 0.5, 0, 0});
    const DarkFrame dark;
    const Vela::VideoFrame frame = dark.frame();
    QTimer pushing;
    // The frame is pushed every 40 ms. The lambda captures frame, which points into dark, so the
    // timer is stopped before either goes out of scope.
    connect(&pushing, &QTimer::timeout, this, [&] { e->pushVideoFrame("mevoz", &frame); });
    pushing.start(40);
    // Light pixels at the picture's bottom left are the name's.
    auto lightInCorner = [&] {
        const QImage shot = grab(m_preview.get());
        int light = 0;
        // This region, x 322..479 and y 320..357, is the bottom left of the box spanning x
        // 320..640 and y 180..360. It counts pixels with grey above 180.
        for (int y = 320; y < 358; ++y)
            for (int x = 322; x < 480; ++x)
                light += qGray(shot.pixel(x, y)) > 180;
        return light;
    };
    // The point (560,220) is inside the box and away from the name corner. Dark there means the
    // co-host frames are being drawn.
    auto darkPicture = [&] { return qGray(grab(m_preview.get()).pixel(560, 220)) < 40; };
    QVERIFY(QTest::qWaitFor(darkPicture, kWaitMs));
    QCOMPARE(lightInCorner(), 0);

    e->setSourceDisplayName("mevoz", "Wang Fang");
    // More than 15 light pixels count as the name being drawn. withName keeps the count for the
    // failure message.
    const bool named = QTest::qWaitFor([&] { return lightInCorner() > 15; }, kWaitMs);
    const int withName = lightInCorner();
    e->setSourceDisplayName("mevoz", "");
    const bool cleared = QTest::qWaitFor([&] { return lightInCorner() == 0; }, kWaitMs);
    // Pushing stops and the source goes before any verdict, so a failure leaves no co-host behind.
    pushing.stop();
    e->removeSource("mevoz");
    QVERIFY2(named, qPrintable(QString::number(withName)));
    QVERIFY(cleared);
}

void tst_EngineObsPicture::mediaWithoutPlayableFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing") << m_dir.filePath("gone.mp4");
    // 4096 bytes of 'x' make a file that exists but cannot be decoded.
    QFile broken(m_dir.filePath("broken.mp4"));
    broken.open(QIODevice::WriteOnly);
    broken.write(QByteArray(4096, 'x'));
    broken.close();
    QTest::newRow("undecodable") << broken.fileName();
}

void tst_EngineObsPicture::mediaWithoutPlayableFile()
{
    QFETCH(QString, file);
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("clip", Vela::SourceMedia), 0);
    e->setMediaFile("clip", file.toUtf8().constData());
    // It may read as opening for a moment; then it reads as no file, for good.
    const bool none = QTest::qWaitFor([&] { return e->getMediaDuration("clip") == 0; }, kWaitMs);
    QTest::qWait(1000);
    // The second read, a second later, would catch a duration that shows up only after a late
    // open.
    const int64_t later = e->getMediaDuration("clip");
    e->removeSource("clip");
    QVERIFY(none);
    QCOMPARE(later, int64_t(0));
}

void tst_EngineObsPicture::noFileMarkNeverOpened()
{
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("list", Vela::SourceMedia), 0);
    for (int loop = 0; loop < 3; ++loop) {
        // "disable" alternates with a missing file three times, 300 ms apart, and the source ends
        // on "disable".
        e->setMediaFile("list", "disable");
        QTest::qWait(300);
        e->setMediaFile("list", m_dir.filePath("gone.mp4").toUtf8().constData());
        QTest::qWait(300);
    }
    e->setMediaFile("list", "disable");
    QTest::qWait(1000);
    QCOMPARE(e->getMediaDuration("list"), int64_t(0));
    e->removeSource("list");
    // No libobs line quotes 'disable', which shows the word never reached libobs as a file name.
    QCOMPARE(libobsLines("'disable'"), QStringList());
}

void tst_EngineObsPicture::mediaPlaysOnWhileCoHostsChange()
{
    const QString clip = m_dir.filePath("clip.mp4");
    QVERIFY(writeTestClip(clip, 4));
    IBroadcastEngine* e = m_engine.get();
    QCOMPARE(e->addSource("list", Vela::SourceMedia), 0);
    e->setSourceTransform("list", {0.0, 0.0, 0.5, 0.5, 0, 0});
    e->setMediaPlayMode("list", true);
    e->setMediaFile("list", clip.toUtf8().constData());
    // Waits until the clip has played to position 1, so it is already running when the co-hosts
    // arrive.
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPosition("list") >= 1, kWaitMs);

    // Co-host pictures and sound, as a co-host's chat pushes them.
    const DarkFrame dark;
    const Vela::VideoFrame frame = dark.frame();
    // The buffer holds 960 stereo frames. Each block claims rate/50 frames, 20 ms of sound: 960 at
    // 48 kHz, and 320 mono frames at 16 kHz after the switch. Both fit in the buffer.
    std::vector<int16_t> sound(size_t(960 * 2), 1000);
    int channels = 2;
    int rate = 48000;
    QTimer pushing;
    connect(&pushing, &QTimer::timeout, this, [&] {
        e->pushVideoFrame("mevoz", &frame);
        // The lambda reads channels and rate by reference, so the later switch to mono 16 kHz
        // changes every block from then on.
        const Vela::AudioFrame block{sound.data(), 16, rate, channels, rate / 50};
        e->pushAudioFrame("mevoz", &block);
    });
    pushing.start(20);
    // Pushing starts before the source exists, just as a chat may push frames first.
    QCOMPARE(e->addSource("mevoz", Vela::SourceCoHost), 0);
    e->setSourceDisplayName("mevoz", "first");
    e->setSourceTransform("mevoz", {0.675, 0.675, 0.3, 0.3, 2, 0});
    QTest::qWait(1500);
    // A second co-host is accepted: the first one's peer closes, the source stays.
    e->addSource("mevoz", Vela::SourceCoHost);
    e->setSourceDisplayName("mevoz", "second");
    e->showSource("mevoz", true);
    e->setSourceTransform("mevoz", {0.675, 0.675, 0.3, 0.3, 2, 0});
    channels = 1;
    rate = 16000;
    QTest::qWait(1000);

    // The media source covers the preview's top left quarter, 320x180 window pixels.
    auto mediaBox = [&] { return grab(m_preview.get()).copy(0, 0, 320, 180); };
    QImage before = mediaBox();
    int changes = 0;
    for (int i = 0; i < 6; ++i) {
        QTest::qWait(500);
        const QImage now = mediaBox();
        // Counts the 500 ms steps in which the media picture changed. At least 4 of 6 means the
        // clip kept playing through the co-host change.
        changes += now != before;
        before = now;
    }
    pushing.stop();
    e->removeSource("mevoz");
    e->removeSource("list");
    QVERIFY2(changes >= 4, qPrintable(QString::number(changes)));
}

// Builds the application object the native windows need, then runs the slots in the order they are
// declared.
QTEST_MAIN(tst_EngineObsPicture)
#include "tst_EngineObsPicture.moc"
