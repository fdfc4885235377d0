// Label: widget
#include "desktopShareWidget.h"

#include "BusRecorder.h"
#include "GEosObserverScheduler.h"
#include "VelaRunoChangeIconButton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {

// Searches all descendants for a button with that object name and returns null when none matches.
VelaRunoChangeIconButton *button(desktopShareWidget &bar, const char *name)
{
    return bar.findChild<VelaRunoChangeIconButton *>(QLatin1String(name));
}

// Takes the first QTimer found among the bar's children; the tests treat it as the collapse timer,
// which collapsesAtTheFirstVisibleTick checks by its 3000 ms interval.
QTimer *collapseTimer(desktopShareWidget &bar)
{
    return bar.findChild<QTimer *>();
}

// Delivers a synthetic Enter or Leave event synchronously, so the widget's reaction can be checked
// on the very next line without moving the real pointer.
void sendHover(QWidget *widget, bool in)
{
    QEvent event(in ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// QIcon has no equality, so icons are compared as 16x16 images; iconImage and picture must render
// at the same size for QCOMPARE to match.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

// Loads the expected picture from the resource folder by base name; for example, "close_normal"
// reads close_normal.png there.
QImage picture(const QString &name)
{
    return QIcon(QStringLiteral(":/desktopShare/Resources/desktopShare/%1.png").arg(name)).pixmap(16, 16).toImage();
}

} // namespace

// Both channels in the order they were posted.
class OrderRecorder : public QObject
{
    Q_OBJECT

public:
    // One entry per post in arrival order, such as "showMainWindow true" followed by
    // "showVideoDevice 0".
    QStringList seen;

public slots:
    void mainWindow(const QVariantList &args)
    {
        // Only the first argument is read; when it is absent, the empty QVariant converts to
        // false.
        seen << QStringLiteral("showMainWindow ") + (args.value(0).toBool() ? "true" : "false");
    }
    // Records the argument count instead of the values, so a post carrying no arguments is logged
    // as "showVideoDevice 0".
    void camera(const QVariantList &args) { seen << QStringLiteral("showVideoDevice %1").arg(args.size()); }
};

class tst_desktopShareWidget : public QObject
{
    Q_OBJECT

private:
    // Collect the argument lists posted on the two channels; init empties them so that each test
    // sees only its own posts.
    BusRecorder m_showMain;
    BusRecorder m_showCamera;
    QStringList m_order;

private slots:
    void initTestCase()
    {
        // Subscribed once for the whole run rather than per test, so each recorder keeps receiving
        // posts until init clears it.
        GEosSubscribe("showMainWindow", &m_showMain, SLOT(onPost(const QVariantList &)));
        GEosSubscribe("showVideoDevice", &m_showCamera, SLOT(onPost(const QVariantList &)));
    }

    void init()
    {
        m_showMain.posts.clear();
        m_showCamera.posts.clear();
    }

    void windowAndPlace()
    {
        desktopShareWidget bar;
        // The expected spot centres the 400-pixel bar on the first screen's top edge; for example,
        // a 1920-pixel-wide screen gives x = 1920 / 2 - 200 = 760 and y = 0.
        const int screenWidth = QGuiApplication::screens().first()->geometry().width();
        QCOMPARE(bar.pos(), QPoint(screenWidth / 2 - 200, 0));
        QCOMPARE(bar.size(), QSize(400, 40));
        const Qt::WindowFlags flags = bar.windowFlags();
        for (Qt::WindowType flag : {Qt::Window, Qt::WindowStaysOnTopHint, Qt::FramelessWindowHint,
                                    Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint})
            QVERIFY(flags.testFlag(flag));
        QVERIFY(bar.testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(bar.testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("桌面共享中..."));
        QCOMPARE(button(bar, "toolButton_stop")->text(), QStringLiteral("stop share"));
        QCOMPARE(button(bar, "toolButton_show")->text(), QStringLiteral("show mainwindow"));
        QCOMPARE(iconImage(button(bar, "toolButton_stop")->icon()), picture(QStringLiteral("close_normal")));
        QCOMPARE(iconImage(button(bar, "toolButton_show")->icon()), picture(QStringLiteral("show_normal")));
        QCOMPARE(button(bar, "toolButton_stop")->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }

    // The first tick that finds the bar on screen collapses it, never an earlier one.
    void collapsesAtTheFirstVisibleTick()
    {
        desktopShareWidget bar;
        QTimer *timer = collapseTimer(bar);
        QVERIFY(timer);
        // Invoking "timeout" fires the signal at once, so the test never waits the three seconds;
        // before the bar is shown, a tick leaves it at full height and the timer keeps running.
        QCOMPARE(timer->interval(), 3000);
        QVERIFY(timer->isActive());
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(bar.height(), 40);
        QVERIFY(timer->isActive());

        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QMetaObject::invokeMethod(timer, "timeout");
        // Once the bar is exposed, the tick shrinks it to a 4-pixel strip and stops the timer, so
        // the collapse happens only once.
        QCOMPARE(bar.height(), 4);
        QVERIFY(!timer->isActive());
    }

    void pointerChangesTheHeight()
    {
        desktopShareWidget bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Leave collapses the bar to 4 pixels and Enter restores the full 40.
        sendHover(&bar, false);
        QCOMPARE(bar.height(), 4);
        sendHover(&bar, true);
        QCOMPARE(bar.height(), 40);
        // Entering again while expanded changes nothing; the timer's tick still collapses.
        sendHover(&bar, true);
        QCOMPARE(bar.height(), 40);
        QMetaObject::invokeMethod(collapseTimer(bar), "timeout");
        QCOMPARE(bar.height(), 4);
    }

    void showButtonToggles()
    {
        desktopShareWidget bar;
        VelaRunoChangeIconButton *show = button(bar, "toolButton_show");
        show->click();
        // The first click posts showMainWindow with true and turns the button into a hide button;
        // the second click posts false and turns it back.
        QCOMPARE(m_showMain.posts, (QList<QVariantList>{{true}}));
        QCOMPARE(show->text(), QStringLiteral("hide mainwindow"));
        QCOMPARE(iconImage(show->icon()), picture(QStringLiteral("hide_normal")));
        sendHover(show, true);
        QCOMPARE(iconImage(show->icon()), picture(QStringLiteral("hide_hover")));
        // Leaving restores the normal icon, so the check after the next click compares against the
        // normal picture and not the hover one.
        sendHover(show, false);

        show->click();
        QCOMPARE(m_showMain.posts, (QList<QVariantList>{{true}, {false}}));
        QCOMPARE(show->text(), QStringLiteral("show mainwindow"));
        QCOMPARE(iconImage(show->icon()), picture(QStringLiteral("show_normal")));
        sendHover(show, true);
        QCOMPARE(iconImage(show->icon()), picture(QStringLiteral("show_hover")));
        // Neither click of the show button posts on the camera channel.
        QVERIFY(m_showCamera.posts.isEmpty());
    }

    // Stop brings the main window back, even when it is already shown, and then picks the camera.
    void stopShowsTheMainWindowThenPicksTheCamera()
    {
        desktopShareWidget bar;
        // After this click the main window is already shown, yet stop is still expected to post
        // showMainWindow with true.
        button(bar, "toolButton_show")->click();
        // The recorder subscribes only after the show click, so it holds just the stop click's
        // posts in their posting order.
        OrderRecorder order;
        GEosSubscribe("showMainWindow", &order, SLOT(mainWindow(const QVariantList &)));
        GEosSubscribe("showVideoDevice", &order, SLOT(camera(const QVariantList &)));
        button(bar, "toolButton_stop")->click();
        QCOMPARE(order.seen, (QStringList{"showMainWindow true", "showVideoDevice 0"}));
    }

    // Closing the bar deletes it.
    void closeDeletesTheBar()
    {
        // The QPointer becomes null once the widget is destroyed, which is how the test detects
        // deletion.
        QPointer<desktopShareWidget> bar = new desktopShareWidget;
        bar->show();
        QVERIFY(QTest::qWaitForWindowExposed(bar));
        bar->close();
        // With WA_DeleteOnClose the close schedules a deferred delete, and flushing DeferredDelete
        // events carries it out without running an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!bar);
    }
};

QTEST_MAIN(tst_desktopShareWidget)
#include "tst_desktopShareWidget.moc"
