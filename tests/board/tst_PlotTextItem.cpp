// Label: web
#include "BoardFixture.h"
#include "DocumentToolTypes.h"
#include "PlotScene.h"
#include "PlotTextItem.h"
#include "PlotView.h"

#include <QtTest>

using namespace BoardFixture;

namespace {

// Every item's graphics object is cast to PlotTextItem, so non-text items and items without a
// graphics object are skipped. Tests use the count to tell an opened editor from a press that
// opened nothing.
QList<PlotTextItem *> textItems(PlotScene *board)
{
    QList<PlotTextItem *> texts;
    for (QGraphicsItem *item : board->items()) {
        if (auto *text = qobject_cast<PlotTextItem *>(item->toGraphicsObject()))
            texts << text;
    }
    return texts;
}

} // namespace

// Text typed on the board of a 1000 x 600 image page: the press opens an
// editor, a press elsewhere or the loss of focus commits it.
class tst_PlotTextItem : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void committedText_data();
    void committedText();
    void pressElsewhereCommitsAndDrawsNothing_data();
    void pressElsewhereCommitsAndDrawsNothing();
    void emptyTextIsDropped();
    void focusLossCommits();
    void eraserHitsTheTextBox();

private:
    // Opens an editor at the board point and types the text.
    PlotTextItem *type(const QPointF &at, const QString &text);

    // Filled by openBoardRoom in initTestCase; each init builds a new page from it.
    TestDataDir m_data;
    LocalService m_service;
    PlotView *m_view = nullptr;
    // Remade in every init and deleted in cleanup, so no test sees another test's text.
    VelaRunoDocObjectPage *m_page = nullptr;
    // The board shown for m_page, replaced in each init together with the page.
    PlotScene *m_board = nullptr;
    QString m_picture;
};

// The view is made active and waited for because the editors need keyboard focus, which an
// inactive window does not get. focusLossCommits depends on this too, since it moves activation
// away and back.
void tst_PlotTextItem::initTestCase()
{
    QVERIFY(openBoardRoom(m_service, m_data, &m_picture));
    m_view = shownView(QSize(1100, 700));
    QApplication::setActiveWindow(m_view);
    QVERIFY(QTest::qWaitForWindowActive(m_view));
    QVERIFY(waitForChannel());
}

// The room is reset before each test so that every press may draw. The expected positions in
// committedText rely on the exact scale: a press at board point p puts the box at p + (4, 4).
void tst_PlotTextItem::init()
{
    setRoom(false, false);
    m_page = imagePage(this, m_picture, 1);
    m_board = showAtExactScale(m_view, m_page);
    // Tests that need another size set it again before typing; 24 is the default for the rest.
    m_view->slotTextPixelSizeChange(24);
    m_view->slotDrawModeChange(INPUT_TEXT);
    m_view->setFocus();
    QTRY_VERIFY(m_view->hasFocus());
}

void tst_PlotTextItem::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Returns null unless the press left exactly one text item and the board has a focus item. This
// way a leftover editor, or an editor that did not take focus, fails the caller's QVERIFY before
// any keys are sent.
PlotTextItem *tst_PlotTextItem::type(const QPointF &at, const QString &text)
{
    press(m_view, at);
    const QList<PlotTextItem *> texts = textItems(m_board);
    if (texts.size() != 1 || !m_board->focusItem())
        return nullptr;
    // Keys go to the view, which hands them to the board's focused editor.
    QTest::keyClicks(m_view, text);
    return texts.first();
}

void tst_PlotTextItem::committedText_data()
{
    // Worked row: press (46, 36) gives a box at (50, 40), and the sent point is (52, 43), so x =
    // 52 / 1000 = 0.052000 and y = 43 / 600 = 0.071667. An empty width or height column means
    // "compare with the item's own box".
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");

    // The box starts 4 pixels into the editor; "x" and "y" add 2 and 3 more.
    QTest::newRow("near the top left") << QPointF(46, 36) << QStringLiteral("abc") << 24 << QStringLiteral("0.052000")
                                       << QStringLiteral("0.071667") << QString() << QString();
    // Same point as the 24-pixel row: the sent position does not depend on the font size.
    QTest::newRow("larger font") << QPointF(46, 36) << QStringLiteral("abc") << 36 << QStringLiteral("0.052000")
                                 << QStringLiteral("0.071667") << QString() << QString();
    // Text past the board's right and bottom edges is cut off there.
    QTest::newRow("cut at the board's corner")
        << QPointF(880, 570) << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << 24 << QStringLiteral("0.886000")
        << QStringLiteral("0.961667") << QStringLiteral("120.000000") << QStringLiteral("30.000000");
}

// Only the cut-off row fixes width and height. It expects 120 and 30, which are the 1000 x 600
// board minus the press point (880, 570).
void tst_PlotTextItem::committedText()
{
    QFETCH(QPointF, at);
    QFETCH(QString, text);
    QFETCH(int, fontSize);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(QString, width);
    QFETCH(QString, height);

    m_view->slotTextPixelSizeChange(fontSize);
    SendRecorder sends;
    PlotTextItem *item = type(at, text);
    QVERIFY(item);
    // This press is far from every editor in the data, so it commits the text instead of moving
    // the caret.
    press(m_view, QPointF(500, 300));

    // Exactly one draw means the commit press did not also draw or open anything that was sent.
    QCOMPARE(drawsOf(sends).size(), 1);
    const QJsonObject data = drawsOf(sends).first();
    QCOMPARE(data[QStringLiteral("type")].toInt(), 5);
    const QJsonObject draw = data[QStringLiteral("draw")].toObject();
    QCOMPARE(draw[QStringLiteral("x")].toString(), x);
    QCOMPARE(draw[QStringLiteral("y")].toString(), y);
    QCOMPARE(draw[QStringLiteral("label")].toString(), text);
    // Size is compared as a JSON number, while the position and box fields are compared as
    // six-decimal strings.
    QCOMPARE(draw[QStringLiteral("size")], QJsonValue(fontSize));
    const QRectF box = item->textBox();
    QCOMPARE(box.topLeft(), at + QPointF(4, 4));
    // For uncut rows the sent width is the item's box width formatted the same way, with six
    // decimals.
    QCOMPARE(draw[QStringLiteral("width")].toString(), width.isEmpty() ? QString::number(box.width(), 'f', 6) : width);
    QCOMPARE(draw[QStringLiteral("height")].toString(),
             height.isEmpty() ? QString::number(box.height(), 'f', 6) : height);
    QVERIFY(box.width() > 0 && box.height() > 0);
    QCOMPARE(item->committedText(), text);
    // The committed item must be the only shown item, so the commit press opened no second editor.
    QCOMPARE(m_board->shownItems(), QList<BaseItem *>{item});
}

void tst_PlotTextItem::pressElsewhereCommitsAndDrawsNothing_data()
{
    QTest::addColumn<int>("toolAtThePress");

    // Each row picks the tool active when the board is pressed while the editor is still open.
    QTest::newRow("text tool") << int(INPUT_TEXT);
    QTest::newRow("pen") << int(INPUT_PEN);
    QTest::newRow("rectangle") << int(INPUT_RECT);
}

void tst_PlotTextItem::pressElsewhereCommitsAndDrawsNothing()
{
    QFETCH(int, toolAtThePress);

    SendRecorder sends;
    QVERIFY(type(QPointF(100, 100), QStringLiteral("abc")));
    // The tool changes while the editor is still open, so the drag below is the first press after
    // typing.
    m_view->slotDrawModeChange(INPUTMODE(toolAtThePress));
    drag(m_view, {{400, 300}, {500, 400}});
    // Flushes deleteLater calls so that items removed by the commit are gone before counting.
    runDeferredDeletes();

    // Only the text's draw was sent, so the drag itself drew nothing with any of the tools.
    QCOMPARE(drawsOf(sends).size(), 1);
    QCOMPARE(drawsOf(sends).first()[QStringLiteral("type")].toInt(), 5);
    QCOMPARE(drawingCount(m_board), 1);
    QCOMPARE(m_board->shownItems().size(), 1);

    // The committed text no longer holds the presses back.
    drag(m_view, {{400, 300}, {500, 400}});
    // The same drag now adds to the board's count, so the committed text no longer swallows
    // presses.
    QCOMPARE(drawingCount(m_board), 2);
}

void tst_PlotTextItem::emptyTextIsDropped()
{
    SendRecorder sends;
    // Empty text: type() still presses and checks for the editor but sends no keys.
    QVERIFY(type(QPointF(100, 100), QString()));
    press(m_view, QPointF(400, 300));
    runDeferredDeletes();
    // An empty editor sends no draw at all and leaves no undo step.
    QVERIFY(sends.named(QStringLiteral("draw")).isEmpty());
    // The deferred deletes above are needed before this check, since the dropped editor goes away
    // later.
    QVERIFY(textItems(m_board).isEmpty());
    QVERIFY(!m_board->canUndo());

    // The board takes presses again: a new editor opens.
    press(m_view, QPointF(200, 200));
    QCOMPARE(textItems(m_board).size(), 1);
}

void tst_PlotTextItem::focusLossCommits()
{
    SendRecorder sends;
    // Typing alone must not send; only a commit does.
    PlotTextItem *item = type(QPointF(100, 100), QStringLiteral("xyz"));
    QVERIFY(item);
    QVERIFY(sends.named(QStringLiteral("draw")).isEmpty());

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // Activation changes arrive asynchronously, so the commit is polled for rather than checked
    // once.
    QTRY_VERIFY(item->isCommitted());
    QCOMPARE(drawsOf(sends).size(), 1);
    const QJsonObject draw = drawsOf(sends).first().value(QStringLiteral("draw")).toObject();
    QCOMPARE(draw.value(QStringLiteral("label")).toString(), QStringLiteral("xyz"));
    QCOMPARE(m_board->shownItems().size(), 1);

    // The view is made active again and given focus so the next press can open an editor that
    // takes keys.
    QApplication::setActiveWindow(m_view);
    QVERIFY(QTest::qWaitForWindowActive(m_view));
    m_view->setFocus();
    // The next press opens a new text rather than being taken by the old one.
    press(m_view, QPointF(300, 300));
    // Two items: the committed "xyz" plus the new editor.
    QCOMPARE(textItems(m_board).size(), 2);
}

void tst_PlotTextItem::eraserHitsTheTextBox()
{
    PlotTextItem *item = type(QPointF(100, 100), QStringLiteral("abc"));
    QVERIFY(item);
    // Commits "abc" first; the eraser is tested on a committed text.
    press(m_view, QPointF(400, 300));
    m_view->slotDrawModeChange(INPUT_ERASER);
    const QPointF inside = item->textBox().center();
    // The (4, -4) offset cancels the eraser's look-point shift of 4 left and 4 down, so the hit
    // lands on the box centre. The same shift appears in tst_PlotView's stroke hover.
    hover(m_view, inside + QPointF(4, -4));
    QVERIFY(item->isHighlighted());
    // (600, 500) is far from the box at about (104, 104), so the highlight must clear on leaving
    // it.
    hover(m_view, QPointF(600, 500));
    QVERIFY(!item->isHighlighted());
}

QTEST_MAIN(tst_PlotTextItem)
#include "tst_PlotTextItem.moc"
