// Label: widget
#include "KivCustomWaitingBox.h"

#include <QAbstractEventDispatcher>
#include <QtTest>

class tst_KivCustomWaitingBox : public QObject
{
    Q_OBJECT

private slots:
    void coversParent();
};

void tst_KivCustomWaitingBox::coversParent()
{
    QWidget parent;
    parent.resize(200, 120);
    parent.show();
    KivCustomWaitingBox box(&parent);
    QVERIFY(!box.isRunning());
    QVERIFY(box.isHidden());
    // It starts hidden and passes mouse events through to whatever lies beneath.
    QVERIFY(box.testAttribute(Qt::WA_TransparentForMouseEvents));

    emit box.start();
    // A second start adds no timer: one stays registered.
    emit box.start();
    QVERIFY(box.isRunning());
    QVERIFY(box.isVisible());
    QCOMPARE(box.size(), parent.size());
    QCOMPARE(QAbstractEventDispatcher::instance()->registeredTimers(&box).size(), 1);

    parent.resize(320, 240);
    // While running, it follows the parent's size.
    QCOMPARE(box.geometry(), QRect(0, 0, 320, 240));

    emit box.end();
    QVERIFY(!box.isRunning());
    QVERIFY(box.isHidden());
    parent.resize(100, 100);
    // Once ended, it stops following and keeps the last size.
    QCOMPARE(box.size(), QSize(320, 240));
}

QTEST_MAIN(tst_KivCustomWaitingBox)
#include "tst_KivCustomWaitingBox.moc"
