// Label: widget
// The right-hand panel's more-menu inside a real main window: around the
// docked mini window the window is held in place without input while the
// menu is open, and gets its input back whatever happened meanwhile; the
// entries open their tools.
#include "CBoardCast.h"
#include "CBroadcastEngine.h"
#include "CRightSideWidget.h"
#include "CRoomInfo.h"
#include "KivDialog.h"
#include "MainWindow.h"
#include "RightSidePanelProbes.h"
#include "TestDataDir.h"

#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A click as the window system delivers it, through the widget's window.
void systemClick(QWidget* widget, const QPoint& at)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
}

void systemClick(QWidget* widget)
{
    systemClick(widget, widget->rect().center());
}

} // namespace

class tst_CRightSideWidgetMenu : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    std::unique_ptr<MainWindow> m_window;

    template <typename T = QWidget>
    T* part(const char* name) const
    {
        return m_window->findChild<T*>(QLatin1String(name));
    }
    QWidget* currentPage() const { return part<QStackedWidget>("stackedWidget")->currentWidget(); }

    // A main window of a video layout, shown, in mini mode or not.
    MainWindow* openWindow(bool mini)
    {
        m_window.reset();
        CRoomInfo* room = CRoomInfo::instance();
        room->setMainWindow(nullptr);
        room->parseLoginResult(QStringLiteral(R"({"module":2,"name":"Demo","user":{"id":"v1","name":"Wang"}})"));
        room->setPublishing(false);
        m_window = std::make_unique<MainWindow>();
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
        if (mini)
            part<QToolButton>("miniClientBtn")->click();
        // The layouts take the new size once the event loop runs.
        QWidget* notice = part("noticeBtn");
        const bool laidOut = QTest::qWaitFor([&] {
            return m_window->rect().contains(notice->mapTo(m_window.get(), notice->rect().center()));
        });
        return laidOut && m_window->isShowMini() == mini ? m_window.get() : nullptr;
    }

    // Whether a click on the window's notice tab reaches it.
    bool windowTakesClicks()
    {
        QWidget* notice = part("noticeBtn");
        part<QPushButton>("chatBtn")->click();
        systemClick(notice);
        const bool taken = currentPage() == part("noticeWidget");
        part<QPushButton>("chatBtn")->click();
        return taken;
    }

private slots:
    void initTestCase();
    void cleanup();
    void menuAroundTheMiniWindow_data();
    void menuAroundTheMiniWindow();
    void miniModeEndedWhileTheMenuIsOpen();
};

void tst_CRightSideWidgetMenu::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
}

void tst_CRightSideWidgetMenu::cleanup()
{
    m_window.reset();
    CRoomInfo::instance()->setMainWindow(nullptr);
}

void tst_CRightSideWidgetMenu::menuAroundTheMiniWindow_data()
{
    QTest::addColumn<bool>("mini");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("docked");
    QTest::newRow("mini window at the screen top") << true << 0 << true;
    QTest::newRow("mini window above the screen top") << true << -200 << true;
    QTest::newRow("mini window further down") << true << 40 << false;
    QTest::newRow("normal window at the screen top") << false << 0 << false;
}

void tst_CRightSideWidgetMenu::menuAroundTheMiniWindow()
{
    QFETCH(bool, mini);
    QFETCH(int, top);
    QFETCH(bool, docked);
    MainWindow* window = openWindow(mini);
    QVERIFY(window);
    window->move(window->x(), top);
    QTRY_COMPARE(window->y(), top);
    const QPoint before = window->pos();
    const bool topMostBefore = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    QVERIFY(windowTakesClicks());

    QPoint whileOpen;
    bool topMostWhileOpen = true;
    bool clickTakenWhileOpen = true;
    QString entries;
    QPointer<QWidget> broadcast;
    QSize broadcastSize;
    QString broadcastTitle;
    whileMenuOpen([&](QMenu* menu) {
        whileOpen = window->pos();
        topMostWhileOpen = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        for (QAction* action : menu->actions())
            entries += action->text() + QLatin1Char(' ');
        if (docked) {
            // The window takes no click, and the menu stays open.
            systemClick(part("noticeBtn"));
            clickTakenWhileOpen = currentPage() == part("noticeWidget");
        }
        whileDialogOpen([&](QWidget* dialog) {
            broadcast = dialog;
            broadcastSize = dialog->size();
            broadcastTitle = dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text();
            QVERIFY(dialog->findChild<CBoardCast*>());
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton_cancel"))->click();
        });
        QAction* entry = menu->actions().value(3);
        systemClick(menu, menu->actionGeometry(entry).center());
    });
    part<QPushButton>("moreBtn")->click();

    QCOMPARE(entries, QStringLiteral("签到 抽奖 问卷 广播 "));
    // The broadcast entry took the click and its dialog is gone again.
    QCOMPARE(broadcastSize, QSize(340, 240));
    QCOMPARE(broadcastTitle.trimmed(), QStringLiteral("boardcast"));
    QVERIFY(!broadcast);
    if (docked) {
        QCOMPARE(whileOpen, QPoint(before.x(), 1));
        QVERIFY(!topMostWhileOpen);
        QVERIFY(!clickTakenWhileOpen);
        QCOMPARE(window->pos(), QPoint(before.x(), 0));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    } else {
        QCOMPARE(whileOpen, before);
        QCOMPARE(topMostWhileOpen, topMostBefore);
        QCOMPARE(window->pos(), before);
    }
    QVERIFY(windowTakesClicks());
}

// The window must never stay without input: leaving the mini mode while
// the menu is open still gives the input back, and the window keeps the
// place the normal mode gave it.
void tst_CRightSideWidgetMenu::miniModeEndedWhileTheMenuIsOpen()
{
    MainWindow* window = openWindow(true);
    QVERIFY(window);
    window->move(window->x(), 0);
    QTRY_COMPARE(window->y(), 0);

    QPoint normalPlace;
    bool clickTakenWhileOpen = true;
    whileMenuOpen([&](QMenu* menu) {
        systemClick(part("noticeBtn"));
        clickTakenWhileOpen = currentPage() == part("noticeWidget");
        part<QToolButton>("miniClientBtn")->click();
        normalPlace = window->pos();
        menu->close();
    });
    part<QPushButton>("moreBtn")->click();

    QVERIFY(!clickTakenWhileOpen);
    QVERIFY(!window->isShowMini());
    QCOMPARE(window->pos(), normalPlace);
    QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(windowTakesClicks());
}

QTEST_MAIN(tst_CRightSideWidgetMenu)
#include "tst_CRightSideWidgetMenu.moc"
