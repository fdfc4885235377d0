/*
 * Tests VelaRunoDocPagesView, the strip of page buttons, using a FakePageSwitch in place of the
 * page view and documents whose page URLs point at a local HttpTestServer. init() builds a fresh
 * 640x110 strip for each test and cleanup() deletes it; documents are parented to the strip, so
 * they go with it. The tests cover layout by page count, the page shown on opening, left and right
 * turns that ask the switch and respect page states, jumps, clicks by download state, whiteboard
 * pages added and removed at the end, and wheel scrolling.
 */
#include "BusRecorder.h"
#include "GEosObserverScheduler.h"
#include "HttpTestServer.h"
#include "IDocPageSwitch.h"
#include "TestDataDir.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoDocPagesView.h"
#include "VelaRunoPagesButton.h"
#include "VelaRunoWhiteBoardDocObject.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

namespace {

// A page view that records what it was asked to show and can hold turns back.
class FakePageSwitch : public IDocPageSwitch
{
public:
    // Every page the strip asks to show is appended here.
    void showPage(VelaRunoDocObjectPage *page) override { shown << page; }
    // Counts each ask and answers allowNext, so a test can hold a turn back.
    bool canGoNextPage() override
    {
        ++nextAsked;
        return allowNext;
    }
    bool canGoPreviousPage() override
    {
        ++previousAsked;
        return allowPrevious;
    }
    QList<VelaRunoDocObjectPage *> shown;
    bool allowNext = true;
    bool allowPrevious = true;
    int nextAsked = 0;
    int previousAsked = 0;
};

} // namespace

// The page strip: one button per page of the open document, the current
// page shown through the page view, turns that the view may hold back, and
// the whiteboard's pages added and removed at its end.
class tst_VelaRunoDocPagesView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shiftButtonsByPageCount_data();
    void shiftButtonsByPageCount();
    void tallLayoutWhenButtonsOverflow_data();
    void tallLayoutWhenButtonsOverflow();
    void openingShowsTheRememberedPage();
    void turningStopsWhereItMust_data();
    void turningStopsWhereItMust();
    void turnsFromTheBus();
    void jumpToPage();
    void clickingPagesByState();
    void whiteBoardPagesAddedAndRemoved();
    void documentWithoutPagesShowsNothing();
    void wheelScrollsSideways();

private:
    // A document of image pages in the given states (5 downloaded, 1 not, ...).
    VelaRunoDocObject *document(const QList<int> &states);

    TestDataDir m_data;
    HttpTestServer m_server;
    VelaRunoDocPagesView *m_strip = nullptr;
    FakePageSwitch m_switch;
};

void tst_VelaRunoDocPagesView::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_server.start());
}

void tst_VelaRunoDocPagesView::init()
{
    m_strip = new VelaRunoDocPagesView;
    m_strip->resize(640, 110);
    m_strip->setPageSwitch(&m_switch);
    // The strip keeps a pointer to m_switch, so assigning a fresh value resets the lists and
    // counters without registering it again.
    m_switch = FakePageSwitch();
}

void tst_VelaRunoDocPagesView::cleanup()
{
    delete m_strip;
    m_strip = nullptr;
}

VelaRunoDocObject *tst_VelaRunoDocPagesView::document(const QList<int> &states)
{
    // Parented to the strip, so cleanup() deletes it too.
    auto *doc = new VelaRunoDocObject(m_strip);
    doc->setName(QStringLiteral("doc.pdf"));
    QStringList urls;
    for (int k = 0; k < states.size(); ++k)
        urls << m_server.url(QStringLiteral("/image/room-s/doc-s/%1.jpg").arg(k)).toString();
    doc->content()->setDocUrl(urls, QStringLiteral("doc.pdf"), QString());
    doc->setDocId(QStringLiteral("doc-s"));
    // States are set after setDocUrl and override whatever it gave the pages.
    for (int k = 0; k < states.size(); ++k)
        doc->content()->pages().at(k)->setState(states.at(k));
    return doc;
}

void tst_VelaRunoDocPagesView::shiftButtonsByPageCount_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("shift");
    QTest::newRow("one page") << 1 << false;
    QTest::newRow("two pages") << 2 << true;
}

void tst_VelaRunoDocPagesView::shiftButtonsByPageCount()
{
    QFETCH(int, pages);
    QFETCH(bool, shift);
    BusRecorder posts;
    // Subscribing before setPages catches the single post: true with two or more pages, false with
    // one.
    GEosSubscribe("IsNeedPageShiftBtn", &posts, SLOT(onPost(const QVariantList &)));
    m_strip->setPages(document(QVector<int>(pages, 5).toList()));
    QCOMPARE(posts.posts, (QList<QVariantList>{{shift}}));
}

void tst_VelaRunoDocPagesView::tallLayoutWhenButtonsOverflow_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("bottomMargin");
    QTest::addColumn<int>("contentMinimum");
    QTest::addColumn<int>("stripMaximum");
    // Five 120-wide buttons with spacing 8 take 632 pixels and fit in 640. Six take 760 and need
    // the scroll bar, so the bottom margin grows from 3 to 15, the content minimum from 93 to 105
    // (90 plus margin), and the strip caps its height at 105.
    QTest::newRow("five fit in 640") << 5 << 3 << 93 << QWIDGETSIZE_MAX;
    QTest::newRow("six need the scroll bar") << 6 << 15 << 105 << 105;
}

void tst_VelaRunoDocPagesView::tallLayoutWhenButtonsOverflow()
{
    QFETCH(int, pages);
    QFETCH(int, bottomMargin);
    QFETCH(int, contentMinimum);
    QFETCH(int, stripMaximum);
    m_strip->setPages(document(QVector<int>(pages, 5).toList()));
    QWidget *content = m_strip->contentWidget();
    QVERIFY(content);
    QCOMPARE(content->layout()->contentsMargins().bottom(), bottomMargin);
    QCOMPARE(content->minimumHeight(), contentMinimum);
    QCOMPARE(m_strip->maximumHeight(), stripMaximum);
    QCOMPARE(static_cast<QHBoxLayout *>(content->layout())->spacing(), 8);
    for (VelaRunoPagesButton *button : content->findChildren<VelaRunoPagesButton *>())
        QCOMPARE(button->size(), QSize(120, 90));
}

void tst_VelaRunoDocPagesView::openingShowsTheRememberedPage()
{
    VelaRunoDocObject *doc = document({5, 5, 5});
    QSignalSpy text(m_strip, &VelaRunoDocPagesView::pageNumberShowText);
    m_strip->setPages(doc);
    // With no remembered page the first one is shown, and the text reads "1/3".
    QCOMPARE(m_switch.shown, (QList<VelaRunoDocObjectPage *>{doc->content()->pages().at(0)}));
    QCOMPARE(text.last().first().toString(), QStringLiteral("1/3"));
    QCOMPARE(m_strip->docId(), QStringLiteral("doc-s"));
    // The checked state is polled with QTRY rather than read once.
    QTRY_VERIFY(m_strip->buttonOf(doc->content()->pages().at(0))->isChecked());

    // The document remembers its current page, and setPages shows that page again.
    doc->setCurrentPage(doc->content()->pages().at(2));
    m_strip->setPages(doc);
    QCOMPARE(m_switch.shown.last(), doc->content()->pages().at(2));
    QCOMPARE(text.last().first().toString(), QStringLiteral("3/3"));
    QTRY_VERIFY(m_strip->buttonOf(doc->content()->pages().at(2))->isChecked());
}

void tst_VelaRunoDocPagesView::turningStopsWhereItMust_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("end");
    QTest::newRow("right to a downloaded page") << QList<int>{5, 5, 5} << 0 << true << true << 1;
    // Page state 0 (no URL, per the row name) still lets the turn through; states 1 and 7 stop it.
    QTest::newRow("right to a page without URL") << QList<int>{5, 0, 5} << 0 << true << true << 1;
    QTest::newRow("right to a page not downloaded") << QList<int>{5, 1, 5} << 0 << true << true << 0;
    QTest::newRow("right to a failed page") << QList<int>{5, 7, 5} << 0 << true << true << 0;
    // At either end the switch is still asked, but the page does not move.
    QTest::newRow("right on the last page") << QList<int>{5, 5, 5} << 2 << true << true << 2;
    QTest::newRow("right held back by the view") << QList<int>{5, 5, 5} << 0 << true << false << 0;
    QTest::newRow("left to a downloaded page") << QList<int>{5, 5, 5} << 2 << false << true << 1;
    QTest::newRow("left on the first page") << QList<int>{5, 5, 5} << 0 << false << true << 0;
    QTest::newRow("left held back by the view") << QList<int>{5, 5, 5} << 2 << false << false << 2;
}

void tst_VelaRunoDocPagesView::turningStopsWhereItMust()
{
    QFETCH(QList<int>, states);
    QFETCH(int, start);
    QFETCH(bool, right);
    QFETCH(bool, allowed);
    QFETCH(int, end);
    VelaRunoDocObject *doc = document(states);
    doc->setCurrentPage(doc->content()->pages().at(start));
    m_strip->setPages(doc);
    m_switch.allowNext = allowed;
    m_switch.allowPrevious = allowed;
    m_switch.shown.clear();
    if (right)
        m_strip->pageRight();
    else
        m_strip->pageLeft();
    // Every row asks the switch exactly once, including the rows that do not move.
    QCOMPARE(right ? m_switch.nextAsked : m_switch.previousAsked, 1);
    VelaRunoDocObjectPage *expected = doc->content()->pages().at(end);
    QCOMPARE(m_strip->currentPage(), expected);
    QCOMPARE(doc->currentPage(), expected);
    // A page is shown only when the turn moved to a downloaded page (state 5).
    if (end == start)
        QVERIFY(m_switch.shown.isEmpty());
    else if (expected->state() == 5)
        QCOMPARE(m_switch.shown, (QList<VelaRunoDocObjectPage *>{expected}));
}

void tst_VelaRunoDocPagesView::turnsFromTheBus()
{
    VelaRunoDocObject *doc = document({5, 5});
    m_strip->setPages(doc);
    // Bus notifications are handled later, hence QTRY.
    GEosNotify("showRightPage", QVariantList());
    QTRY_COMPARE(m_strip->currentPage(), doc->content()->pages().at(1));
    GEosNotify("showLeftPage", QVariantList());
    QTRY_COMPARE(m_strip->currentPage(), doc->content()->pages().at(0));

    // Without a page view nothing is asked and nothing turns.
    m_strip->setPageSwitch(nullptr);
    m_strip->pageRight();
    QCOMPARE(m_strip->currentPage(), doc->content()->pages().at(0));
}

void tst_VelaRunoDocPagesView::jumpToPage()
{
    VelaRunoDocObject *doc = document({5, 5, 5});
    m_strip->setPages(doc);
    QSignalSpy text(m_strip, &VelaRunoDocPagesView::pageNumberShowText);
    m_switch.shown.clear();
    // Jumps are 1-based; jumping to the current page emits no text and shows nothing.
    m_strip->slotJumpToPage(1);
    QCOMPARE(text.count(), 0);
    QVERIFY(m_switch.shown.isEmpty());
    m_strip->slotJumpToPage(3);
    QCOMPARE(text.last().first().toString(), QStringLiteral("3/3"));
    QCOMPARE(m_switch.shown, (QList<VelaRunoDocObjectPage *>{doc->content()->pages().at(2)}));
    QCOMPARE(doc->currentPage(), doc->content()->pages().at(2));
    // Page 9 is out of range and is ignored, so the text count stays at 1.
    m_strip->slotJumpToPage(9);
    QCOMPARE(text.count(), 1);
}

void tst_VelaRunoDocPagesView::clickingPagesByState()
{
    VelaRunoDocObject *doc = document({5, 1, 7});
    // The server answers 404 for the third page, so fetching it again fails.
    m_server.setReply("/image/room-s/doc-s/2.jpg", 404, "missing");
    m_strip->setPages(doc);
    m_switch.shown.clear();
    QList<VelaRunoDocObjectPage *> pages = doc->content()->pages();

    // Not downloaded: it becomes current but is not shown.
    m_strip->buttonOf(pages.at(1))->click();
    QCOMPARE(m_strip->currentPage(), pages.at(1));
    QVERIFY(m_switch.shown.isEmpty());
    QVERIFY(doc->currentPage() != pages.at(1));

    // Failed: it is fetched again.
    m_strip->buttonOf(pages.at(2))->click();
    // A click on a failed page sets it to 6 at once and sends one request; after the 404 it drops
    // back to 7.
    QCOMPARE(pages.at(2)->state(), 6);
    QTRY_COMPARE(m_server.requestCount(), 1);
    QCOMPARE(m_server.requests().first().path, QByteArray("/image/room-s/doc-s/2.jpg"));
    QTRY_COMPARE(pages.at(2)->state(), 7);

    // Only a downloaded page is shown and becomes the document's current page.
    m_strip->buttonOf(pages.at(0))->click();
    QCOMPARE(m_switch.shown, (QList<VelaRunoDocObjectPage *>{pages.at(0)}));
    QCOMPARE(doc->currentPage(), pages.at(0));
}

void tst_VelaRunoDocPagesView::whiteBoardPagesAddedAndRemoved()
{
    VelaRunoWhiteBoardDocObject board;
    m_strip->setPages(&board);
    QList<VelaRunoPagesButton *> buttons = m_strip->contentWidget()->findChildren<VelaRunoPagesButton *>();
    // A new whiteboard starts with three pages. The last button is marked last, and the first is a
    // whiteboard button but not the last.
    QCOMPARE(buttons.size(), 3);
    QVERIFY(buttons.at(2)->isLast());
    QVERIFY(buttons.at(0)->isWhiteBoard() && !buttons.at(0)->isLast());

    // Adding from the last button appends a fourth page, makes it current in both strip and board,
    // shows it, and moves the last mark to it.
    emit m_strip->buttonOf(board.content()->pages().last())->sigAddWhiteBoardPage();
    QCOMPARE(board.content()->pages().size(), 4);
    VelaRunoDocObjectPage *added = board.content()->pages().last();
    QCOMPARE(m_strip->currentPage(), added);
    QCOMPARE(board.currentPage(), added);
    QCOMPARE(m_switch.shown.last(), added);
    QVERIFY(m_strip->buttonOf(added)->isLast());

    // Five removals from four pages: three succeed and the last two stop at one page. After each,
    // the last remaining page is current.
    for (int i = 0; i < 5; ++i) {
        emit m_strip->buttonOf(board.content()->pages().last())->sigRemoveWhiteBoardPage();
        QCOMPARE(m_strip->currentPage(), board.content()->pages().last());
        QCOMPARE(board.currentPage(), board.content()->pages().last());
    }
    QCOMPARE(board.content()->pages().size(), 1);
    QCOMPARE(m_switch.shown.last(), board.content()->pages().first());
    // The removed pages go away; nothing keeps pointing at them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_strip->setPages(&board);
    QCOMPARE(m_switch.shown.last(), board.content()->pages().first());
}

void tst_VelaRunoDocPagesView::documentWithoutPagesShowsNothing()
{
    m_strip->setPages(document({5, 5}));
    // A document with no pages.
    auto *empty = new VelaRunoDocObject(m_strip);
    m_switch.shown.clear();
    QSignalSpy text(m_strip, &VelaRunoDocPagesView::pageNumberShowText);
    m_strip->setPages(empty);
    // One text, "0/0"; no current page, nothing shown and no content widget. A later turn does not
    // even ask the switch.
    QCOMPARE(text.count(), 1);
    QCOMPARE(text.first().first().toString(), QStringLiteral("0/0"));
    QCOMPARE(m_strip->currentPage(), nullptr);
    QVERIFY(m_switch.shown.isEmpty());
    QVERIFY(!m_strip->contentWidget());
    m_strip->pageRight();
    QCOMPARE(m_switch.nextAsked, 0);
}

void tst_VelaRunoDocPagesView::wheelScrollsSideways()
{
    // Twelve buttons overflow the strip, so it scrolls sideways.
    m_strip->setPages(document(QVector<int>(12, 5).toList()));
    m_strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_strip));
    QScrollBar *bar = m_strip->horizontalScrollBar();
    QVERIFY(bar->maximum() > 120);
    bar->setValue(0);
    // One vertical notch (angle 120) is expected to move the horizontal bar by 120, and the event
    // is accepted.
    QWheelEvent wheel(QPointF(10, 10), m_strip->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_strip->viewport(), &wheel);
    QCOMPARE(bar->value(), 120);
    QVERIFY(wheel.isAccepted());
}

QTEST_MAIN(tst_VelaRunoDocPagesView)
#include "tst_VelaRunoDocPagesView.moc"
