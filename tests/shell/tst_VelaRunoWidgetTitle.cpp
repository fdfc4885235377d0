// Label: widget
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "MainWindow.h"
#include "TestDataDir.h"
#include "VelaRunoWidgetTitle.h"

#include <QtTest>
#include <QCursor>
#include <QMouseEvent>
#include <QToolButton>

#include <memory>

// Dragging the frameless main window by its title strip.
class tst_VelaRunoWidgetTitle : public QObject
{
    Q_OBJECT

private:
    // Checked in initTestCase.
    TestDataDir m_data;
    // Owns the window under test. open replaces it, and cleanupTestCase destroys it.
    std::unique_ptr<MainWindow> m_window;

    // Opens a main window of a video layout, shown at its normal size.
    MainWindow* open()
    {
        // The old window is destroyed and the room's main-window pointer cleared before the next
        // login, so CRoomInfo holds no pointer to a deleted window.
        m_window.reset();
        CRoomInfo::instance()->setMainWindow(nullptr);
        CRoomInfo::instance()->parseLoginResult(
            QStringLiteral(R"({"module":2,"name":"Demo Room","bitrate":800,"user":{"id":"v1","name":"Teacher"}})"));
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        m_window->applyWindowState();
        return m_window.get();
    }

    // Looks the strip up by object name, so it gives null if the window has no child named
    // "widgetTitle".
    VelaRunoWidgetTitle* strip() const { return m_window->findChild<VelaRunoWidgetTitle*>(QStringLiteral("widgetTitle")); }

    // Presses (or not) at a point of the strip, moves the cursor by the steps and releases.
    static void drag(QWidget* strip, const QPoint& at, const QList<QPoint>& steps, bool press)
    {
        // The cursor is tracked in global coordinates. Each move maps it back through the strip,
        // so the local position accounts for how far the window has already moved.
        QPoint cursor = strip->mapToGlobal(at);
        QCursor::setPos(cursor);
        if (press)
            QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, at);
        // Moves carry LeftButton only after a press. Without one they are plain hover moves.
        const Qt::MouseButtons buttons = press ? Qt::LeftButton : Qt::NoButton;
        for (const QPoint& step : steps) {
            cursor += step;
            QCursor::setPos(cursor);
            QMouseEvent move(QEvent::MouseMove, strip->mapFromGlobal(cursor), cursor, Qt::NoButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(strip, &move);
        }
        if (press)
            QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, strip->mapFromGlobal(cursor));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
    }

    void cleanupTestCase()
    {
        m_window.reset();
        CRoomInfo::instance()->setMainWindow(nullptr);
    }

    void dragWindow_data()
    {
        QTest::addColumn<QString>("sizeButton");
        QTest::addColumn<int>("sizeState");
        QTest::addColumn<QPoint>("pressAt");
        QTest::addColumn<bool>("press");
        QTest::addColumn<bool>("moves");

        // sizeState is 1 for normal, 0 for mini and 2 for maximised, as each size button sets it
        // in these rows.
        QTest::newRow("normal, from the middle") << "" << 1 << QPoint(300, 20) << true << true;
        QTest::newRow("normal, from the left edge") << "" << 1 << QPoint(1, 1) << true << true;
        // Moving the cursor without a press must leave the window where it is.
        QTest::newRow("normal, no button") << "" << 1 << QPoint(300, 20) << false << false;
        QTest::newRow("mini") << "miniClientBtn" << 0 << QPoint(100, 20) << true << true;
        // A maximised window must not move while dragged.
        QTest::newRow("maximised") << "toolButtonMaxSize" << 2 << QPoint(300, 20) << true << false;
    }

    void dragWindow()
    {
        QFETCH(QString, sizeButton);
        QFETCH(int, sizeState);
        QFETCH(QPoint, pressAt);
        QFETCH(bool, press);
        QFETCH(bool, moves);

        MainWindow* window = open();
        if (!sizeButton.isEmpty())
            window->findChild<QToolButton*>(sizeButton)->click();
        QCOMPARE(window->sizeState(), sizeState);
        const QPoint before = window->pos();

        // The window follows the cursor step by step, whatever the press point.
        drag(strip(), pressAt, {QPoint(30, 20), QPoint(-12, 7)}, press);
        // The two steps add up to (30-12, 20+7) = (18, 27).
        QCOMPARE(window->pos(), moves ? before + QPoint(18, 27) : before);
        QCOMPARE(window->sizeState(), sizeState);
    }

    void releaseEndsDrag()
    {
        MainWindow* window = open();
        drag(strip(), QPoint(300, 20), {QPoint(10, 10)}, true);
        const QPoint dropped = window->pos();
        // After the release, hover moves alone must not carry the window any further.
        drag(strip(), QPoint(300, 20), {QPoint(25, 5)}, false);
        QCOMPARE(window->pos(), dropped);
    }

    void doubleClickDoesNothing_data()
    {
        QTest::addColumn<QString>("sizeButton");
        QTest::addColumn<int>("sizeState");
        QTest::newRow("normal") << "" << 1;
        QTest::newRow("maximised") << "toolButtonMaxSize" << 2;
    }

    void doubleClickDoesNothing()
    {
        QFETCH(QString, sizeButton);
        QFETCH(int, sizeState);
        MainWindow* window = open();
        if (!sizeButton.isEmpty())
            window->findChild<QToolButton*>(sizeButton)->click();
        const QRect before = window->geometry();
        // showMaxSize must not be emitted by a double click.
        QSignalSpy maxSize(strip(), &VelaRunoWidgetTitle::showMaxSize);

        QTest::mouseDClick(strip(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
        // Lets any queued reaction to the double click run before the checks.
        QCoreApplication::processEvents();
        QCOMPARE(window->sizeState(), sizeState);
        QCOMPARE(window->geometry(), before);
        QCOMPARE(maxSize.count(), 0);
    }

    void stripWithoutParentMovesNothing()
    {
        open();
        // The window passed to the constructor does not become a parent widget, as the next line
        // checks. The strip therefore stands alone as its own top-level window.
        VelaRunoWidgetTitle alone(m_window.get());
        QVERIFY(!alone.parentWidget());
        alone.setGeometry(100, 100, 200, 40);
        alone.show();
        // Waits until the strip is on screen so that mapToGlobal and the cursor moves refer to a
        // shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&alone));
        const QPoint before = alone.pos();
        drag(&alone, QPoint(50, 20), {QPoint(30, 20)}, true);
        // A strip with no parent widget has no window to move, and it stays put itself.
        QCOMPARE(alone.pos(), before);
    }
};

QTEST_MAIN(tst_VelaRunoWidgetTitle)
#include "tst_VelaRunoWidgetTitle.moc"
