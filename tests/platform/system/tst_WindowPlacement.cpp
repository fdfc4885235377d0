/*
 * Checks that the window placement helpers change a widget's window flags and keep a shown window
 * visible, since changing flags in Qt hides a window until it is shown again. setWindowTopMost and
 * removeWindowCaption must keep the other flags; placeWindow must show the window at the exact
 * geometry, with or without stay-on-top; and a window never shown must stay hidden.
 */
#include "WindowPlacement.h"

#include <QPoint>
#include <QSize>
#include <QtTest>
#include <QWidget>

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void flagsChangeAndTheWindowStaysShown()
    {
        QWidget window;
        // The minimize hint is there to check that other flags survive.
        window.setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint);
        window.show();
        setWindowTopMost(&window, true);
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(window.isVisible());
        setWindowTopMost(&window, false);
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.isVisible());
        removeWindowCaption(&window);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.isVisible());

        // Never shown, it must not become visible through the flag change.
        QWidget hidden;
        setWindowTopMost(&hidden, true);
        QVERIFY(!hidden.isVisible());
    }

    void placeShowsTheWindowThereAboveOrNot()
    {
        QWidget window;
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        // The window starts hidden, so placing must also show it; y of 1 and then 0 checks that
        // the second call moves it.
        placeWindow(&window, QPoint(30, 1), QSize(320, 400), false);
        QVERIFY(window.isVisible());
        QCOMPARE(window.geometry(), QRect(30, 1, 320, 400));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        placeWindow(&window, QPoint(30, 0), QSize(320, 400), true);
        QCOMPARE(window.geometry(), QRect(30, 0, 320, 400));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
