// Label: widget
#include "CPreviewWithSwapButton.h"

#include "EngineCalls.h"
#include "GEosObserverScheduler.h"
#include "TestDataDir.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace EngineCalls;

namespace {

// A point on the screen where no window of these tests lies.
const QPoint kAway(790, 10);

// The swap button is a separate top-level widget, found by its object name; the result is null
// when none exists.
QPushButton *swapButton()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("PreviewWidthSwapButton"))
            return qobject_cast<QPushButton *>(widget);
    return nullptr;
}

// Sends a hover move with no buttons straight to the widget, so the test does not depend on the
// real cursor.
void moveOver(QWidget *widget, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class tst_CPreviewWithSwapButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void buttonShowsOnlyWithACoHostVideo();
    void buttonStaysWhileThePointerRestsOnIt();
    void twoClicksSwapAndSwapBack();
    void buttonFollowsTheWindow();
    void handlerWithoutAButton();
    void destroyedPreviewClearsOnlyItsOwnHandler();

private:
    TestDataDir m_data;
};

void tst_CPreviewWithSwapButton::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // Document mode stays on for every test in this file.
    setDocumentMode(true);
}

void tst_CPreviewWithSwapButton::init()
{
    resetScene();
    CRoomInfo::instance()->setCoHostVideoShown(false);
    CRoomInfo::instance()->setPreviewSwapped(false);
    // The cursor is parked where no window lies, so it starts out over neither a preview nor a
    // button.
    QCursor::setPos(kAway);
}

void tst_CPreviewWithSwapButton::buttonShowsOnlyWithACoHostVideo()
{
    CPreviewWithSwapButton preview;
    preview.resize(320, 180);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QPushButton *button = swapButton();
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(30, 30));
    QVERIFY(button->isCheckable());

    // Without co-host video, a move leaves the button hidden; once the video is shown, a move
    // makes it appear.
    moveOver(&preview, QPoint(50, 50));
    QVERIFY(!button->isVisible());
    CRoomInfo::instance()->setCoHostVideoShown(true);
    moveOver(&preview, QPoint(60, 50));
    QVERIFY(button->isVisible());
    // About a second after the last move it hides.
    QTRY_VERIFY_WITH_TIMEOUT(!button->isVisible(), 3000);
}

void tst_CPreviewWithSwapButton::buttonStaysWhileThePointerRestsOnIt()
{
    CRoomInfo::instance()->setCoHostVideoShown(true);
    CPreviewWithSwapButton preview;
    preview.resize(320, 180);
    preview.move(200, 200);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    moveOver(&preview, QPoint(50, 50));
    QPushButton *button = swapButton();
    QVERIFY(button->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(button));
    // The pointer reaches the button alone, not the preview under it.
    preview.move(700, 500);
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTRY_VERIFY(button->underMouse());
    // Resting 1.5 s on the button, longer than the hide delay, leaves it visible; leaving it lets
    // it hide.
    QTest::qWait(1500);
    QVERIFY(button->isVisible());
    QCursor::setPos(kAway);
    QTRY_VERIFY_WITH_TIMEOUT(!button->isVisible(), 3000);
}

void tst_CPreviewWithSwapButton::twoClicksSwapAndSwapBack()
{
    engine()->addSource("slide", Vela::SourcePicture);
    engine()->addSource("mevoz", Vela::SourceCoHost);
    engine()->addSource("teacher", Vela::SourceCamera);
    clear();
    CPreviewWithSwapButton preview;
    QPushButton *button = swapButton();
    // Each click toggles the checked state and the room's swapped flag, and records one
    // swapSources call.
    button->click();
    QVERIFY(button->isChecked());
    QVERIFY(CRoomInfo::instance()->previewSwapped());
    button->click();
    QVERIFY(!button->isChecked());
    // The last source that is not the co-host's is the main one.
    QCOMPARE(named("swapSources"), (QStringList{"mevoz,teacher", "teacher,mevoz"}));
    QVERIFY(!CRoomInfo::instance()->previewSwapped());

    // The room's handler is the same swap.
    clear();
    // Called with false, the handler records "teacher,mevoz" and leaves the room swapped.
    CRoomInfo::instance()->previewSwapHandler(false);
    QCOMPARE(named("swapSources"), QStringList{"teacher,mevoz"});
    QVERIFY(CRoomInfo::instance()->previewSwapped());
}

void tst_CPreviewWithSwapButton::buttonFollowsTheWindow()
{
    CPreviewWithSwapButton preview;
    preview.resize(320, 180);
    preview.move(300, 250);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // A refreshMaskData post, even with false and zeros, places the button 10 pixels in from the
    // preview's top-left corner, in global coordinates.
    GEosNotify("refreshMaskData", QVariantList{false, 0, 0, 0, 0});
    QCOMPARE(swapButton()->pos(), preview.mapToGlobal(QPoint(10, 10)));
}

void tst_CPreviewWithSwapButton::handlerWithoutAButton()
{
    engine()->addSource("slide", Vela::SourcePicture);
    engine()->addSource("mevoz", Vela::SourceCoHost);
    clear();
    CPreviewWithSwapButton preview;
    // Disabling removes the button but keeps the room's handler; called with true, the handler
    // records "mevoz,slide".
    preview.setSwapButtonEnabled(false);
    QVERIFY(!swapButton());
    QVERIFY(CRoomInfo::instance()->previewSwapHandler);
    CRoomInfo::instance()->previewSwapHandler(true);
    QCOMPARE(named("swapSources"), QStringList{"mevoz,slide"});
    QVERIFY(CRoomInfo::instance()->previewSwapped());
    // Enabled again, it makes a new, unchecked button.
    preview.setSwapButtonEnabled(true);
    QVERIFY(swapButton());
    QVERIFY(!swapButton()->isChecked());
}

void tst_CPreviewWithSwapButton::destroyedPreviewClearsOnlyItsOwnHandler()
{
    // Two previews exist at once. Destroying the first keeps the handler, which still swaps once;
    // destroying the second clears it and leaves no button.
    auto first = std::make_unique<CPreviewWithSwapButton>();
    auto second = std::make_unique<CPreviewWithSwapButton>();
    // The second preview's handler is the room's now; the first leaves it.
    first.reset();
    QVERIFY(CRoomInfo::instance()->previewSwapHandler);
    clear();
    CRoomInfo::instance()->previewSwapHandler(true);
    QCOMPARE(named("swapSources").size(), 1);
    second.reset();
    QVERIFY(!CRoomInfo::instance()->previewSwapHandler);
    QVERIFY(!swapButton());
}

QTEST_MAIN(tst_CPreviewWithSwapButton)
#include "tst_CPreviewWithSwapButton.moc"
