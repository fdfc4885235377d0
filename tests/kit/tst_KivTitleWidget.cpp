// Label: widget
#include "KivDialog.h"
#include "KivTitleWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

// Drives KivDialog's title bar with synthetic mouse events to check dragging, the limit near the
// bottom of the work area, double-click maximize and restore, and the close button.
class tst_KivTitleWidget : public QObject
{
    Q_OBJECT

private slots:
    void drag_data();
    void drag();
    void dragWhileMaximized();
    void closeButton();
};

namespace {
// This is the height of the primary screen's area left free by panels. The expected drag limits
// are worked out from it.
int workAreaHeight()
{
    return QGuiApplication::primaryScreen()->availableGeometry().height();
}

// Sends a move with the left button reported as held, so the title bar takes it as a drag step.
// The position is given globally and mapped into the widget.
void moveTo(QWidget *widget, const QPoint &global)
{
    QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}
}

// The press is at (50, 2) on a dialog at (100, 100). Moving to (300, 200) shifts the dialog by
// (150, 98), to (250, 198).
void tst_KivTitleWidget::drag_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("windowPos");
    QTest::addColumn<bool>("cursorHeld");

    const int h = workAreaHeight();
    QTest::newRow("inside the work area") << QPoint(300, 200) << QPoint(250, 198) << false;
    // Following the cursor would put y at h - 5, but the window stops at h - 10.
    QTest::newRow("top edge limited") << QPoint(300, h - 3) << QPoint(250, h - 10) << false;
    // With the cursor below the work area, the window still stops at h - 10 and the cursor is
    // pulled back to the last row, h - 1.
    QTest::newRow("below the work area") << QPoint(300, h + 80) << QPoint(250, h - 10) << true;
}

void tst_KivTitleWidget::drag()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, windowPos);
    QFETCH(bool, cursorHeld);

    KivDialog dialog;
    dialog.setGeometry(100, 100, 400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    KivTitleWidget *title = dialog.titleWidget();

    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 2));
    moveTo(title, cursor);

    QCOMPARE(dialog.x(), windowPos.x());
    // For every row, y never goes past h - 10.
    QVERIFY2(dialog.y() <= workAreaHeight() - 10, qPrintable(QString::number(dialog.y())));
    if (!cursorHeld)
        QCOMPARE(dialog.y(), windowPos.y());
    else
        QCOMPARE(QCursor::pos().y(), workAreaHeight() - 1);

    // After the release the title bar no longer drags.
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    const QPoint released = dialog.pos();
    moveTo(title, QPoint(20, 20));
    QCOMPARE(dialog.pos(), released);
}

void tst_KivTitleWidget::dragWhileMaximized()
{
    KivDialog dialog;
    dialog.setGeometry(100, 100, 400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    KivTitleWidget *title = dialog.titleWidget();
    title->setMaximizeButtonVisible(true);

    // A double-click maximizes the dialog to exactly the available geometry and changes the
    // tooltip of button 1. The second double-click must restore the geometry from before, 100,
    // 100, 400, 300.
    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QCOMPARE(dialog.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    QCOMPARE(title->button(1)->toolTip(), QStringLiteral("还原"));
    const QPoint maximized = dialog.pos();
    // While maximized, a drag must leave the window where it is.
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    moveTo(title, QPoint(300, 200));
    QCOMPARE(dialog.pos(), maximized);
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));

    QTest::mouseDClick(title, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    QCOMPARE(dialog.geometry(), QRect(100, 100, 400, 300));
    QCOMPARE(title->button(1)->toolTip(), QStringLiteral("最大化"));
}

void tst_KivTitleWidget::closeButton()
{
    KivDialog dialog;
    dialog.resize(300, 200);
    QSignalSpy closeWidget(dialog.titleWidget(), &KivTitleWidget::closeWidget);
    QSignalSpy closed(&dialog, &KivDialog::close);
    QPushButton *button = dialog.titleWidget()->button(2);
    // exec() blocks, so the click is queued to run from inside its event loop.
    QTimer::singleShot(0, button, &QPushButton::click);

    // One click must end exec with 0, emit closeWidget once, fire the close spy once and hide the
    // dialog.
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(closeWidget.count(), 1);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!dialog.isVisible());
    dialog.show();
    // By default only the close button shows. Buttons 0 and 1 stay hidden until enabled, as
    // setMaximizeButtonVisible does in dragWhileMaximized.
    QVERIFY(button->isVisible());
    QVERIFY(!dialog.titleWidget()->button(0)->isVisible());
    QVERIFY(!dialog.titleWidget()->button(1)->isVisible());
}

QTEST_MAIN(tst_KivTitleWidget)
#include "tst_KivTitleWidget.moc"
