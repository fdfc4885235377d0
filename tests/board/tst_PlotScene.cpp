// Label: web
#include "BoardFixture.h"
#include "DocumentToolTypes.h"
#include "DrawData.h"
#include "PlotScene.h"
#include "FlashWidgetItem.h"
#include "PlotView.h"

#include <QGraphicsProxyWidget>

#include <QtTest>

using namespace BoardFixture;

namespace {

// "draw:<type>" or the action, for each send.
QStringList sendNames(const SendRecorder &sends)
{
    QStringList names;
    for (const SendRecorder::Send &s : sends.sends()) {
        // A draw send is named by the type inside its value's data: a clear reads "draw:0", an
        // undo "draw:1", a redrawn stroke "draw:2" and an erase "draw:9". Other sends keep their
        // action name.
        if (s.action == QLatin1String("draw"))
            names << QStringLiteral("draw:%1").arg(
                json(s.payload).value(QStringLiteral("value")).toObject().value(QStringLiteral("data"))[QStringLiteral("type")].toInt());
        else
            names << s.action;
    }
    return names;
}

// Drawids are times to the millisecond: a drawing sent again in the same
// millisecond keeps its id.
void waitPast(const QString &drawId)
{
    // Polls until a fresh id sorts after the given one; the ids are fixed-width date texts, so
    // text order is time order. Without this wait, a redo in the same millisecond would reuse the
    // old id and the "not equal" checks would fail.
    QTRY_VERIFY(DrawData::makeDrawId() > drawId);
}

// The "draw" array holding a stroke's points, compared between the first send and a redo.
QJsonArray strokeOf(const QJsonObject &data)
{
    return data.value(QStringLiteral("draw")).toArray();
}

} // namespace

// The board of an image page in a room whose channel connects: presses make
// drawings with the current tool while drawing is allowed; undo, redo,
// clear and the eraser work on the drawings shown and taken back.
class tst_PlotScene : public WebTestCase
{
    Q_OBJECT

private slots:
    // The hub is made here; its channel connects only once the event loop runs.
    void initTestCase();
    void init();
    // Runs first: the channel has not connected yet.
    void nothingIsDrawnBeforeTheChannelConnects();
    void cleanup();
    void redoAfterClearBringsTheOldestFirst();
    void undoThenRedo();
    void eraserHighlightsOnlyTheNewerOfTwo();
    void eraseThenRedo();
    void eraserRemovesEachShape_data();
    void eraserRemovesEachShape();
    void blockedBoardStillHighlights_data();
    void blockedBoardStillHighlights();
    void otherButtonsDrawNothing_data();
    void otherButtonsDrawNothing();
    void pressBesideTheBoardDrawsNothing_data();
    void pressBesideTheBoardDrawsNothing();
    void clearingThePageForgetsTheHighlight();
    void pictureArrivingLaterSizesTheBoard();
    void undoRedoAndClearOnAnEmptyBoard();
    void slidePageEmbedsItsPlayer();

private:
    // A fresh page of document "doc" over the 1000 x 600 picture, shown at scale 1.
    void showNewPage();
    // A pen stroke through the board points.
    void stroke(const QList<QPointF> &points);

    TestDataDir m_data;
    LocalService m_service;
    PlotView *m_view = nullptr;
    VelaRunoDocObjectPage *m_page = nullptr;
    // The board of m_page, replaced each time showNewPage runs.
    PlotScene *m_board = nullptr;
    QString m_picture;
    // Counts the pages made so far; the current page's number equals it, and undo and erase data
    // must carry it as "page".
    int m_pages = 0;
};

// Unlike init, this does not wait for the channel, so the first case still sees it closed.
void tst_PlotScene::initTestCase()
{
    QVERIFY(openBoardRoom(m_service, m_data, &m_picture));
    m_view = shownView(QSize(1100, 700));
}

// Each case gets a new page with the next number and the pen tool. Only the first case skips the
// wait, since it checks the board before the channel connects.
void tst_PlotScene::init()
{
    setRoom(false, false);
    showNewPage();
    m_view->slotDrawModeChange(INPUT_PEN);
    if (QTest::currentTestFunction() != QLatin1String("nothingIsDrawnBeforeTheChannelConnects"))
        QVERIFY(waitForChannel());
}

void tst_PlotScene::nothingIsDrawnBeforeTheChannelConnects()
{
    // The board refuses drawing while the channel is down.
    QVERIFY(!channelConnected());
    QVERIFY(!m_board->isDrawingEnabled());

    SendRecorder sends;
    // Every drawing tool, text included, is tried while disconnected; none may leave a drawing or
    // send one.
    for (INPUTMODE tool : {INPUT_PEN, INPUT_ELLIPSE, INPUT_RECT, INPUT_LINE, INPUT_TEXT}) {
        m_view->slotDrawModeChange(tool);
        drag(m_view, {{100, 100}, {300, 200}});
    }
    // Lets deferred deletions run, so items removed that way are gone before counting.
    runDeferredDeletes();
    QCOMPARE(drawingCount(m_board), 0);
    QVERIFY(sends.named(QStringLiteral("draw")).isEmpty());

    // Once the channel connects the shown board draws.
    QVERIFY(waitForChannel());
    // The same board, without being shown again, becomes drawable once the channel connects.
    QVERIFY(m_board->isDrawingEnabled());
    m_view->slotDrawModeChange(INPUT_PEN);
    stroke({{100, 100}, {300, 200}});
    QCOMPARE(drawsOf(sends).size(), 1);
}

void tst_PlotScene::cleanup()
{
    // Deleting the page deletes its board with every drawing, shown or not.
    delete m_page;
    m_page = nullptr;
}

void tst_PlotScene::showNewPage()
{
    // The counter is raised first, so the first page is page 1 and each new page differs from the
    // last.
    m_page = imagePage(this, m_picture, ++m_pages);
    m_board = showAtExactScale(m_view, m_page);
}

void tst_PlotScene::stroke(const QList<QPointF> &points)
{
    // Strokes are always drawn at scale 1, with the points lying under the pen tip.
    drag(m_view, underTip(points, 1));
}

void tst_PlotScene::redoAfterClearBringsTheOldestFirst()
{
    SendRecorder sends;
    // Three strokes at y = 100, 200 and 300, oldest first.
    stroke({{100, 100}, {200, 100}});
    stroke({{100, 200}, {200, 200}});
    stroke({{100, 300}, {200, 300}});
    const QList<QJsonObject> drawn = drawsOf(sends);
    QCOMPARE(drawn.size(), 3);
    QVERIFY(m_board->canUndo());
    QVERIFY(!m_board->canRedo());

    // Waiting past the newest id ensures each redo below gets a fresh id.
    waitPast(drawn.last()[QStringLiteral("drawid")].toString());
    sends.clear();
    // Clearing sends a single "draw:0" for the whole board and hides every stroke among the
    // taken-back items, so they can be redone but not undone.
    m_board->clearScreen();
    QCOMPARE(sendNames(sends), QStringList{QStringLiteral("draw:0")});
    QVERIFY(!m_board->canUndo());
    QVERIFY(m_board->canRedo());
    for (BaseItem *item : m_board->takenBackItems())
        QVERIFY(!item->isVisible());

    // Redo brings strokes back oldest first. Each redo resends the same points under a new id and
    // appends to the shown items, and redo stays possible until the third.
    for (int i = 0; i < 3; ++i) {
        sends.clear();
        m_board->redo();
        const QList<QJsonObject> again = drawsOf(sends);
        QCOMPARE(again.size(), 1);
        QCOMPARE(strokeOf(again.first()), strokeOf(drawn.at(i)));
        QVERIFY(again.first()[QStringLiteral("drawid")] != drawn.at(i)[QStringLiteral("drawid")]);
        QCOMPARE(m_board->shownItems().size(), i + 1);
        QVERIFY(m_board->shownItems().last()->isVisible());
        QVERIFY(m_board->canUndo());
        QCOMPARE(m_board->canRedo(), i < 2);
    }
}

void tst_PlotScene::undoThenRedo()
{
    SendRecorder sends;
    stroke({{100, 100}, {200, 150}});
    const QJsonObject drawn = drawsOf(sends).first();
    BaseItem *item = m_board->shownItems().first();

    sends.clear();
    // Undo takes back the last stroke and sends "draw:1"; here the page is a number, not the text
    // a new drawing carries.
    m_view->undo();
    QCOMPARE(sendNames(sends), QStringList{QStringLiteral("draw:1")});
    const QJsonObject undo = drawsOf(sends).first();
    QCOMPARE(undo[QStringLiteral("page")], QJsonValue(m_pages));
    QCOMPARE(undo[QStringLiteral("docid")], QJsonValue(QStringLiteral("doc")));
    QVERIFY(!item->isVisible());
    QVERIFY(!m_board->canUndo());
    QVERIFY(m_board->canRedo());

    waitPast(drawn[QStringLiteral("drawid")].toString());
    sends.clear();
    // Redo resends the stroke as a new pen drawing ("draw:2") under a fresh id, which the item
    // keeps as its current id.
    m_view->redo();
    QCOMPARE(sendNames(sends), QStringList{QStringLiteral("draw:2")});
    const QJsonObject again = drawsOf(sends).first();
    QCOMPARE(strokeOf(again), strokeOf(drawn));
    QVERIFY(again[QStringLiteral("drawid")] != drawn[QStringLiteral("drawid")]);
    QCOMPARE(item->currentDrawId(), again[QStringLiteral("drawid")].toString());
    QVERIFY(item->isVisible());
    QVERIFY(m_board->canUndo());
    QVERIFY(!m_board->canRedo());
}

void tst_PlotScene::eraserHighlightsOnlyTheNewerOfTwo()
{
    // Two diagonals that cross at (200, 200), the second drawn over the first.
    stroke({{100, 100}, {300, 300}});
    stroke({{100, 300}, {300, 100}});
    BaseItem *older = m_board->shownItems().at(0);
    BaseItem *newer = m_board->shownItems().at(1);
    m_view->slotDrawModeChange(INPUT_ERASER);

    // Where the two strokes cross.
    hover(m_view, QPointF(200, 200) + QPointF(4, -4));
    QVERIFY(newer->isHighlighted());
    QVERIFY(!older->isHighlighted());
    QCOMPARE(m_board->highlightedIndex(), 1);

    // Moving away from every drawing clears the highlight.
    hover(m_view, QPointF(600, 500));
    QVERIFY(!newer->isHighlighted());
    QVERIFY(!older->isHighlighted());
    QCOMPARE(m_board->highlightedIndex(), -1);

    SendRecorder sends;
    // A press with nothing highlighted erases nothing and sends nothing.
    press(m_view, QPointF(600, 500));
    QVERIFY(sends.sends().isEmpty());
    QCOMPARE(m_board->shownItems().size(), 2);
}

void tst_PlotScene::eraseThenRedo()
{
    stroke({{100, 100}, {300, 100}});
    BaseItem *item = m_board->shownItems().first();
    const QString drawId = item->currentDrawId();
    m_view->slotDrawModeChange(INPUT_ERASER);
    hover(m_view, QPointF(200, 100) + QPointF(4, -4));
    QVERIFY(item->isHighlighted());

    SendRecorder sends;
    // The press erases the highlighted stroke with one "draw:9" that carries the stroke's id and
    // page in only four fields.
    press(m_view, QPointF(200, 100) + QPointF(4, -4));
    QCOMPARE(sendNames(sends), QStringList{QStringLiteral("draw:9")});
    const QJsonObject erased = drawsOf(sends).first();
    QCOMPARE(erased[QStringLiteral("drawid")].toString(), drawId);
    QCOMPARE(erased[QStringLiteral("page")], QJsonValue(m_pages));
    QCOMPARE(erased.size(), 4);
    QVERIFY(!item->isVisible());
    QVERIFY(!item->isHighlighted());
    // An erase is taken back like an undo, so undo is no longer possible but redo is.
    QVERIFY(!m_board->canUndo());
    QVERIFY(m_board->canRedo());
    QCOMPARE(m_board->highlightedIndex(), -1);

    waitPast(drawId);
    sends.clear();
    // Redo brings the erased stroke back as a new pen drawing with a new id.
    m_board->redo();
    QCOMPARE(sendNames(sends), QStringList{QStringLiteral("draw:2")});
    QVERIFY(item->isVisible());
    QVERIFY(item->currentDrawId() != drawId);
    QVERIFY(m_board->canUndo());
    QVERIFY(!m_board->canRedo());
}

void tst_PlotScene::eraserRemovesEachShape_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QList<QPointF>>("path");
    QTest::addColumn<QPointF>("onOutline");

    // Pen strokes and rectangles lie at the pen tip, 8 pixels left of and below the pointer.
    QTest::newRow("pen") << int(INPUT_PEN) << QList<QPointF>{{100, 100}, {200, 150}, {300, 200}} << QPointF(192, 158);
    // The line lies at the pointer itself, on its path.
    QTest::newRow("line") << int(INPUT_LINE) << QList<QPointF>{{100, 100}, {300, 100}} << QPointF(200, 100);
    // Drawn from (100, 100) to (300, 300), the rectangle lies at (92, 108) to (292, 308), so its
    // top side passes (200, 108).
    QTest::newRow("rectangle") << int(INPUT_RECT) << QList<QPointF>{{100, 100}, {300, 300}} << QPointF(200, 108);
}

// The pointer moved onto a drawing highlights it; a press there erases it
// and tells the room.
void tst_PlotScene::eraserRemovesEachShape()
{
    QFETCH(int, tool);
    QFETCH(QList<QPointF>, path);
    QFETCH(QPointF, onOutline);

    m_view->slotDrawModeChange(INPUTMODE(tool));
    // drag, not stroke: the path is the pointer's, so the tip offset is already in onOutline.
    drag(m_view, path);
    QCOMPARE(m_board->shownItems().size(), 1);
    BaseItem *item = m_board->shownItems().first();
    const QString drawId = item->currentDrawId();

    m_view->slotDrawModeChange(INPUT_ERASER);
    SendRecorder sends;
    // The pointer sits 4 pixels right of and 4 above the point, which puts the eraser box's centre
    // on it.
    const QPointF pointer = onOutline + QPointF(4, -4);
    // Hovering away first means the highlight comes from a move onto the outline, not from where
    // the pointer already was.
    hover(m_view, pointer + QPointF(30, 30));
    hover(m_view, pointer);
    QVERIFY(item->isHighlighted());
    press(m_view, pointer);
    QCOMPARE(sendNames(sends), QStringList{QStringLiteral("draw:9")});
    QCOMPARE(drawsOf(sends).first()[QStringLiteral("drawid")].toString(), drawId);
    QVERIFY(!item->isVisible());
    // The erased item leaves the shown items.
    QVERIFY(m_board->shownItems().isEmpty());
}

void tst_PlotScene::blockedBoardStillHighlights_data()
{
    QTest::addColumn<bool>("openHostWithoutDocument");

    // Two ways a board can refuse drawing: an open-host room where another holds the document, and
    // a closed channel.
    QTest::newRow("open-host room, another holds the document") << true;
    QTest::newRow("channel closed") << false;
}

void tst_PlotScene::blockedBoardStillHighlights()
{
    QFETCH(bool, openHostWithoutDocument);

    stroke({{100, 100}, {300, 100}});
    BaseItem *item = m_board->shownItems().first();
    VelaRunoMessage *hub = VelaRunoMessage::instance();
    // init calls setRoom(false, false) again, so the next case starts from the usual room.
    if (openHostWithoutDocument)
        setRoom(true, false);
    else
        hub->socketIOClosed();
    // In the open-host room isDrawingEnabled still reports true, yet the drags below add nothing;
    // with the channel closed it reports false.
    QCOMPARE(m_board->isDrawingEnabled(), openHostWithoutDocument);

    SendRecorder sends;
    for (INPUTMODE tool : {INPUT_PEN, INPUT_ELLIPSE, INPUT_RECT, INPUT_LINE, INPUT_TEXT}) {
        m_view->slotDrawModeChange(tool);
        drag(m_view, {{100, 300}, {300, 400}});
    }
    runDeferredDeletes();
    // Only the stroke made before blocking remains.
    QCOMPARE(drawingCount(m_board), 1);

    m_view->slotDrawModeChange(INPUT_ERASER);
    hover(m_view, QPointF(200, 100) + QPointF(4, -4));
    // The eraser still highlights on a blocked board, but the press erases nothing and sends
    // nothing.
    QVERIFY(item->isHighlighted());
    press(m_view, QPointF(200, 100) + QPointF(4, -4));
    QVERIFY(item->isVisible());
    QVERIFY(sends.sends().isEmpty());
    hover(m_view, QPointF(600, 500));
    QVERIFY(!item->isHighlighted());
    // The channel as it was for the next case: the room authorizes again.
    if (!openHostWithoutDocument)
        hub->socketIOReceive(R"({"action":"authorized","value":""})");
    // Both cases end with the board drawable again.
    QVERIFY(m_board->isDrawingEnabled());
}

void tst_PlotScene::otherButtonsDrawNothing_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("button");

    // Right and middle presses make no drawing with any of these tools.
    QTest::newRow("pen, right button") << int(INPUT_PEN) << int(Qt::RightButton);
    QTest::newRow("text, right button") << int(INPUT_TEXT) << int(Qt::RightButton);
    QTest::newRow("rectangle, middle button") << int(INPUT_RECT) << int(Qt::MiddleButton);
}

void tst_PlotScene::otherButtonsDrawNothing()
{
    QFETCH(int, tool);
    QFETCH(int, button);

    m_view->slotDrawModeChange(INPUTMODE(tool));
    SendRecorder sends;
    press(m_view, QPointF(200, 200), Qt::MouseButton(button));
    QCOMPARE(drawingCount(m_board), 0);

    // The left button draws at once afterwards.
    m_view->slotDrawModeChange(INPUT_PEN);
    stroke({{100, 100}, {300, 200}});
    QCOMPARE(drawsOf(sends).size(), 1);
    QCOMPARE(m_board->shownItems().size(), 1);
}

void tst_PlotScene::pressBesideTheBoardDrawsNothing_data()
{
    QTest::addColumn<int>("tool");

    QTest::newRow("pen") << int(INPUT_PEN);
    QTest::newRow("text") << int(INPUT_TEXT);
    QTest::newRow("circle") << int(INPUT_ELLIPSE);
}

void tst_PlotScene::pressBesideTheBoardDrawsNothing()
{
    QFETCH(int, tool);

    m_view->slotDrawModeChange(INPUTMODE(tool));
    SendRecorder sends;
    // Left of and above the board, in the view's margin.
    drag(m_view, {{-30, -30}, {200, 200}});
    // The press starts off the board, so nothing is made even though the drag then moves onto it.
    runDeferredDeletes();
    QCOMPARE(drawingCount(m_board), 0);
    QVERIFY(sends.sends().isEmpty());

    // No drawing was left behind to take a later press in another tool.
    m_view->slotDrawModeChange(INPUT_ARROW);
    drag(m_view, {{100, 100}, {300, 200}});
    QVERIFY(sends.sends().isEmpty());
    m_view->slotDrawModeChange(INPUT_PEN);
    stroke({{100, 100}, {300, 200}});
    QCOMPARE(drawsOf(sends).size(), 1);
}

void tst_PlotScene::clearingThePageForgetsTheHighlight()
{
    stroke({{100, 100}, {300, 100}});
    m_view->slotDrawModeChange(INPUT_ERASER);
    hover(m_view, QPointF(200, 100) + QPointF(4, -4));
    QCOMPARE(m_board->highlightedIndex(), 0);

    SendRecorder sends;
    // Releasing the page's drawings removes them without telling the room, empties undo and redo,
    // and forgets the highlight.
    m_page->releaseDrawings();
    QVERIFY(sends.sends().isEmpty());
    QCOMPARE(drawingCount(m_board), 0);
    QVERIFY(!m_board->canUndo());
    QVERIFY(!m_board->canRedo());
    QCOMPARE(m_board->highlightedIndex(), -1);

    m_view->slotDrawModeChange(INPUT_PEN);
    // A new stroke on the cleared page; the recorder is still running, so it shows up as "draw:2".
    stroke({{100, 400}, {300, 400}});
    // A press without a move first: nothing is pointed at.
    m_view->slotDrawModeChange(INPUT_ERASER);
    // A press at (700, 500) with no move before it must not erase the new stroke.
    mouse(m_view, QEvent::MouseButtonPress, viewportPoint(m_view, QPointF(700, 500)), Qt::LeftButton,
          Qt::LeftButton);
    QCOMPARE(sendNames(sends), QStringList{QStringLiteral("draw:2")});
    QCOMPARE(m_board->shownItems().size(), 1);
    QVERIFY(m_board->shownItems().first()->isVisible());
}

void tst_PlotScene::pictureArrivingLaterSizesTheBoard()
{
    // The picture for page "late" does not exist yet, so a stroke on its board draws nothing.
    const QString later = m_data.filePath(QStringLiteral("room/late/0.png"));
    VelaRunoDocObjectPage *page = imagePage(this, later, 0, QStringLiteral("late"));
    PlotScene *board = showAtExactScale(m_view, page);
    SendRecorder sends;
    stroke({{100, 100}, {300, 200}});
    QCOMPARE(drawingCount(board), 0);

    // Writing the picture, then showing another page and this one again, gives the board the
    // picture's 1000 x 600 size.
    QVERIFY(writePicture(later, QSize(1000, 600)));
    m_view->showPage(m_page);
    m_view->showPage(page);
    QCOMPARE(board->sceneRect(), QRectF(0, 0, 1000, 600));
    // The scale is set again for the resized board before drawing.
    setExactScale(m_view, board, 1);
    stroke({{100, 150}, {500, 300}});
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), 1);
    QCOMPARE(draws.first()[QStringLiteral("width")], QJsonValue(1000));
    // 100 / 1000 gives 0.100000, so the points are measured against the new size.
    QCOMPARE(draws.first()[QStringLiteral("draw")].toArray().first()[QStringLiteral("x")].toString(),
             QStringLiteral("0.100000"));
    // Back to m_page before deleting, so the view does not keep a deleted page; cleanup deletes
    // only m_page.
    m_view->showPage(m_page);
    delete page;
}

void tst_PlotScene::undoRedoAndClearOnAnEmptyBoard()
{
    SendRecorder sends;
    // On an empty board, undo, redo, clear and clearing the highlight all do nothing and send
    // nothing.
    m_board->undo();
    m_board->redo();
    m_board->clearScreen();
    m_board->clearHighlight();
    QVERIFY(sends.sends().isEmpty());
    QVERIFY(!m_board->canUndo());
    QVERIFY(!m_board->canRedo());
}

void tst_PlotScene::slidePageEmbedsItsPlayer()
{
    const QString folder = m_data.filePath(QStringLiteral("room/deck"));
    // The 1280 x 720 picture beside the slide's .swf file gives the board its size.
    QVERIFY(writePicture(folder + QStringLiteral("/2.jpg"), QSize(1280, 720)));
    // Made on the stack, so it is destroyed at the end of this case, apart from cleanup.
    VelaRunoDocObjectPage slide;
    slide.setUseSDK(true);
    slide.setDrawingBoardFile(folder + QStringLiteral("/2.swf"));
    PlotScene *board = slide.plotScene();
    QCOMPARE(board->sceneRect(), QRectF(0, 0, 1280, 720));
    FlashWidgetItem *player = nullptr;
    // The player is found as the widget of a proxy item on the board.
    for (QGraphicsItem *item : board->items()) {
        if (auto *proxy = qgraphicsitem_cast<QGraphicsProxyWidget *>(item))
            player = qobject_cast<FlashWidgetItem *>(proxy->widget());
    }
    QVERIFY(player);
    QCOMPARE(player->size(), QSize(1280, 720));
    // The player knows the page it belongs to.
    QCOMPARE(player->page(), &slide);

    // The player's cursor follows the view's tool when the pointer enters the view.
    m_view->slotDrawModeChange(INPUT_ELLIPSE);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_view, &enter);
    // The ellipse tool's cursor is 30 x 30.
    QCOMPARE(player->cursor().pixmap().size(), QSize(30, 30));
}

QTEST_MAIN(tst_PlotScene)
#include "tst_PlotScene.moc"
