// Label: unit
#include "DrawData.h"
#include "VelaRunoPixmap.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every shape here is drawn in this colour, and selectionGreysAndRestores reads it back from a
// painted pixel, so painting must reproduce it exactly.
const QColor kRed(QStringLiteral("#ff000f"));

// Invalid JSON or a non-object parses to an empty object, which drawData() reports as a failure
// with the raw bytes as its message.
QJsonObject parsed(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Records write coordinates as four-decimal text such as "0.2500", so the expected points are
// given as strings.
QJsonArray points(const QList<QPair<QString, QString>> &xy)
{
    QJsonArray array;
    for (const auto &p : xy)
        array.append(QJsonObject{{"x", p.first}, {"y", p.second}});
    return array;
}

// The members every page record carries, the drawid left out.
QJsonObject recordHead(int type, int thickness, int width, int height, const QJsonValue &draw)
{
    // Page 4 and docid "doc-7" are the values record() sets, and the colour and alpha are the same
    // in every row because every drawing uses kRed.
    return {{"type", type},     {"page", 4},       {"thickness", thickness}, {"color", 16711695}, {"alpha", 1},
            {"docid", "doc-7"}, {"width", width}, {"height", height},       {"draw", draw}};
}

// The parent owns and deletes the record; docid and page are set so that the written data matches
// recordHead().
VelaRunoPixmap *record(int baseWidth, int baseHeight, QObject *parent)
{
    auto *r = new VelaRunoPixmap(baseWidth, baseHeight, parent);
    r->setDocId(QStringLiteral("doc-7"));
    r->setPageNum(4);
    return r;
}

// hitTest_data stores these values as int, and hitTest casts them back with Shape().
enum Shape { Lines, Rect, Ellipse, Text };

// A record of each shape on an 800 x 600 overlay, built with base 800 x 600.
VelaRunoPixmap *shape(Shape kind, QObject *parent)
{
    // The base and the overlay are the same size, so the scale is one to one and the hitTest_data
    // boxes can be given in overlay pixels.
    VelaRunoPixmap *r = record(800, 600, parent);
    const QSize overlay(800, 600);
    switch (kind) {
    case Lines:
        r->drawLines({{100, 100}, {300, 100}}, overlay, 3, kRed);
        break;
    case Rect:
        r->drawRect(80, 60, 160, 120, overlay, 3, kRed);
        break;
    case Ellipse:
        r->drawEllipse(400, 300, 100, 100, overlay, 3, kRed);
        break;
    case Text:
        r->drawText(QRect(100, 100, 120, 30), QStringLiteral("abc"), kRed, 20);
        break;
    }
    return r;
}

} // namespace

// The drawing records of slide pages and the draw data objects they and the
// page write: every key, value and JSON type a viewer receives.
class tst_VelaRunoPixmap : public QObject
{
    Q_OBJECT

private slots:
    void drawData_data();
    void drawData();
    void buildRefused_data();
    void buildRefused();
    void secondBuildKeepsTheFirstMessage();
    void onePointStrokePaintsNothing();
    void hitTest_data();
    void hitTest();
    void selectionGreysAndRestores();
};

void tst_VelaRunoPixmap::drawData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QJsonObject>("expected");

    // The owner lives on the stack and deletes every record when this function returns; only the
    // bytes from drawData() outlive it.
    QObject owner;
    auto build = [&owner](int bw, int bh, const std::function<bool(VelaRunoPixmap *)> &builder) {
        VelaRunoPixmap *r = record(bw, bh, &owner);
        // A refused build yields bytes that are not JSON, so drawData() fails on an empty parse
        // instead of comparing wrong values.
        return builder(r) ? r->drawData() : QByteArray("not built");
    };
    const QSize overlay(800, 600);

    // A single point is still recorded: 200/800 and 150/600 both give 0.2500.
    QTest::newRow("one-point polyline")
        << build(800, 600, [&](VelaRunoPixmap *r) { return r->drawLines({{200, 150}}, overlay, 1, kRed); })
        << recordHead(2, 1, 800, 600, points({{"0.2500", "0.2500"}}));
    QTest::newRow("polyline thickness at base 800")
        << build(800, 600, [&](VelaRunoPixmap *r) { return r->drawLines({{0, 0}, {800, 600}}, overlay, 3, kRed); })
        << recordHead(2, 3, 800, 600, points({{"0.0000", "0.0000"}, {"1.0000", "1.0000"}}));
    // Points are fractions of the overlay, not of the base: (400,300) on 800 x 600 gives 0.5000,
    // while width and height report the base of 1000 x 750. The stored thickness stays 3.
    QTest::newRow("polyline thickness at base 1000 is truncated")
        << build(1000, 750, [&](VelaRunoPixmap *r) { return r->drawLines({{0, 0}, {400, 300}}, overlay, 3, kRed); })
        << recordHead(2, 3, 1000, 750, points({{"0.0000", "0.0000"}, {"0.5000", "0.5000"}}));
    // 80/800 and 60/600 give 0.1000; 160/800 and 120/600 give 0.2000.
    QTest::newRow("rectangle")
        << build(800, 600, [&](VelaRunoPixmap *r) { return r->drawRect(80, 60, 160, 120, overlay, 1, kRed); })
        << recordHead(3, 1, 800, 600,
                      QJsonObject{{"x", "0.1000"}, {"y", "0.1000"}, {"width", "0.2000"}, {"height", "0.2000"}});
    // Here x and y are the centre plus the radius over the overlay: (400+100)/800 = 0.6250 and
    // (300+100)/600 = 0.6667. The radii are 100/800 = 0.1250 and 100/600 = 0.1667.
    QTest::newRow("ellipse carries centre plus radius")
        << build(800, 600, [&](VelaRunoPixmap *r) { return r->drawEllipse(400, 300, 100, 100, overlay, 1, kRed); })
        << recordHead(4, 1, 800, 600,
                      QJsonObject{{"x", "0.6250"}, {"y", "0.6667"}, {"widthRadius", "0.1250"},
                                  {"heightRadius", "0.1667"}});
    // Text takes no overlay size, so its box is divided by the base: 250/1000 and 150/600 both
    // give 0.2500. Font size 22 is written as the thickness, and the box size stays in whole
    // pixels as numbers.
    QTest::newRow("text: size as thickness, box in whole pixels")
        << build(1000, 600,
                 [](VelaRunoPixmap *r) { return r->drawText(QRect(250, 150, 120, 30), "板书 x", kRed, 22); })
        << recordHead(5, 22, 1000, 600,
                      QJsonObject{{"x", "0.2500"}, {"y", "0.2500"}, {"size", 22}, {"label", "板书 x"},
                                  {"width", 120}, {"height", 30}});
    // Page commands carry an empty draw object and a fixed colour, alpha and thickness; clear page
    // and undo write thickness 5, while the document commands below write 1.
    QTest::newRow("page 3 of abc cleared")
        << DrawData::compact(DrawData::pageCommand(DrawData::ClearPage, 3, QStringLiteral("abc")))
        << QJsonObject{{"alpha", 1}, {"color", 0},  {"docid", "abc"},
                       {"draw", QJsonObject()}, {"page", 3}, {"thickness", 5}, {"type", 0}};
    QTest::newRow("undo")
        << DrawData::compact(DrawData::pageCommand(DrawData::Undo, 0, QStringLiteral("d")))
        << QJsonObject{{"alpha", 1}, {"color", 0}, {"docid", "d"}, {"draw", QJsonObject()}, {"page", 0},
                       {"thickness", 5}, {"type", 1}};
    QTest::newRow("clear the pages of a document")
        << DrawData::compact(DrawData::documentCommand(DrawData::ClearPages, QStringLiteral("d")))
        << QJsonObject{{"alpha", 1}, {"color", 0}, {"docid", "d"}, {"draw", QJsonObject()}, {"page", 0},
                       {"thickness", 1}, {"type", 6}};
    QTest::newRow("clear a document")
        << DrawData::compact(DrawData::documentCommand(DrawData::ClearDocument, QStringLiteral("d")))
        << QJsonObject{{"alpha", 1}, {"color", 0}, {"docid", "d"}, {"draw", QJsonObject()}, {"page", 0},
                       {"thickness", 1}, {"type", 7}};
    // Clear all writes only docid, page and type.
    QTest::newRow("clear all")
        << DrawData::compact(DrawData::clearAllCommand(QStringLiteral("d")))
        << QJsonObject{{"docid", "d"}, {"page", 0}, {"type", 8}};
    // Delete names its drawing by drawid and carries no style members.
    QTest::newRow("delete one drawing")
        << DrawData::compact(DrawData::deleteCommand(QStringLiteral("id-1"), QStringLiteral("d"), 2))
        << QJsonObject{{"drawid", "id-1"}, {"type", 9}, {"docid", "d"}, {"page", 2}};
}

void tst_VelaRunoPixmap::drawData()
{
    QFETCH(QByteArray, data);
    QFETCH(QJsonObject, expected);

    QJsonObject actual = parsed(data);
    QVERIFY2(!actual.isEmpty(), data.constData());
    // Types from Polyline to Text are drawing records; every other type is a command without a
    // drawid.
    const int type = expected.value("type").toInt();
    if (type >= DrawData::Polyline && type <= DrawData::Text) {
        // A drawing record names itself by the local time of its build.
        static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d:\\d\\d:\\d\\d-(\\d{3})\\1$"));
        // The id ends in one three-digit group written twice, as in "-042042". It is removed after
        // matching because it changes with the clock.
        QVERIFY2(pattern.match(actual.value("drawid").toString()).hasMatch(),
                 qPrintable(actual.value("drawid").toString()));
        actual.remove("drawid");
    }
    // QJsonObject equality ignores insertion order, so the expected rows may list their keys in
    // any order.
    QCOMPARE(actual, expected);
}

void tst_VelaRunoPixmap::buildRefused_data()
{
    QTest::addColumn<QSize>("baseSize");
    QTest::addColumn<QSize>("overlaySize");
    QTest::addColumn<QString>("log");

    // The first two rows are refused because of the base size; the third has a valid base and a
    // zero-width overlay.
    QTest::newRow("invalid base size") << QSize() << QSize(800, 600) << "baseSize must setup";
    QTest::newRow("empty base size") << QSize(0, 0) << QSize(800, 600) << "baseSize must setup";
    QTest::newRow("empty overlay") << QSize(800, 600) << QSize(0, 600) << "overlay size is empty";
}

void tst_VelaRunoPixmap::buildRefused()
{
    QFETCH(QSize, baseSize);
    QFETCH(QSize, overlaySize);
    QFETCH(QString, log);

    // Each shape gets a fresh record, so a refusal cannot come from a build that was already done.
    for (Shape kind : {Lines, Rect, Ellipse}) {
        VelaRunoPixmap r(baseSize.width(), baseSize.height(), nullptr);
        // ignoreMessage must be set before each call because every refused build is expected to
        // log once, and the test fails if the message is not logged.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(log));
        bool built = true;
        if (kind == Lines)
            built = r.drawLines({{1, 1}, {5, 5}}, overlaySize, 2, kRed);
        else if (kind == Rect)
            built = r.drawRect(1, 1, 5, 5, overlaySize, 2, kRed);
        else
            built = r.drawEllipse(10, 10, 5, 5, overlaySize, 2, kRed);
        QVERIFY(!built);
        QVERIFY(r.drawData().isEmpty());
        // A refused record holds no shape, so even a box at the origin misses it.
        QVERIFY(!r.hitTest(QSize(800, 600), QRect(0, 0, 20, 20)));
    }
    // drawText takes no overlay size, so only the base-size rows apply to it.
    if (baseSize.isEmpty()) {
        VelaRunoPixmap r(baseSize.width(), baseSize.height(), nullptr);
        QTest::ignoreMessage(QtDebugMsg, "baseSize must setup");
        QVERIFY(!r.drawText(QRect(0, 0, 10, 10), QStringLiteral("t"), kRed, 12));
        QVERIFY(r.drawData().isEmpty());
    }
}

void tst_VelaRunoPixmap::secondBuildKeepsTheFirstMessage()
{
    VelaRunoPixmap *r = record(800, 600, this);
    QVERIFY(r->drawRect(10, 10, 50, 50, QSize(800, 600), 1, kRed));
    const QByteArray first = r->drawData();
    const QString id = r->drawId();
    // A record builds only once; a later build is refused with this log, and its data and id stay
    // as they were.
    QTest::ignoreMessage(QtDebugMsg, "curr pixmap is drawd");
    QVERIFY(!r->drawLines({{1, 1}, {2, 2}}, QSize(800, 600), 1, kRed));
    QCOMPARE(r->drawData(), first);
    QCOMPARE(r->drawId(), id);
    // The id returned by drawId() is the same one written into the data.
    QCOMPARE(parsed(first).value("drawid").toString(), id);
}

void tst_VelaRunoPixmap::onePointStrokePaintsNothing()
{
    VelaRunoPixmap *r = record(800, 600, this);
    QVERIFY(r->drawLines({{400, 300}}, QSize(800, 600), 8, Qt::black));
    // The single point is still stored in the draw array.
    QCOMPARE(parsed(r->drawData()).value("draw").toArray().size(), 1);
    QImage image(800, 600, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QImage before = image;
    QPainter painter(&image);
    // A stroke of one point has no segment to draw, so the white image stays unchanged even at
    // thickness 8.
    r->paint(image.rect(), &painter);
    painter.end();
    QCOMPARE(image, before);

    VelaRunoPixmap empty(800, 600, nullptr);
    // A record that was never built logs this message when painted.
    QTest::ignoreMessage(QtDebugMsg, "paintItem null");
    QPainter again(&image);
    empty.paint(image.rect(), &again);
}

void tst_VelaRunoPixmap::hitTest_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QSize>("overlay");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<bool>("hit");

    // Shapes of shape(): line (100,100)-(300,100), rectangle (80,60) 160 x 120,
    // circle around (400,300) of radius 100, text box (100,100) 120 x 30.
    const QSize same(800, 600);
    // Each box is 7 x 7. The box at (197,97) spans 197 to 203 across and 97 to 103 down, covering
    // (200,100) on the line; the box at (197,120) lies about 20 px below the line.
    QTest::newRow("line crossed") << int(Lines) << same << QRect(197, 97, 7, 7) << true;
    QTest::newRow("line missed") << int(Lines) << same << QRect(197, 120, 7, 7) << false;
    // On a 400 x 300 overlay the line appears at (50,50)-(150,50), and the box around (100,50)
    // covers it, so the box is scaled from the overlay given.
    QTest::newRow("line seen at half size") << int(Lines) << QSize(400, 300) << QRect(97, 47, 7, 7) << true;
    // The box straddles the left edge at x = 80.
    QTest::newRow("rectangle outline") << int(Rect) << same << QRect(77, 100, 7, 7) << true;
    // Drawn shapes hit only on their outline, so a box inside the rectangle that touches no edge
    // misses.
    QTest::newRow("inside the rectangle") << int(Rect) << same << QRect(150, 110, 7, 7) << false;
    // (500,300) is the rightmost point of the circle.
    QTest::newRow("circle outline") << int(Ellipse) << same << QRect(497, 297, 7, 7) << true;
    QTest::newRow("inside the circle") << int(Ellipse) << same << QRect(397, 297, 7, 7) << false;
    // Text hits anywhere inside its box, which runs from 100 to 220 across; x = 300 lies past the
    // right edge.
    QTest::newRow("inside the text") << int(Text) << same << QRect(150, 110, 7, 7) << true;
    QTest::newRow("beside the text") << int(Text) << same << QRect(300, 110, 7, 7) << false;
    // An empty overlay yields no hit, even with a box that hits in the row above.
    QTest::newRow("empty overlay hits nothing") << int(Rect) << QSize(0, 0) << QRect(77, 100, 7, 7) << false;
}

void tst_VelaRunoPixmap::hitTest()
{
    QFETCH(int, shape);
    QFETCH(QSize, overlay);
    QFETCH(QRect, box);
    QFETCH(bool, hit);

    VelaRunoPixmap *r = ::shape(Shape(shape), this);
    QCOMPARE(r->hitTest(overlay, box), hit);
    // hitTest also sets the selection to its result.
    QCOMPARE(r->isSelected(), hit);
    // A test that misses also clears the selection.
    r->hitTest(QSize(800, 600), QRect(-50, -50, 7, 7));
    QVERIFY(!r->isSelected());
}

void tst_VelaRunoPixmap::selectionGreysAndRestores()
{
    VelaRunoPixmap *r = shape(Rect, this);
    // Each call paints the record on a fresh white 800 x 600 image and reads one pixel.
    auto colourAt = [r](const QPoint &p) {
        QImage image(800, 600, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        r->paint(image.rect(), &painter);
        painter.end();
        return image.pixelColor(p);
    };
    // (80,120) lies on the left edge of the rectangle that runs from (80,60) to (240,180).
    const QPoint onOutline(80, 120);
    QCOMPARE(colourAt(onOutline), kRed);
    r->setSelected(true);
    // After two selects, one unselect must still bring back kRed.
    r->setSelected(true);
    // A selected record paints its outline in light grey.
    QCOMPARE(colourAt(onOutline), QColor(220, 220, 220));
    r->setSelected(false);
    QCOMPARE(colourAt(onOutline), kRed);
}

QTEST_MAIN(tst_VelaRunoPixmap)
#include "tst_VelaRunoPixmap.moc"
