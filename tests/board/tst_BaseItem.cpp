// Label: web
#include "BoardFixture.h"
#include "DocumentToolTypes.h"
#include "PlotScene.h"
#include "PlotView.h"

#include <QRegularExpression>
#include <QtTest>

using namespace BoardFixture;

namespace {

// Wrapping the text in brackets lets an expected geometry, whether a JSON object or a JSON array,
// be parsed as the single element of an array. It comes back as a QJsonValue that compares
// directly with the sent "draw" field.
QJsonValue parsed(const QString &text)
{
    return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(text).toUtf8()).array().first();
}

// Pen, rectangle and circle are placed where the pen cursor's tip is, so their board points must
// first be turned into pointer positions. The line tool, like any other mode, takes the points as
// pointer positions as they are.
bool drawsAtTheTip(int mode)
{
    return mode == INPUT_PEN || mode == INPUT_RECT || mode == INPUT_ELLIPSE;
}

} // namespace

// Pen strokes, lines, rectangles and circles drawn with the mouse on the
// board of a 1000 x 600 image page in a room whose channel is connected:
// what each sends, which are dropped, and what the eraser box hits.
class tst_BaseItem : public WebTestCase
{
    Q_OBJECT

private slots:
    // Opens the room once for every case, shows a 1100 x 700 view and waits for the channel; no
    // case reconnects it, so every later case relies on it staying connected.
    void initTestCase();
    void init();
    void cleanup();
    void shapes_data();
    void shapes();
    void colourPacking_data();
    void colourPacking();
    void penStrokeLength_data();
    void penStrokeLength();
    void smallShapesAreDropped_data();
    void smallShapesAreDropped();
    void eraserBox_data();
    void eraserBox();

private:
    // Draws with the tool through the board points (the pen cursor's tip
    // for pen, rectangle and circle, the pointer for the line).
    void draw(int mode, const QList<QPointF> &points, qreal scale = 1,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Holds the files openBoardRoom writes, among them the picture whose path lands in m_picture.
    TestDataDir m_data;
    LocalService m_service;
    PlotView *m_view = nullptr;
    // Owned here: made by init and deleted by cleanup, so each case starts from an empty page 3.
    VelaRunoDocObjectPage *m_page = nullptr;
    // The board of m_page; it goes with the page and is made again by init's showAtExactScale for
    // each case.
    PlotScene *m_board = nullptr;
    QString m_picture;
};

void tst_BaseItem::initTestCase()
{
    QVERIFY(openBoardRoom(m_service, m_data, &m_picture));
    m_view = shownView(QSize(1100, 700));
    QVERIFY(waitForChannel());
}

// Each case gets a fresh page numbered 3 at scale 1, colour #ff000f and pen width 4, which is
// where the expected "page", "color" and "thickness" come from. The last check proves board point
// (100, 150) is scene point (100, 150), so the rows' board points need no conversion.
void tst_BaseItem::init()
{
    setRoom(false, false);
    m_page = imagePage(this, m_picture, 3);
    m_board = showAtExactScale(m_view, m_page);
    // #ff000f packs to 255 * 65536 + 0 * 256 + 15 = 16711695, the "color" that shapes expects.
    m_view->slotPaintColorChange(QColor(QStringLiteral("#ff000f")));
    m_view->slotPenWidthChange(4);
    QCOMPARE(m_view->mapToScene(viewportPoint(m_view, QPointF(100, 150))), QPointF(100, 150));
}

void tst_BaseItem::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Sets the scale before choosing the tool, and for tip-placed tools converts the board points into
// pointer positions at that scale. A row's points therefore say where the drawing lands on the
// board whatever the zoom.
void tst_BaseItem::draw(int mode, const QList<QPointF> &points, qreal scale, Qt::KeyboardModifiers modifiers)
{
    setExactScale(m_view, m_board, scale);
    m_view->slotDrawModeChange(INPUTMODE(mode));
    drag(m_view, drawsAtTheTip(mode) ? underTip(points, scale) : points, modifiers);
}

void tst_BaseItem::shapes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("geometry");

    // Coordinates are fractions of the 1000 x 600 board with six decimals: (100, 150) gives 100 /
    // 1000 = 0.100000 and 150 / 600 = 0.250000, and (500, 300) gives 0.500000 twice.
    const QString stroke = QStringLiteral(R"([{"x":"0.100000","y":"0.250000"},{"x":"0.500000","y":"0.500000"}])");
    const QList<QPointF> through{{100, 150}, {500, 300}};
    const int none = Qt::NoModifier;
    QTest::newRow("pen stroke") << int(INPUT_PEN) << through << 1.0 << none << 2 << stroke;
    // At half scale the pen gives the same text, because the data is measured against the board,
    // not the screen.
    QTest::newRow("pen stroke at half scale") << int(INPUT_PEN) << through << 0.5 << none << 2 << stroke;
    QTest::newRow("line from the pointer itself") << int(INPUT_LINE) << through << 1.0 << none << 2 << stroke;
    // At scale 2 the line can start between pixels: 10.5 / 1000 = 0.010500 and 20.5 / 600 =
    // 0.0341666..., which rounds to 0.034167.
    QTest::newRow("line between pixels")
        << int(INPUT_LINE) << QList<QPointF>{{10.5, 20.5}, {200, 300}} << 2.0 << none << 2
        << QStringLiteral(R"([{"x":"0.010500","y":"0.034167"},{"x":"0.200000","y":"0.500000"}])");
    // Rectangles use four decimals: corner (100, 60) gives x 0.1000 and y 60 / 600 = 0.1000, and
    // the 200 x 120 size gives 0.2000 each way.
    QTest::newRow("rectangle") << int(INPUT_RECT) << QList<QPointF>{{100, 60}, {300, 180}} << 1.0 << none << 3
                               << QStringLiteral(R"({"x":"0.1000","y":"0.1000","width":"0.2000","height":"0.2000"})");
    // The press point stays the origin and the size turns negative when dragged up and left;
    // nothing is normalised.
    QTest::newRow("rectangle dragged up and left")
        << int(INPUT_RECT) << QList<QPointF>{{300, 180}, {100, 60}} << 1.0 << none << 3
        << QStringLiteral(R"({"x":"0.3000","y":"0.3000","width":"-0.2000","height":"-0.2000"})");
    // Ctrl squares the drag on its shorter side, so 200 x 50 becomes 50 x 50. That gives width 50
    // / 1000 = 0.0500, height 50 / 600 = 0.0833 and y 100 / 600 = 0.1667.
    QTest::newRow("rectangle with Ctrl is a square")
        << int(INPUT_RECT) << QList<QPointF>{{100, 100}, {300, 150}} << 1.0 << int(Qt::ControlModifier) << 3
        << QStringLiteral(R"({"x":"0.1000","y":"0.1667","width":"0.0500","height":"0.0833"})");
    // Adding Shift keeps the dragged 200 x 50 size, so the width is 0.2000 and the height 0.0833.
    QTest::newRow("rectangle with Ctrl and Shift keeps its shape")
        << int(INPUT_RECT) << QList<QPointF>{{100, 100}, {300, 150}} << 1.0
        << int(Qt::ControlModifier | Qt::ShiftModifier) << 3
        << QStringLiteral(R"({"x":"0.1000","y":"0.1667","width":"0.2000","height":"0.0833"})");
    // A circle is sent as two radii plus the square's corner with the larger coordinates. The 200
    // x 200 drag from (100, 100) gives x 300 / 1000 = 0.300000, y 300 / 600 = 0.500000, and radii
    // 100 / 1000 and 100 / 600.
    QTest::newRow("circle") << int(INPUT_ELLIPSE) << QList<QPointF>{{100, 100}, {300, 300}} << 1.0 << none << 4
                            << QStringLiteral(R"({"x":"0.300000","y":"0.500000","widthRadius":"0.100000",)"
                                              R"("heightRadius":"0.166667"})");
    // A 200 x 50 drag keeps a 50-pixel square, so radius 25 gives 0.025000 and 0.041667, and the
    // far corner (150, 150) gives x 0.150000 and y 0.250000.
    QTest::newRow("circle in the shorter side's square")
        << int(INPUT_ELLIPSE) << QList<QPointF>{{100, 100}, {300, 150}} << 1.0 << none << 4
        << QStringLiteral(R"({"x":"0.150000","y":"0.250000","widthRadius":"0.025000","heightRadius":"0.041667"})");
    // Dragged up and left from (300, 300), the square lies toward the drag, so the press point is
    // now the corner with the larger coordinates and x, y stay 0.300000 and 0.500000.
    QTest::newRow("circle dragged up and left")
        << int(INPUT_ELLIPSE) << QList<QPointF>{{300, 300}, {100, 250}} << 1.0 << none << 4
        << QStringLiteral(R"({"x":"0.300000","y":"0.500000","widthRadius":"0.025000","heightRadius":"0.041667"})");
}

void tst_BaseItem::shapes()
{
    QFETCH(int, mode);
    QFETCH(QList<QPointF>, points);
    QFETCH(qreal, scale);
    QFETCH(int, modifiers);
    QFETCH(int, type);
    QFETCH(QString, geometry);

    // The recorder is made just before drawing, so it holds only this drag's sends.
    SendRecorder sends;
    draw(mode, points, scale, Qt::KeyboardModifiers(modifiers));

    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), 1);
    const QJsonObject data = draws.first();
    QCOMPARE(data[QStringLiteral("draw")], parsed(geometry));
    QCOMPARE(data[QStringLiteral("type")], QJsonValue(type));
    // The data carries the page as text, while the envelope's value checked below carries it as a
    // number.
    QCOMPARE(data[QStringLiteral("page")], QJsonValue(QStringLiteral("3")));
    QCOMPARE(data[QStringLiteral("docid")], QJsonValue(QStringLiteral("doc")));
    // 4 and 16711695 come from init's pen width and colour; 1000 x 600 is the picture's size.
    QCOMPARE(data[QStringLiteral("thickness")], QJsonValue(4));
    QCOMPARE(data[QStringLiteral("color")], QJsonValue(16711695));
    QCOMPARE(data[QStringLiteral("alpha")], QJsonValue(1));
    QCOMPARE(data[QStringLiteral("width")], QJsonValue(1000));
    QCOMPARE(data[QStringLiteral("height")], QJsonValue(600));
    const QString drawId = data[QStringLiteral("drawid")].toString();
    // The id is a date and time to the second followed by the milliseconds written twice, which
    // the back-reference \1 requires.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d-\d\d:\d\d:\d\d-(\d{3})\1$)")).match(drawId).hasMatch(),
             qPrintable(drawId));
    // Ten keys in all, so no unexpected field slips into the data.
    QCOMPARE(data.size(), 10);

    const QJsonObject envelope = json(sends.named(QStringLiteral("draw")).first().payload);
    const QJsonObject value = envelope.value(QStringLiteral("value")).toObject();
    QCOMPARE(value[QStringLiteral("fileName")].toString(), QStringLiteral("Lesson.pdf"));
    QCOMPARE(value[QStringLiteral("page")].toInt(), 3);
    // The drawn item stays on the board and carries the same id that was sent.
    QCOMPARE(m_board->shownItems().size(), 1);
    QCOMPARE(m_board->shownItems().first()->currentDrawId(), drawId);
}

void tst_BaseItem::colourPacking_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("packed");

    // Colours pack as red * 65536 + green * 256 + blue, so #999999 gives 153 * 65536 + 153 * 256 +
    // 153 = 10066329.
    QTest::newRow("#ff000f") << QColor(QStringLiteral("#ff000f")) << 16711695;
    QTest::newRow("pure red") << QColor(Qt::red) << 16711680;
    QTest::newRow("black") << QColor(Qt::black) << 0;
    QTest::newRow("#999999") << QColor(QStringLiteral("#999999")) << 10066329;
    // Blue with alpha 100 still packs to 255, because alpha is not part of the number.
    QTest::newRow("translucent blue, alpha not carried") << QColor(0, 0, 255, 100) << 255;
}

void tst_BaseItem::colourPacking()
{
    QFETCH(QColor, colour);
    QFETCH(int, packed);

    // Set before the recorder and the drag; init restores #ff000f for the next case.
    m_view->slotPaintColorChange(colour);
    SendRecorder sends;
    draw(INPUT_LINE, {{100, 100}, {200, 200}});
    QCOMPARE(drawsOf(sends).size(), 1);
    QCOMPARE(drawsOf(sends).first()[QStringLiteral("color")], QJsonValue(packed));
}

void tst_BaseItem::penStrokeLength_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("kept");

    // A single point is a click and is dropped. Strokes are kept from 2 up to 260 points, and one
    // point more drops the whole stroke.
    QTest::newRow("a click without moving") << 1 << false;
    QTest::newRow("press and one move") << 2 << true;
    QTest::newRow("260 points") << 260 << true;
    QTest::newRow("261 points") << 261 << false;
}

void tst_BaseItem::penStrokeLength()
{
    QFETCH(int, points);
    QFETCH(bool, kept);

    QList<QPointF> path;
    // Each point moves one pixel right, with y cycling through 150, 151 and 152.
    for (int i = 0; i < points; ++i)
        path << QPointF(100 + i, 150 + i % 3);
    SendRecorder sends;
    draw(INPUT_PEN, path);
    // Lets deferred deletions run, so the item of a dropped stroke is gone before counting.
    runDeferredDeletes();

    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), kept ? 1 : 0);
    if (kept) {
        const QJsonArray sent = draws.first()[QStringLiteral("draw")].toArray();
        QCOMPARE(sent.size(), points);
        // The last sent x proves no point was left out: for 260 points it is (100 + 259) / 1000,
        // written 0.359000.
        QCOMPARE(sent.last().toObject()[QStringLiteral("x")].toString(),
                 QString::number((100 + points - 1) / 1000.0, 'f', 6));
    }
    QCOMPARE(m_board->shownItems().size(), kept ? 1 : 0);
    QCOMPARE(drawingCount(m_board), kept ? 1 : 0);
    // Only a kept stroke can be undone.
    QCOMPARE(m_board->canUndo(), kept);
}

void tst_BaseItem::smallShapesAreDropped_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("kept");

    // A rectangle 1 pixel high or a circle 1 pixel wide sends nothing and leaves nothing, while a
    // 2 x 2 rectangle is kept.
    QTest::newRow("rectangle 1 pixel high") << int(INPUT_RECT) << QList<QPointF>{{100, 100}, {300, 101}} << 1.0
                                            << false;
    QTest::newRow("rectangle 2 x 2") << int(INPUT_RECT) << QList<QPointF>{{100, 100}, {102, 102}} << 1.0 << true;
    QTest::newRow("circle 1 pixel wide") << int(INPUT_ELLIPSE) << QList<QPointF>{{100, 100}, {101, 200}} << 1.0
                                         << false;
    QTest::newRow("line to (10.5, 10.5)") << int(INPUT_LINE) << QList<QPointF>{{10, 10}, {10.5, 10.5}} << 2.0
                                          << false;
    QTest::newRow("line 1 pixel long") << int(INPUT_LINE) << QList<QPointF>{{10, 10}, {11, 10}} << 1.0 << true;
}

void tst_BaseItem::smallShapesAreDropped()
{
    QFETCH(int, mode);
    QFETCH(QList<QPointF>, points);
    QFETCH(qreal, scale);
    QFETCH(bool, kept);

    SendRecorder sends;
    draw(mode, points, scale);
    // Deferred deletes run first, so a dropped shape is no longer on the board when counted.
    runDeferredDeletes();
    QCOMPARE(drawsOf(sends).size(), kept ? 1 : 0);
    QCOMPARE(m_board->shownItems().size(), kept ? 1 : 0);
    QCOMPARE(drawingCount(m_board), kept ? 1 : 0);
}

void tst_BaseItem::eraserBox_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QPointF>("boxCentre");
    QTest::addColumn<bool>("hit");

    // The shapes span (100, 100) to (300, 300). The circle's outline passes (300, 200), the
    // rectangle's side lies at x = 100, and (200, 200) is inside both, so a box there touches no
    // outline.
    const QList<QPointF> square{{100, 100}, {300, 300}};
    QTest::newRow("box inside a circle") << int(INPUT_ELLIPSE) << square << QPointF(200, 200) << false;
    QTest::newRow("box across a circle's outline") << int(INPUT_ELLIPSE) << square << QPointF(300, 200) << true;
    QTest::newRow("box inside a rectangle") << int(INPUT_RECT) << square << QPointF(200, 200) << false;
    QTest::newRow("box across a rectangle's side") << int(INPUT_RECT) << square << QPointF(100, 200) << true;
    // The line runs along the diagonal through (200, 200), and (200, 250) is 50 pixels below it.
    QTest::newRow("box across a line") << int(INPUT_LINE) << square << QPointF(200, 200) << true;
    QTest::newRow("box beside a line") << int(INPUT_LINE) << square << QPointF(200, 250) << false;
    const QList<QPointF> stroke{{100, 150}, {200, 150}, {300, 150}};
    QTest::newRow("box on a pen stroke") << int(INPUT_PEN) << stroke << QPointF(200, 150) << true;
    // The stroke runs along y = 150 and ends at x = 300; a box centred on its end, 2 pixels lower,
    // does not highlight it.
    QTest::newRow("box across a stroke, partly outside its bounds")
        << int(INPUT_PEN) << stroke << QPointF(300, 152) << false;
}

void tst_BaseItem::eraserBox()
{
    QFETCH(int, mode);
    QFETCH(QList<QPointF>, points);
    QFETCH(QPointF, boxCentre);
    QFETCH(bool, hit);

    // Drawn at scale 1 with init's colour; the board must then hold exactly this one item.
    draw(mode, points);
    QCOMPARE(m_board->shownItems().size(), 1);
    BaseItem *item = m_board->shownItems().first();
    m_view->slotDrawModeChange(INPUT_ERASER);
    // The box is centred 4 screen pixels left of and below the pointer.
    hover(m_view, boxCentre + QPointF(4, -4));
    // The highlight marks what a press would erase; highlightedIndex gives its place among the
    // shown items, 0 for this only item and -1 for none.
    QCOMPARE(item->isHighlighted(), hit);
    QCOMPARE(m_board->highlightedIndex(), hit ? 0 : -1);
}

QTEST_MAIN(tst_BaseItem)
#include "tst_BaseItem.moc"
