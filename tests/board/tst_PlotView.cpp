// Label: web
#include "BoardFixture.h"
#include "BusRecorder.h"
#include "DocumentToolTypes.h"
#include "GEosObserverScheduler.h"
#include "PlotScene.h"
#include "PlotView.h"

#include <QScrollBar>
#include <QtTest>
#include <QtMath>

using namespace BoardFixture;

namespace {

// Absolute tolerance: scales such as 0.7299072 are products of 0.96 steps and are not exact in
// floating point.
bool near(qreal actual, qreal expected)
{
    return qAbs(actual - expected) < 1e-5;
}

// Resizes the view to the width (through one pixel less) and answers whether
// it refitted; a zoom step keeps the view's resize handling off for a moment.
bool refitsAtWidth(PlotView *view, int width, qreal zoomFactor)
{
    // A resize to the current size sends no resize event. Passing through width - 1 makes the
    // second call a real change, which then triggers the refit.
    view->resize(width - 1, 600);
    view->resize(width, 600);
    // The fit is width / 1000 times 0.99; an 800-wide view gives 0.792 and a 900-wide view gives
    // 0.891. QTRY callers retry because a recent zoom step may ignore the first resize.
    const qreal fit = width / 1000.0 * 0.99;
    return near(view->currentFitScale(), fit) && near(view->transform().m11(), fit * zoomFactor);
}

} // namespace

// The view of the board in an 800 x 600 widget: fit and zoom, pages shown
// with their "page_change", tools with their cursors, and the tool bar's
// settings reaching the shown board.
class tst_PlotView : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fitAndZoom_data();
    void fitAndZoom();
    void resizing();
    void nothingToFitKeepsTheScale_data();
    void nothingToFitKeepsTheScale();
    void farZoomKeepsAUsableScale();
    void showPageSendsThePageFirst();
    void toolBeforeAnyPage();
    void settingsReachTheBoard();
    void pageShownAfterTheChannelConnectedDraws();
    void cursors_data();
    void cursors();
    void scrollBarsShowTheArrow();
    void leavingInEraserModeClearsTheHighlight();
    void clearAllPaintInfo();
    void commandsWithoutAPage();

private:
    // Increments m_pages, so each page gets its own number and, without a picture, its own missing
    // file name.
    VelaRunoDocObjectPage *newPage(bool withPicture = true);
    // A new page in the view made before the channel connected, with a pen
    // stroke from (100, 100) to (300, 100) on its board.
    PlotScene *strokedBoard();

    TestDataDir m_data;
    LocalService m_service;
    // Made before the channel connected, as the program makes its view.
    PlotView *m_liveView = nullptr;
    // Remade in every init after the channel is up, and deleted in cleanup.
    PlotView *m_view = nullptr;
    QString m_picture;
    int m_pages = 0;
};

void tst_PlotView::initTestCase()
{
    // The room and the channel are opened once for all tests; only the per-test view is rebuilt.
    QVERIFY(openBoardRoom(m_service, m_data, &m_picture));
    m_liveView = shownView(QSize(800, 600));
    QVERIFY(waitForChannel());
}

void tst_PlotView::init()
{
    // Every test starts as a plain room, in which the stroked board's pen drag is allowed to draw.
    setRoom(false, false);
    m_view = shownView(QSize(800, 600));
}

// Only m_view is deleted; m_liveView lives through the whole run.
void tst_PlotView::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

// Without a picture, the path names a file under "missing/" that is never written, so the page's
// picture cannot be read.
VelaRunoDocObjectPage *tst_PlotView::newPage(bool withPicture)
{
    ++m_pages;
    return imagePage(this, withPicture ? m_picture : m_data.filePath(QStringLiteral("missing/%1.png").arg(m_pages)),
                     m_pages);
}

// The board is shown on m_liveView, not m_view, because drawing needs the view made before the
// channel connected.
PlotScene *tst_PlotView::strokedBoard()
{
    PlotScene *board = showAtExactScale(m_liveView, newPage());
    m_liveView->slotDrawModeChange(INPUT_PEN);
    drag(m_liveView, underTip({{100, 100}, {300, 100}}, 1));
    return board;
}

void tst_PlotView::fitAndZoom_data()
{
    QTest::addColumn<QList<int>>("commands");
    QTest::addColumn<qreal>("scale");

    // Every row starts from the fitted scale 0.792 (800 / 1000 x 0.99). Zoom in multiplies it by
    // 0.96 and zoom out divides by 0.96: 0.792 / 0.96 = 0.825, 0.792 x 0.96 = 0.76032, and 0.76032
    // x 0.96 = 0.7299072.
    QTest::newRow("fitted") << QList<int>{} << 0.792;
    QTest::newRow("one zoomOut") << QList<int>{ZOOM_OUT} << 0.825;
    QTest::newRow("one zoomIn") << QList<int>{ZOOM_IN} << 0.76032;
    QTest::newRow("two zoomIns") << QList<int>{ZOOM_IN, ZOOM_IN} << 0.7299072;
    // ZOOM_FIT returns to the fitted scale however many steps came before.
    QTest::newRow("reset after three zoomIns") << QList<int>{ZOOM_IN, ZOOM_IN, ZOOM_IN, ZOOM_FIT} << 0.792;
    QTest::newRow("zoomIn and zoomOut cancel") << QList<int>{ZOOM_IN, ZOOM_OUT} << 0.792;
    // 7 is no zoom command and leaves the fitted scale as it is.
    QTest::newRow("unknown command") << QList<int>{7} << 0.792;
}

void tst_PlotView::fitAndZoom()
{
    QFETCH(QList<int>, commands);
    QFETCH(qreal, scale);

    VelaRunoDocObjectPage *page = newPage();
    m_view->showPage(page);
    QVERIFY(near(m_view->currentFitScale(), 0.792));
    for (int command : commands)
        m_view->slotExecuteZoom(ZoomType(command));
    QVERIFY2(near(m_view->transform().m11(), scale), qPrintable(QString::number(m_view->transform().m11())));
    QVERIFY(near(m_view->transform().m22(), scale));
    // The board keeps a copy of the view's transform, which must match after every command.
    QCOMPARE(page->plotScene()->currentViewMatrix(), m_view->transform());
}

void tst_PlotView::resizing()
{
    m_view->showPage(newPage());
    // A same-size resize leaves the scale alone.
    m_view->setTransform(QTransform::fromScale(0.5, 0.5));
    // A resize event with equal old and new sizes must not refit, so the hand-set 0.5 survives.
    QResizeEvent same(m_view->size(), m_view->size());
    QApplication::sendEvent(m_view, &same);
    QVERIFY(near(m_view->transform().m11(), 0.5));

    // Any other size refits, keeps the zoom level and scrolls to the board's origin.
    m_view->zoomOut();
    QTRY_VERIFY(m_view->horizontalScrollBar()->maximum() > 0);
    m_view->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->maximum());
    // At width 900 the fit is 0.891; the earlier zoom out stays applied, giving 0.891 / 0.96.
    QTRY_VERIFY(refitsAtWidth(m_view, 900, 1 / 0.96));
    // The refit also returns the horizontal scroll from its maximum to the start.
    QTRY_COMPARE(m_view->horizontalScrollBar()->value(), m_view->horizontalScrollBar()->minimum());
}

void tst_PlotView::nothingToFitKeepsTheScale_data()
{
    QTest::addColumn<bool>("unreadablePicture");

    QTest::newRow("page picture cannot be read") << true;
    QTest::newRow("view without size") << false;
}

void tst_PlotView::nothingToFitKeepsTheScale()
{
    QFETCH(bool, unreadablePicture);

    // The first page sets the fit to 0.792; each row then removes something the fit needs.
    m_view->showPage(newPage());
    if (unreadablePicture)
        m_view->showPage(newPage(false));
    else
        m_view->resize(0, 0);
    // With nothing to fit, the earlier fit scale stays, and zoom still steps from it by 0.96.
    QVERIFY(near(m_view->currentFitScale(), 0.792));
    QVERIFY(near(m_view->transform().m11(), 0.792));
    m_view->zoomIn();
    QVERIFY(near(m_view->transform().m11(), 0.76032));
}

void tst_PlotView::farZoomKeepsAUsableScale()
{
    VelaRunoDocObjectPage *page = newPage();
    m_view->showPage(page);
    // 3000 zoom-in steps in a row; the view must still have a positive, invertible transform
    // afterwards.
    for (int i = 0; i < 3000; ++i)
        m_view->zoomIn();
    QVERIFY(m_view->transform().m11() > 0);
    QVERIFY(m_view->transform().isInvertible());
    QCOMPARE(page->plotScene()->currentViewMatrix(), m_view->transform());
    // reset() must reach the fit from such a tiny scale as well.
    m_view->reset();
    QVERIFY(near(m_view->transform().m11(), 0.792));
}

void tst_PlotView::showPageSendsThePageFirst()
{
    SendRecorder sends;
    // Showing nothing when no page is shown sends nothing and leaves the view without a scene.
    m_view->showPage(nullptr);
    QVERIFY(sends.sends().isEmpty());
    QVERIFY(!m_view->shownPage());
    QVERIFY(!m_view->scene());

    VelaRunoDocObjectPage *first = newPage();
    VelaRunoDocObjectPage *second = newPage();
    m_view->showPage(first);
    QVERIFY(first->plotScene()->backgroundItem());
    m_view->showPage(second);
    // The background item moves to the newly shown board and leaves the previous one.
    QVERIFY(!first->plotScene()->backgroundItem());
    QVERIFY(second->plotScene()->backgroundItem());
    m_view->showPage(first);
    // A null page after a real one keeps that page and its scene shown.
    m_view->showPage(nullptr);
    QCOMPARE(m_view->shownPage(), first);
    QCOMPARE(m_view->scene(), first->plotScene());

    // Three sends for three real shows: showing first again sends again, while the null shows send
    // nothing.
    QCOMPARE(sends.actions(),
             (QStringList{QStringLiteral("page_change"), QStringLiteral("page_change"), QStringLiteral("page_change")}));
    QList<int> pages;
    for (const SendRecorder::Send &s : sends.sends())
        pages << json(s.payload).value(QStringLiteral("value")).toObject().value(QStringLiteral("page")).toInt();
    QCOMPARE(pages, (QList<int>{first->pageNumber(), second->pageNumber(), first->pageNumber()}));
}

void tst_PlotView::toolBeforeAnyPage()
{
    m_view->slotDrawModeChange(INPUT_ERASER);
    // Before any page, the eraser's 16 x 16 cursor is already set, yet the mode read back is still
    // the pen.
    QCOMPARE(m_view->currentToolCursor().pixmap().size(), QSize(16, 16));
    QCOMPARE(m_view->currentInputMode(), int(INPUT_PEN));

    VelaRunoDocObjectPage *page = newPage();
    m_view->showPage(page);
    // The newly shown board takes the view's mode, the pen. Changes after that reach both the view
    // and the board.
    QCOMPARE(page->plotScene()->currentInputMode(), int(INPUT_PEN));
    m_view->slotDrawModeChange(INPUT_RECT);
    QCOMPARE(page->plotScene()->currentInputMode(), int(INPUT_RECT));
    QCOMPARE(m_view->currentInputMode(), int(INPUT_RECT));
}

void tst_PlotView::settingsReachTheBoard()
{
    // Colour, pen width and text size are set before any page exists and must reach the board once
    // it is shown.
    const QColor blue(QStringLiteral("#09adef"));
    m_view->slotPaintColorChange(blue);
    m_view->slotPenWidthChange(8);
    m_view->slotTextPixelSizeChange(36);

    VelaRunoDocObjectPage *first = newPage();
    m_view->showPage(first);
    PlotScene *board = first->plotScene();
    QCOMPARE(board->currentColor(), blue);
    QCOMPARE(board->currentPenWidth(), 8);
    QCOMPARE(board->currentTextFont().pixelSize(), 36);
    QCOMPARE(board->currentTextFont().family(), QStringLiteral("微软雅黑"));

    // Changes while a board is shown apply to it at once.
    m_view->slotPaintColorChange(Qt::black);
    m_view->slotPenWidthChange(2);
    m_view->slotTextPixelSizeChange(15);
    QCOMPARE(board->currentColor(), QColor(Qt::black));
    QCOMPARE(board->currentPenWidth(), 2);
    QCOMPARE(board->currentTextFont().pixelSize(), 15);

    // A second page inherits the latest values, not the ones set before the first page.
    VelaRunoDocObjectPage *second = newPage();
    m_view->showPage(second);
    QCOMPARE(second->plotScene()->currentColor(), QColor(Qt::black));
    QCOMPARE(second->plotScene()->currentPenWidth(), 2);
    QCOMPARE(second->plotScene()->currentTextFont().pixelSize(), 15);
}

void tst_PlotView::pageShownAfterTheChannelConnectedDraws()
{
    // The board is made after the channel reported itself: the view gives
    // it the channel's state.
    VelaRunoDocObjectPage *page = newPage();
    m_liveView->showPage(page);
    // This view was made before the channel connected, and the page's board, made afterwards,
    // still gets drawing enabled.
    QVERIFY(page->plotScene()->isDrawingEnabled());
}

void tst_PlotView::cursors_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QSize>("size");

    // For bitmap cursors the hot spot is expected at the centre, so 7 x 22 gives (3, 11).
    QTest::newRow("arrow") << int(INPUT_ARROW) << int(Qt::ArrowCursor) << QSize();
    QTest::newRow("pointer") << int(INPUT_POINTER) << int(Qt::PointingHandCursor) << QSize();
    QTest::newRow("pen") << int(INPUT_PEN) << int(Qt::BitmapCursor) << QSize(16, 16);
    QTest::newRow("circle") << int(INPUT_ELLIPSE) << int(Qt::BitmapCursor) << QSize(30, 30);
    QTest::newRow("rectangle") << int(INPUT_RECT) << int(Qt::BitmapCursor) << QSize(30, 30);
    QTest::newRow("line") << int(INPUT_LINE) << int(Qt::BitmapCursor) << QSize(17, 17);
    QTest::newRow("text") << int(INPUT_TEXT) << int(Qt::BitmapCursor) << QSize(7, 22);
    QTest::newRow("eraser") << int(INPUT_ERASER) << int(Qt::BitmapCursor) << QSize(16, 16);
}

void tst_PlotView::cursors()
{
    QFETCH(int, mode);
    QFETCH(int, shape);
    QFETCH(QSize, size);

    BusRecorder posts;
    // Subscribed before the mode changes, so any cursor post they made would be counted.
    GEosSubscribe("updateFlashWidgetCursor", &posts, SLOT(onPost(QVariantList)));
    m_view->showPage(newPage());
    m_view->slotDrawModeChange(INPUTMODE(mode));
    // A value that is no tool keeps the cursor.
    m_view->slotDrawModeChange(INPUTMODE(9));
    QCOMPARE(m_view->currentInputMode(), 9);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_view, &enter);
    GEosUnsubscribe("updateFlashWidgetCursor", &posts, SLOT(onPost(QVariantList)));
    // One post in all: the two mode changes posted nothing, and only the Enter posted the cursor.
    QCOMPARE(posts.posts.size(), 1);
    // The cursor shown on the view and the one posted on the bus must both match the row.
    for (const QCursor &cursor : {m_view->cursor(), posts.posts.first().first().value<QCursor>()}) {
        QCOMPARE(int(cursor.shape()), shape);
        if (size.isValid()) {
            QCOMPARE(cursor.pixmap().size(), size);
            QCOMPARE(cursor.hotSpot(), QPoint(size.width() / 2, size.height() / 2));
        }
    }

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_view, &leave);
    // Leaving the view sets the plain arrow whatever the tool.
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
}

void tst_PlotView::scrollBarsShowTheArrow()
{
    m_view->showPage(newPage());
    m_view->slotDrawModeChange(INPUT_TEXT);
    QEvent enter(QEvent::Enter);
    // An Enter on the scroll bar switches the view's cursor to the arrow even with the text tool
    // chosen.
    QApplication::sendEvent(m_view->verticalScrollBar(), &enter);
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_view->verticalScrollBar(), &leave);
    // Leaving the scroll bar brings back the 7 x 22 text cursor.
    QCOMPARE(m_view->cursor().pixmap().size(), QSize(7, 22));
}

void tst_PlotView::leavingInEraserModeClearsTheHighlight()
{
    PlotScene *board = strokedBoard();
    QCOMPARE(board->shownItems().size(), 1);
    m_liveView->slotDrawModeChange(INPUT_ERASER);
    // (204, 96) is 4 right of and 4 above the stroke point (200, 100), which cancels the eraser's
    // shift so it hits the stroke.
    hover(m_liveView, QPointF(204, 96));
    QVERIFY(board->shownItems().first()->isHighlighted());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_liveView, &leave);
    QVERIFY(!board->shownItems().first()->isHighlighted());
    // Leaving clears both the item's flag and the board's index of the highlighted item.
    QCOMPARE(board->highlightedIndex(), -1);
}

void tst_PlotView::clearAllPaintInfo()
{
    SendRecorder sends;
    m_view->clearAllPaintInfo();
    // With no page shown, clearing sends nothing.
    QVERIFY(sends.sends().isEmpty());

    PlotScene *board = strokedBoard();
    // Drops the stroke's own draw so only the clear's sends are compared.
    sends.clear();
    m_liveView->clearAllPaintInfo();
    // Two draws, of types 8 then 0, followed by a page_change, in that order.
    QCOMPARE(sends.actions(),
             (QStringList{QStringLiteral("draw"), QStringLiteral("draw"), QStringLiteral("page_change")}));
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.at(0)[QStringLiteral("type")].toInt(), 8);
    QCOMPARE(draws.at(1)[QStringLiteral("type")].toInt(), 0);
    // The board's drawings stay.
    QCOMPARE(board->shownItems().size(), 1);
    QVERIFY(board->shownItems().first()->isVisible());
}

void tst_PlotView::commandsWithoutAPage()
{
    SendRecorder sends;
    // Each command is called on a view with no page and must send nothing and create no scene.
    m_view->undo();
    m_view->redo();
    m_view->clearScreen();
    m_view->zoomIn();
    m_view->zoomOut();
    m_view->reset();
    m_view->slotPaintColorChange(Qt::green);
    m_view->slotPenWidthChange(4);
    m_view->slotTextPixelSizeChange(20);
    QVERIFY(sends.sends().isEmpty());
    QVERIFY(!m_view->scene());
}

QTEST_MAIN(tst_PlotView)
#include "tst_PlotView.moc"
