#include "WindowPlacement.h"

#include <QtTest>
#include <QWidget>

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void flagsChangeAndTheWindowStaysShown()
    {
        QWidget window;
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

        QWidget hidden;
        setWindowTopMost(&hidden, true);
        QVERIFY(!hidden.isVisible());
    }
};

QTEST_MAIN(tst_WindowPlacement)
#include "tst_WindowPlacement.moc"
