/*
 * Drives the page-turn overlay through the Qt Test loop and the GEos bus. Each test builds a shown
 * overlay with shownOverlay and waits for its two buttons, which appear only after the event loop
 * runs. It then sends bus notifications or widget events and checks what follows. Button
 * visibility follows the IsNeedPageShiftBtn and showPageShiftBtn messages and the overlay's own
 * shown state, while button geometry follows repaints and resizes. Clicks, resizes, pointer moves
 * and paints are watched through PostCounter and BusRecorder subscriptions and QSignalSpy. The
 * checks made right after GEosNotify expect it to act before it returns.
 */
#include "BusRecorder.h"
#include "GEosObserverScheduler.h"
#include "PostCounter.h"
#include "VelaRunoTransparentToolButton.h"
#include "velarunoTurnPage.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// An overlay at that place on the screen, shown, once its buttons exist.
std::unique_ptr<velarunoTurnPage> shownOverlay(const QRect &geometry)
{
    auto overlay = std::make_unique<velarunoTurnPage>();
    overlay->setGeometry(geometry);
    // The buttons don't exist yet when this returns; callers wait for them with QTRY_VERIFY before
    // touching them.
    overlay->show();
    return overlay;
}

bool buttonsVisible(const velarunoTurnPage &overlay)
{
    // Dereferences both buttons, so call it only after QTRY_VERIFY has seen them created.
    return overlay.leftButton()->isVisible() && overlay.rightButton()->isVisible();
}

} // namespace

// The page-turn overlay: the area under the page with a floating button at
// each side that asks the page strip to turn.
class tst_velarunoTurnPage : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFloatAtBothSides_data();
    void buttonsFloatAtBothSides();
    void notNeededHoldsUntilNeeded();
    void shownWhileHiddenShowsNothing();
    void earlyNeedIsLost();
    void clicksAskToTurn();
    void resizeReportsPlaceAndSize();
    void pointerReportsEnterAndLeave();
    void paintFillsAndRefreshes();
};

void tst_velarunoTurnPage::buttonsFloatAtBothSides_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QPoint>("left");
    QTest::addColumn<QPoint>("right");

    // The buttons are top-level windows, so these are screen points: left x 105 is 100 + 5, right
    // x 1059 is 100 + 1000 - 41 (36 wide plus a 5 gap), and y 280 is 50 + (600 - 140) / 2.
    QTest::newRow("1000 x 600 at (100, 50)") << QRect(100, 50, 1000, 600) << QPoint(105, 280) << QPoint(1059, 280);
    // With a height of 100 the centring gives 50 + (100 - 140) / 2 = 30, so the button reaches
    // above the overlay.
    QTest::newRow("lower than a button") << QRect(100, 50, 1000, 100) << QPoint(105, 30) << QPoint(1059, 30);
}

void tst_velarunoTurnPage::buttonsFloatAtBothSides()
{
    QFETCH(QRect, geometry);
    QFETCH(QPoint, left);
    QFETCH(QPoint, right);

    auto overlay = shownOverlay(geometry);
    // Right after show the buttons are not made yet; QTRY_VERIFY spins the event loop until both
    // exist.
    QVERIFY(!overlay->leftButton());
    QTRY_VERIFY(overlay->leftButton() && overlay->rightButton());
    // Every repaint places the buttons.
    overlay->repaint();
    QCOMPARE(overlay->leftButton()->geometry(), QRect(left, QSize(36, 140)));
    QCOMPARE(overlay->rightButton()->geometry(), QRect(right, QSize(36, 140)));
    QVERIFY(buttonsVisible(*overlay));
    QVERIFY(overlay->leftButton()->isWindow());
    QCOMPARE(overlay->leftButton()->shortcut(), QKeySequence(QKeySequence::MoveToPreviousPage));
    QCOMPARE(overlay->rightButton()->shortcut(), QKeySequence(QKeySequence::MoveToNextPage));
}

void tst_velarunoTurnPage::notNeededHoldsUntilNeeded()
{
    auto overlay = shownOverlay(QRect(0, 0, 800, 500));
    QTRY_VERIFY(overlay->leftButton());
    // Places the buttons explicitly so the test starts with both visible.
    overlay->updateShiftBtnGeometry();
    QVERIFY(buttonsVisible(*overlay));

    // A false need hides both at once, and none of the resize, paint, mask refresh or empty need
    // message below brings them back.
    GEosNotify("IsNeedPageShiftBtn", QVariantList{false});
    QVERIFY(!overlay->leftButton()->isVisible());
    QVERIFY(!overlay->rightButton()->isVisible());
    overlay->resize(900, 500);
    overlay->grab();
    GEosNotify("refreshMaskData", QVariantList());
    GEosNotify("IsNeedPageShiftBtn", QVariantList());
    QVERIFY(!overlay->leftButton()->isVisible());

    // Only a true need shows them again, placed for the new width: x is 900 - 41 = 859 and y is
    // (500 - 140) / 2 = 180, mapped to the screen.
    GEosNotify("IsNeedPageShiftBtn", QVariantList{true});
    QVERIFY(buttonsVisible(*overlay));
    QCOMPARE(overlay->rightButton()->geometry().topLeft(), overlay->mapToGlobal(QPoint(900 - 41, 180)));
}

void tst_velarunoTurnPage::shownWhileHiddenShowsNothing()
{
    auto overlay = shownOverlay(QRect(0, 0, 800, 500));
    QTRY_VERIFY(overlay->leftButton());
    overlay->updateShiftBtnGeometry();
    // Hiding the overlay hides its window buttons with it.
    overlay->hide();
    QVERIFY(!overlay->leftButton()->isVisible());

    // A show request that arrives while the overlay is hidden is dropped, not kept for later.
    GEosNotify("showPageShiftBtn", QVariantList{true});
    QVERIFY(!overlay->leftButton()->isVisible());
    QVERIFY(!overlay->rightButton()->isVisible());

    overlay->show();
    GEosNotify("showPageShiftBtn", QVariantList{true});
    QVERIFY(buttonsVisible(*overlay));
    GEosNotify("showPageShiftBtn", QVariantList{false});
    QVERIFY(!overlay->leftButton()->isVisible());
    QVERIFY(!overlay->rightButton()->isVisible());
}

void tst_velarunoTurnPage::earlyNeedIsLost()
{
    auto overlay = shownOverlay(QRect(0, 0, 800, 500));
    // Sent before the buttons exist, this has nothing to act on, so the buttons are visible after
    // the later resize.
    GEosNotify("IsNeedPageShiftBtn", QVariantList{false});
    QTRY_VERIFY(overlay->leftButton());
    overlay->resize(820, 500);
    QVERIFY(buttonsVisible(*overlay));
}

void tst_velarunoTurnPage::clicksAskToTurn()
{
    auto overlay = shownOverlay(QRect(0, 0, 800, 500));
    QTRY_VERIFY(overlay->leftButton());
    PostCounter left;
    PostCounter right;
    BusRecorder leftArgs;
    GEosSubscribe("showLeftPage", &left, SLOT(onPost()));
    GEosSubscribe("showLeftPage", &leftArgs, SLOT(onPost(const QVariantList &)));
    GEosSubscribe("showRightPage", &right, SLOT(onPost()));

    overlay->leftButton()->click();
    QCOMPARE(left.count, 1);
    QCOMPARE(right.count, 0);
    // Each click posts once, with an empty argument list.
    QCOMPARE(leftArgs.posts, QList<QVariantList>{QVariantList()});
    overlay->rightButton()->click();
    // Posts are not merged: two clicks give a count of two.
    overlay->rightButton()->click();
    QCOMPARE(left.count, 1);
    QCOMPARE(right.count, 2);
}

void tst_velarunoTurnPage::resizeReportsPlaceAndSize()
{
    auto overlay = shownOverlay(QRect(40, 30, 600, 400));
    PostCounter adjust;
    GEosSubscribe("adjustFlashRect", &adjust, SLOT(onPost()));
    QSignalSpy fresh(overlay.get(), &velarunoTurnPage::freshSize);
    QSignalSpy resized(overlay.get(), &velarunoTurnPage::sigWidgetResize);

    // One resize gives one bus post and one of each signal; freshSize carries the overlay's screen
    // top-left and the new size.
    overlay->resize(700, 420);
    QCOMPARE(adjust.count, 1);
    QCOMPARE(fresh.size(), 1);
    QCOMPARE(fresh.first().at(0).toPoint(), overlay->mapToGlobal(QPoint(0, 0)));
    QCOMPARE(fresh.first().at(1).toSize(), QSize(700, 420));
    QCOMPARE(resized.size(), 1);
    QCOMPARE(resized.first().at(0).toSize(), QSize(700, 420));
}

void tst_velarunoTurnPage::pointerReportsEnterAndLeave()
{
    // Never shown: enter and leave are sent straight to the widget, and each emits one
    // sigShowTrunPageBtn, true and then false.
    velarunoTurnPage overlay;
    QSignalSpy shown(&overlay, &velarunoTurnPage::sigShowTrunPageBtn);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&overlay, &enter);
    QApplication::sendEvent(&overlay, &leave);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).at(0).toBool(), true);
    QCOMPARE(shown.at(1).at(0).toBool(), false);
}

void tst_velarunoTurnPage::paintFillsAndRefreshes()
{
    velarunoTurnPage overlay;
    overlay.resize(200, 100);
    PostCounter refresh;
    GEosSubscribe("refreshMaskData", &refresh, SLOT(onPost()));
    // grab() paints the widget once, which posts refreshMaskData once; the centre pixel shows the
    // fill colour.
    const QImage picture = overlay.grab().toImage();
    QCOMPARE(refresh.count, 1);
    QCOMPARE(picture.pixelColor(100, 50), QColor(229, 242, 250));
}

QTEST_MAIN(tst_velarunoTurnPage)
#include "tst_velarunoTurnPage.moc"
