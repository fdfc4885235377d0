// Label: widget
#include "CAreaCaptureFrame.h"

#include "CAreaCaptureRect.h"
#include "CHandleLabel.h"
#include "EngineCalls.h"
#include "TestDataDir.h"

#include <QScreen>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;

namespace {

// Name of the area source that init adds to the engine and that every frame gets; each expected
// report string begins with it.
const char *const kSource = "area 1";

// Mouse events as a person's drag makes them: the cursor moves first.
void send(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons)
{
    // Moving the cursor first keeps QCursor::pos() equal to the event's global point for any code
    // that reads the cursor instead of the event.
    QCursor::setPos(global);
    // Mapped at send time, so once the frame has moved, the same global point gives a new local
    // point.
    const QPoint local = widget->mapFromGlobal(global);
    // Press and release name LeftButton as the causing button and moves name none, while buttons
    // gives what is held; a release therefore holds NoButton.
    QMouseEvent event(type, QPointF(local), QPointF(global),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The start is fixed once in global coordinates and the drag goes in two steps: with by = (100,
// 0), the moves land at from + (50, 0) and from + (100, 0).
void drag(QWidget *widget, const QPoint &fromLocal, const QPoint &by)
{
    const QPoint from = widget->mapToGlobal(fromLocal);
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The handle moves the frame, so later events are mapped afresh.
    send(widget, QEvent::MouseMove, from + by / 2, Qt::LeftButton);
    send(widget, QEvent::MouseMove, from + by, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

// Returns an empty string before any report, so QTRY comparisons can poll it from the start.
QString lastReport()
{
    const QStringList reports = named("setAreaCaptureRect");
    return reports.isEmpty() ? QString() : reports.last();
}

QString report(const QRect &r)
{
    // For QRect(100, 100, 640, 480) this gives "area 1,100,100,640,480".
    return QStringLiteral("%1,%2,%3,%4,%5").arg(QLatin1String(kSource)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

std::unique_ptr<CAreaCaptureFrame> placedFrame(const QRect &capture)
{
    auto frame = std::make_unique<CAreaCaptureFrame>(engine());
    // Resizing is switched on before the capture rectangle is set; withResizingOffCornersDoNothing
    // turns it off again afterwards.
    frame->setResizable(true);
    frame->setSourceName(QString::fromUtf8(kSource));
    frame->setCaptureRect(capture);
    frame->show();
    return frame;
}

} // namespace

class tst_CAreaCaptureFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void placedAndReported();
    void handleDragMovesTheCapture();
    void cornerDragStopsAtTheMinimum();
    void negativePositionsComeBackToZero();
    void smallCapturesTakeTheMinimum();
    void clearHighlightTurnsTheMarksGreen();
    void withResizingOffCornersDoNothing();
    // Last: releases the engine.
    void reportsOnlyToTheCurrentEngine();

private:
    TestDataDir m_data;
};

void tst_CAreaCaptureFrame::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
}

void tst_CAreaCaptureFrame::init()
{
    // clear() comes after adding the source, so no test counts setup calls among its reports.
    resetScene();
    engine()->addSource(kSource, Vela::SourceArea);
    clear();
}

void tst_CAreaCaptureFrame::placedAndReported()
{
    auto frame = placedFrame(QRect(100, 100, 640, 480));
    // The frame adds 5 on the left, right and bottom and 25 on top: 100 - 5 = 95, 100 - 25 = 75,
    // 640 + 10 = 650, 480 + 30 = 510.
    QCOMPARE(frame->geometry(), QRect(95, 75, 650, 510));
    QCOMPARE(frame->captureRect(), QRect(100, 100, 640, 480));
    QVERIFY(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // One report for the burst of placing and showing, 40 ms after it.
    QTRY_COMPARE(named("setAreaCaptureRect"), QStringList{report(QRect(100, 100, 640, 480))});
    // The handle text ends with the capture size in parentheses.
    QCOMPARE(frame->findChild<CHandleLabel *>()->text(), QStringLiteral("点击此处拖动(640x480)"));
    // getAreaCaptureRect fills x, y, width and height in that order; zeroing first keeps a missed
    // write visible as a mismatch.
    int rect[4] = {};
    engine()->getAreaCaptureRect(kSource, rect);
    QCOMPARE(QRect(rect[0], rect[1], rect[2], rect[3]), QRect(100, 100, 640, 480));
}

void tst_CAreaCaptureFrame::handleDragMovesTheCapture()
{
    auto frame = placedFrame(QRect(50, 100, 320, 240));
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    // The placing report is counted first, so the drag's report must be the second.
    QTRY_COMPARE(named("setAreaCaptureRect").size(), 1);
    CHandleLabel *handle = frame->findChild<CHandleLabel *>();
    drag(handle, handle->rect().center(), QPoint(100, 0));
    // The capture moves with the drag at once, while its report comes after the delay, hence QTRY
    // on the next line.
    QCOMPARE(frame->captureRect(), QRect(150, 100, 320, 240));
    QTRY_COMPARE(lastReport(), report(QRect(150, 100, 320, 240)));
    QCOMPARE(named("setAreaCaptureRect").size(), 2);
    QCOMPARE(handle->text(), QStringLiteral("点击此处拖动(320x240)"));

    // The handle keeps the frame on the desktop.
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    drag(handle, handle->rect().center(), QPoint(5000, 5000));
    // A drag far past the screen leaves the frame's last pixel on the desktop's last pixel, width
    // - 1 and height - 1.
    QCOMPARE(frame->geometry().bottomRight(), QPoint(desktop.width() - 1, desktop.height() - 1));
}

void tst_CAreaCaptureFrame::cornerDragStopsAtTheMinimum()
{
    auto frame = placedFrame(QRect(100, 100, 640, 480));
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    const QPoint bottomRight = frame->geometry().bottomRight();
    // The top-left square lies just below the handle bar.
    drag(frame.get(), QPoint(5, 25), QPoint(2000, 2000));
    // The minimum frame is 330x270, which is a 320x240 capture plus 10 and 30; the bottom-right
    // corner stays where it was.
    QCOMPARE(frame->size(), QSize(330, 270));
    QCOMPARE(frame->geometry().bottomRight(), bottomRight);
    QTRY_COMPARE(lastReport(), report(frame->captureRect()));
    QCOMPARE(frame->captureRect().size(), QSize(320, 240));

    // The bottom-right corner grows the frame with its top-left fixed.
    const QPoint topLeft = frame->pos();
    // The point 5 pixels inside the bottom-right corner; 330 + 50 = 380 and 270 + 40 = 310.
    drag(frame.get(), QPoint(frame->width() - 5, frame->height() - 5), QPoint(50, 40));
    QCOMPARE(frame->pos(), topLeft);
    QCOMPARE(frame->size(), QSize(380, 310));
}

void tst_CAreaCaptureFrame::negativePositionsComeBackToZero()
{
    auto frame = placedFrame(QRect(100, 100, 640, 480));
    frame->move(-40, 60);
    // Each negative coordinate becomes 0 while the other is kept.
    QCOMPARE(frame->pos(), QPoint(0, 60));
    frame->move(30, -10);
    QCOMPARE(frame->pos(), QPoint(30, 0));
    // The capture is the frame position plus (5, 25): (30, 0) gives (35, 25).
    QTRY_COMPARE(lastReport(), report(QRect(35, 25, 640, 480)));
}

void tst_CAreaCaptureFrame::smallCapturesTakeTheMinimum()
{
    auto frame = placedFrame(QRect(200, 200, 100, 80));
    // A 100x80 capture is raised to the 320x240 minimum, but its position of 200, 200 is kept.
    QCOMPARE(frame->size(), QSize(330, 270));
    QTRY_COMPARE(lastReport(), report(QRect(200, 200, 320, 240)));
}

void tst_CAreaCaptureFrame::clearHighlightTurnsTheMarksGreen()
{
    auto frame = placedFrame(QRect(100, 100, 640, 480));
    auto *border = frame->findChild<CAreaCaptureRect *>();
    QCOMPARE(border->borderWidth(), 5);
    // A point on the top side inside the corner mark, and one between the marks.
    const QPoint mark(10, 2);
    const QPoint side(border->width() / 2, 2);
    // The translucent border is grabbed over the window's own background.
    const auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 100; };
    const auto isGreen = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 100; };
    QImage image = border->grab().toImage();
    // Before clearHighlight the corner mark is red and the side between the marks is green.
    QVERIFY(isRed(image.pixel(mark)));
    QVERIFY(isGreen(image.pixel(side)));
    frame->clearHighlight();
    image = border->grab().toImage();
    QVERIFY(isGreen(image.pixel(mark)));
}

void tst_CAreaCaptureFrame::withResizingOffCornersDoNothing()
{
    auto frame = placedFrame(QRect(100, 100, 640, 480));
    // Switched off after placing, so the corner drag below must leave the geometry and the arrow
    // cursor unchanged.
    frame->setResizable(false);
    QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
    const QRect before = frame->geometry();
    drag(frame.get(), QPoint(5, 25), QPoint(100, 100));
    QCOMPARE(frame->geometry(), before);
    QCOMPARE(frame->cursor().shape(), Qt::ArrowCursor);
}

void tst_CAreaCaptureFrame::reportsOnlyToTheCurrentEngine()
{
    // A frame given an engine other than the adapter's reports nothing to it.
    struct Quiet : IBroadcastEngineObserver {
        // Every callback is empty; the observer only lets a second engine be created.
        void OnLoadSources() override {}
        void OnLogin(int, const char *) override {}
        void OnStartPublish(int, const char *) override {}
        void OnStopPublish(int) override {}
        void OnCreateLiveIdNotify(const char *, const char *) override {}
        void OnGetPitIdResult(const char *, const char *) override {}
        void OnRtmpAllNodeTestFinish(const char *, int, float, int, int, int, int, bool) override {}
        void OnActivateAudioSource(const char *) override {}
        void OnDeactivateAudioSource(const char *) override {}
        void OnReconnectStream() override {}
        void OnReconnectStreamSuccess() override {}
        void OnAudioVolume(const char *, float, float, float) override {}
        void OnCameraFrame(const char *, const Vela::VideoFrame *) override {}
        void OnVideoMixerFrame(const Vela::VideoFrame *) override {}
        void OnStreamTimeout() override {}
    } observer;
    IBroadcastEngine *other = IBroadcastEngine::create(&observer);
    {
        // The frame lives only in this block, so the check below also covers its destructor.
        CAreaCaptureFrame frame(other);
        frame.setSourceName(QString::fromUtf8(kSource));
        frame.setCaptureRect(QRect(100, 100, 640, 480));
        // Called directly, so the update runs now instead of waiting for the frame's timer.
        frame.slotUpdateAreaGeometry();
    }
    QVERIFY(Ctl::callsNamed(other, "setAreaCaptureRect").empty());
    IBroadcastEngine::release(other);

    // Once the adapter released its engine, neither a tick nor the destructor calls it.
    auto frame = placedFrame(QRect(100, 100, 640, 480));
    QTRY_COMPARE(named("setAreaCaptureRect").size(), 1);
    // No check follows the release; the moves, the direct tick and the reset must merely finish
    // without reaching the released engine.
    CBroadcastEngine::releaseEngine();
    frame->move(300, 300);
    frame->slotUpdateAreaGeometry();
    frame.reset();
}

QTEST_MAIN(tst_CAreaCaptureFrame)
#include "tst_CAreaCaptureFrame.moc"
