// Label: widget
#include "CSuspensionWidget.h"

#include <QTimer>
#include <QtTest>

class tst_CSuspensionWidget : public QObject
{
    Q_OBJECT

private slots:
    void hidesAfterInterval();
    void keptTextStays();
    void preferredSize();
};

namespace {
QTimer *hideTimer(CSuspensionWidget &widget)
{
    // Null while no hide timer exists; otherwise it is the only direct QTimer child.
    return widget.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

void fire(QTimer *timer)
{
    // Emits timeout directly instead of waiting out the interval.
    QMetaObject::invokeMethod(timer, "timeout");
}
}

void tst_CSuspensionWidget::hidesAfterInterval()
{
    CSuspensionWidget widget;
    // false marks a passing text, which starts a hide timer of 3000 ms by default.
    widget.showText(QStringLiteral("network lost"), false);
    widget.show();

    QTimer *timer = hideTimer(widget);
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 3000);
    fire(timer);
    QVERIFY(widget.isHidden());

    // An interval set by the owner holds for the next texts.
    widget.setHideInterval(800);
    widget.showText(QStringLiteral("again"), false);
    QCOMPARE(hideTimer(widget)->interval(), 800);
    // Stopping keeps the timer object but leaves it inactive.
    widget.stopHideTimer();
    QVERIFY(!hideTimer(widget)->isActive());
}

void tst_CSuspensionWidget::keptTextStays()
{
    CSuspensionWidget widget;
    widget.setHideInterval(800);
    // A kept text (true) creates no hide timer, and neither setHideInterval nor stopHideTimer
    // hides it.
    widget.showText(QStringLiteral("recording"), true);
    widget.show();
    QVERIFY(!hideTimer(widget));
    widget.setHideInterval(500);
    widget.stopHideTimer();
    QVERIFY(widget.isVisible());

    // The next passing text hides again after the default interval.
    widget.showText(QStringLiteral("passing"), false);
    QTimer *timer = hideTimer(widget);
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    // The 800 and 500 set while the text was kept are not used; the interval is back to 3000.
    QCOMPARE(timer->interval(), 3000);
    fire(timer);
    QVERIFY(widget.isHidden());
}

void tst_CSuspensionWidget::preferredSize()
{
    CSuspensionWidget widget;
    // Before any text, the size is the null, invalid QSize.
    QCOMPARE(widget.preferredSize(), QSize());
    QVERIFY(!widget.preferredSize().isValid());
    widget.showText(QStringLiteral("x"), false);
    const QSize size = widget.preferredSize();
    QVERIFY(size.width() >= 47);
    // The height is fixed at 42; the width grows with the text and is at least 47 even for one
    // letter.
    QCOMPARE(size.height(), 42);
}

QTEST_MAIN(tst_CSuspensionWidget)
#include "tst_CSuspensionWidget.moc"
