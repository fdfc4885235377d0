// Label: web
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoMessage.h"
#include "VelaRunoPaintWidget.h"
#include "VelaRunoPixmap.h"
#include "VelaRunoTextInputWidget.h"
#include "WebTestCase.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The one room used for sign-in, the service's record of sent actions, and the kick in
// channelDownDrawsNothing.
const QString kRoom = QStringLiteral("demo-room");

// Invalid JSON gives an empty object, so a bad payload fails the comparisons instead of crashing.
const QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The data objects of the "draw" actions sent.
QList<QJsonObject> drawsOf(const SendRecorder &sends)
{
    QList<QJsonObject> draws;
    // Each draw payload carries the shape under value.data.
    for (const SendRecorder::Send &s : sends.named(QStringLiteral("draw")))
        draws << json(s.payload)["value"]["data"].toObject();
    return draws;
}

void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    // Moves carry no changed button; presses and releases report the left button. The held-buttons
    // state comes from the caller.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press, moves through the points, and a release at the last one.
void drag(QWidget *widget, const QList<QPoint> &path)
{
    // A one-point path is a click: press and release at the same point with no move.
    mouse(widget, QEvent::MouseButtonPress, path.first(), Qt::LeftButton);
    for (int i = 1; i < path.size(); ++i)
        mouse(widget, QEvent::MouseMove, path.at(i), Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, path.last(), Qt::NoButton);
}

void setRoom(bool openHost, bool docHost)
{
    CRoomInfo *room = CRoomInfo::instance();
    // openHostMode is written as 1 or 0 into the login JSON; live status is always 1.
    room->parseLoginResult(QStringLiteral(R"({"openHostMode":%1,"live":{"status":1}})").arg(openHost ? 1 : 0));
    room->setDocHost(docHost);
    room->setPublishing(true);
}

} // namespace

// The paint overlay over slides, signed into the local service's room
// through the real channel: gestures become shapes the page keeps and sends.
class tst_VelaRunoPaintWidget : public WebTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void gate_data();
    void gate();
    void penStrokeLength_data();
    void penStrokeLength();
    void strokeReachesTheRoom();
    void rectangle_data();
    void rectangle();
    void circleAroundThePress();
    void lineEndsAreNotShifted();
    void textAtTheViewScale();
    void textIsCommittedByOtherTools();
    void textGoesToThePageItWasTypedOn();
    void scaleFactorZeroCountsAsOne();
    void eraserHighlightsAndDeletes();
    void undoRedoAndClearReachThePage();
    void setters_data();
    void setters();
    void toolCursors_data();
    void toolCursors();
    void postsForThePageButtons();
    void channelDownDrawsNothing();

private:
    VelaRunoDocObjectPage *newPage();

    TestDataDir m_data;
    LocalService m_service;
    VelaRunoPaintWidget *m_overlay = nullptr;
    VelaRunoDocObjectPage *m_page = nullptr;
    int m_pages = 0;
};

void tst_VelaRunoPaintWidget::initTestCase()
{
    QVERIFY(m_data.isValid());
    // The local service must run before signing in, and the sign-in reply must name a user.
    QVERIFY(m_service.start());
    const QJsonObject reply = signInAtService(m_service, kRoom, QStringLiteral("teacher01"), QStringLiteral("demo"));
    QVERIFY(reply.contains(QStringLiteral("user")));
    QVERIFY(CBroadcastEngine::instance());

    m_overlay = new VelaRunoPaintWidget;
    // The spy is made before show() so that a connection made while the overlay starts cannot be
    // missed.
    QSignalSpy connected(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIOConnected);
    m_overlay->resize(800, 600);
    // In overlay mode the widget is a top-level window, as the next check requires.
    m_overlay->setOverlayMode(true);
    m_overlay->show();
    QVERIFY(m_overlay->isWindow());
    QVERIFY(waitUntil([&] { return connected.size() >= 1; }));
}

VelaRunoDocObjectPage *tst_VelaRunoPaintWidget::newPage()
{
    // Each page gets its own numbered folder, so pages never share files.
    const QString dir = m_data.filePath(QStringLiteral("slides/%1/room/deck").arg(++m_pages));
    QDir().mkpath(dir);
    // A 1000 x 600 white still saved next to the board file. Text positions and the text draw's
    // width of 1000 are measured against it.
    QImage still(1000, 600, QImage::Format_RGB32);
    still.fill(Qt::white);
    still.save(dir + QStringLiteral("/4.jpg"));
    auto *page = new VelaRunoDocObjectPage(this);
    // The eraser test expects docid "deck" and page 4, both of which appear in this URL.
    page->setUrl(QStringLiteral("http://docs.example/image/room/deck/4.swf"), QStringLiteral("Deck"), 6);
    page->setUseSDK(true);
    page->setDrawingBoardFile(dir + QStringLiteral("/4.swf"));
    return page;
}

// Resets every setting a test may change, and gives each test a new, empty page.
void tst_VelaRunoPaintWidget::init()
{
    setRoom(false, false);
    m_overlay->setInputMode(INPUT_PEN);
    m_overlay->slotUpdateScaleFactor(1.0f);
    m_overlay->setPenSize(15);
    m_overlay->setLineSize(1);
    m_overlay->setPenColor(QColor(QStringLiteral("#ff000f")));
    m_page = newPage();
    m_overlay->slotShowPage(m_page);
    QCOMPARE(m_overlay->page(), m_page);
}

void tst_VelaRunoPaintWidget::gate_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("docHost");
    QTest::addColumn<bool>("draws");

    QTest::newRow("plain room") << false << false << true;
    QTest::newRow("open-host, holding the document") << true << true << true;
    QTest::newRow("open-host, not holding the document") << true << false << false;
}

// The press starts drawing in every row; the room gate decides only whether a record is kept and
// sent.
void tst_VelaRunoPaintWidget::gate()
{
    QFETCH(bool, openHost);
    QFETCH(bool, docHost);
    QFETCH(bool, draws);

    setRoom(openHost, docHost);
    SendRecorder sends;
    mouse(m_overlay, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    QVERIFY(m_overlay->isMouseDown());
    QVERIFY(m_overlay->isDrawing());
    mouse(m_overlay, QEvent::MouseMove, QPoint(150, 120), Qt::LeftButton);
    mouse(m_overlay, QEvent::MouseButtonRelease, QPoint(150, 120), Qt::NoButton);
    QVERIFY(!m_overlay->isMouseDown());
    QVERIFY(!m_overlay->isDrawing());
    QCOMPARE(m_page->doneRecords().size(), draws ? 1 : 0);
    QCOMPARE(drawsOf(sends).size(), draws ? 1 : 0);
}

void tst_VelaRunoPaintWidget::penStrokeLength_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("sent");

    // Strokes need at least two points, and 230 points is already too many: 229 is the largest
    // stroke sent.
    QTest::newRow("a click") << 1 << false;
    QTest::newRow("press and one move") << 2 << true;
    QTest::newRow("229 points") << 229 << true;
    QTest::newRow("230 points") << 230 << false;
}

void tst_VelaRunoPaintWidget::penStrokeLength()
{
    QFETCH(int, points);
    QFETCH(bool, sent);

    QList<QPoint> path;
    // Under 300 points every point lies on y = 92, one pixel further right each time.
    for (int i = 0; i < points; ++i)
        path << QPoint(108 + i % 300, 92 + i / 300);
    SendRecorder sends;
    drag(m_overlay, path);
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), sent ? 1 : 0);
    if (!sent)
        return;
    const QJsonArray drawn = draws.first()["draw"].toArray();
    QCOMPARE(drawn.size(), points);
    // Points lie at the pen cursor's tip, 8 pixels left and below.
    QCOMPARE(drawn.first().toObject(), (QJsonObject{{"x", "0.1250"}, {"y", "0.1667"}}));
    // The stroke's width and height are the overlay's 800 x 600 size.
    QCOMPARE(draws.first()["width"].toInt(), 800);
    QCOMPARE(draws.first()["height"].toInt(), 600);
}

void tst_VelaRunoPaintWidget::strokeReachesTheRoom()
{
    // Clears the service's record for the room, so only this stroke's draw can be found there.
    m_service.resetRoom(kRoom);
    SendRecorder sends;
    drag(m_overlay, {QPoint(300, 300), QPoint(320, 330), QPoint(340, 330)});
    QCOMPARE(sends.actions(), QStringList{"draw"});
    // The service receives the draw asynchronously; the loop polls until it appears.
    QVERIFY(waitUntil([&] {
        for (const QJsonValue &v : m_service.sent(kRoom)) {
            if (v.toObject().value("action").toString() == QLatin1String("draw"))
                return true;
        }
        return false;
    }));
    QJsonObject received;
    for (const QJsonValue &v : m_service.sent(kRoom)) {
        if (v.toObject().value("action").toString() == QLatin1String("draw"))
            received = json(v.toObject().value("payload").toString());
    }
    // The payload the room got equals the one sent, and its drawid is the page's record.
    QCOMPARE(received, json(sends.sends().first().payload));
    QCOMPARE(qAsConst(received)["value"]["data"]["drawid"].toString(), m_page->doneRecords().first()->drawId());
}

void tst_VelaRunoPaintWidget::rectangle_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QJsonObject>("draw");

    // Fractions of 800 x 600: dragging up and left to (40, 70) gives x 40, y 70 and a 60 x 30 box,
    // because corners are normalised.
    QTest::newRow("dragged up and left") << QPoint(100, 100) << QPoint(40, 70)
                                         << QJsonObject{{"x", "0.0500"}, {"y", "0.1167"}, {"width", "0.0750"},
                                                        {"height", "0.0500"}};
    QTest::newRow("two pixels wide") << QPoint(100, 100) << QPoint(102, 160)
                                     << QJsonObject{{"x", "0.1250"}, {"y", "0.1667"}, {"width", "0.0025"},
                                                    {"height", "0.1000"}};
    // A one-pixel-wide box is dropped and logs the debug line expected below.
    QTest::newRow("one pixel wide") << QPoint(100, 100) << QPoint(101, 160) << QJsonObject();
}

void tst_VelaRunoPaintWidget::rectangle()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QJsonObject, draw);

    m_overlay->setInputMode(INPUT_RECT);
    SendRecorder sends;
    if (draw.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, "toPaintRect is empty");
    // A middle point is inserted at half the x distance on the press row, so each drag has a move.
    drag(m_overlay, {from, QPoint((from.x() + to.x()) / 2, from.y()), to});
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), draw.isEmpty() ? 0 : 1);
    if (!draw.isEmpty()) {
        QCOMPARE(draws.first()["type"].toInt(), 3);
        QCOMPARE(draws.first()["draw"].toObject(), draw);
    }
}

void tst_VelaRunoPaintWidget::circleAroundThePress()
{
    m_overlay->setInputMode(INPUT_ELLIPSE);
    SendRecorder sends;
    drag(m_overlay, {QPoint(200, 200), QPoint(230, 240)});
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), 1);
    QCOMPARE(draws.first()["type"].toInt(), 4);
    // Fractions of 800 x 600: 0.3000 x 800 = 240, 0.4000 x 600 = 240, and both radii are 40
    // pixels.
    QCOMPARE(draws.first()["draw"].toObject(), (QJsonObject{{"x", "0.3000"}, {"y", "0.4000"},
                                                            {"widthRadius", "0.0500"}, {"heightRadius", "0.0667"}}));

    // A click draws no circle.
    sends.clear();
    drag(m_overlay, {QPoint(200, 200)});
    QVERIFY(drawsOf(sends).isEmpty());
}

void tst_VelaRunoPaintWidget::lineEndsAreNotShifted()
{
    m_overlay->setInputMode(INPUT_LINE);
    SendRecorder sends;
    // The middle point is left out; only the press and release ends are sent.
    drag(m_overlay, {QPoint(100, 100), QPoint(200, 150), QPoint(300, 200)});
    // A click with the line tool sends nothing, so only one draw is expected.
    drag(m_overlay, {QPoint(400, 400)});
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), 1);
    QCOMPARE(draws.first()["draw"].toArray(),
             (QJsonArray{QJsonObject{{"x", "0.1250"}, {"y", "0.1667"}}, QJsonObject{{"x", "0.3750"}, {"y", "0.3333"}}}));
}

void tst_VelaRunoPaintWidget::textAtTheViewScale()
{
    m_overlay->setInputMode(INPUT_TEXT);
    m_overlay->slotUpdateScaleFactor(1.5f);
    m_overlay->setPenSize(20);
    auto *box = m_overlay->findChild<VelaRunoTextInputWidget *>();
    QVERIFY(box);
    // Font pixel size is pen size times the scale: 20 x 1.5 = 30.
    QCOMPARE(box->currentFont().pixelSize(), 30);

    SendRecorder sends;
    drag(m_overlay, {QPoint(95, 45)});
    QVERIFY(box->isVisible());
    // Unlike pen points, the text box opens exactly at the press.
    QCOMPARE(box->pos(), QPoint(95, 45));
    QTest::keyClicks(box, QStringLiteral("hi"));
    // The geometry is fixed by hand so the sent width and height do not depend on font metrics.
    box->setGeometry(95, 45, 60, 30);
    // Switching to another tool commits the open box and hides it.
    m_overlay->setInputMode(INPUT_PEN);
    QVERIFY(!box->isVisible());

    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), 1);
    // (100, 50) and 60 x 30 at scale 1.5 are (67, 33) and 40 x 20 on the
    // 1000 x 600 still picture.
    QCOMPARE(draws.first()["draw"].toObject(), (QJsonObject{{"x", "0.0670"}, {"y", "0.0550"}, {"size", 20},
                                                            {"label", "hi"}, {"width", 40}, {"height", 20}}));
    // thickness carries the unscaled pen size 20, and the draw's width is the picture's 1000, not
    // the overlay's 800.
    QCOMPARE(draws.first()["thickness"].toInt(), 20);
    QCOMPARE(draws.first()["width"].toInt(), 1000);
}

void tst_VelaRunoPaintWidget::textIsCommittedByOtherTools()
{
    auto *box = m_overlay->findChild<VelaRunoTextInputWidget *>();
    m_overlay->setInputMode(INPUT_TEXT);
    SendRecorder sends;
    drag(m_overlay, {QPoint(300, 300)});
    QTest::keyClicks(box, QStringLiteral("a"));
    // Choosing the text tool again keeps the box open and sends nothing.
    m_overlay->setInputMode(INPUT_TEXT);
    QVERIFY(box->isVisible());
    QVERIFY(drawsOf(sends).isEmpty());

    // A press while the box is open commits it and opens no new one.
    drag(m_overlay, {QPoint(500, 300)});
    QVERIFY(!box->isVisible());
    QCOMPARE(drawsOf(sends).size(), 1);

    // An empty box commits nothing; showing a page commits too.
    drag(m_overlay, {QPoint(500, 300)});
    QVERIFY(box->isVisible());
    m_overlay->slotShowPage(nullptr);
    QVERIFY(!box->isVisible());
    QCOMPARE(drawsOf(sends).size(), 1);
    // Showing a null page does not replace the shown page.
    QCOMPARE(m_overlay->page(), m_page);
}

void tst_VelaRunoPaintWidget::textGoesToThePageItWasTypedOn()
{
    auto *box = m_overlay->findChild<VelaRunoTextInputWidget *>();
    m_overlay->setInputMode(INPUT_TEXT);
    SendRecorder sends;
    drag(m_overlay, {QPoint(300, 300)});
    QTest::keyClicks(box, QStringLiteral("note"));
    // Mini mode hides the overlay while the presenter turns the page.
    m_overlay->hide();
    VelaRunoDocObjectPage *second = newPage();
    m_overlay->slotShowPage(second);
    m_overlay->show();
    m_overlay->setInputMode(INPUT_PEN);
    QVERIFY(box->isHidden());
    // The commit goes to the page the text was typed on, not to the newly shown one.
    QCOMPARE(m_page->doneRecords().size(), 1);
    QVERIFY(second->doneRecords().isEmpty());
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), 1);
    QCOMPARE(draws.first()["draw"].toObject().value("label").toString(), QStringLiteral("note"));
}

void tst_VelaRunoPaintWidget::scaleFactorZeroCountsAsOne()
{
    auto *box = m_overlay->findChild<VelaRunoTextInputWidget *>();
    m_overlay->setPenSize(18);
    for (float factor : {0.0f, -2.0f}) {
        m_overlay->slotUpdateScaleFactor(factor);
        // Zero and negative factors are stored as 1, so the font stays at the pen size of 18.
        QCOMPARE(m_overlay->scaleFactor(), 1.0f);
        QCOMPARE(box->currentFont().pixelSize(), 18);
    }
    m_overlay->setInputMode(INPUT_TEXT);
    SendRecorder sends;
    drag(m_overlay, {QPoint(95, 45)});
    QTest::keyClicks(box, QStringLiteral("z"));
    box->setGeometry(95, 45, 60, 30);
    m_overlay->setInputMode(INPUT_PEN);
    // At scale 1 the sent width is the box's own 60 pixels.
    QCOMPARE(drawsOf(sends).value(0)["draw"].toObject().value("width").toInt(), 60);
}

void tst_VelaRunoPaintWidget::eraserHighlightsAndDeletes()
{
    // The box spans (100, 100) to (300, 200) on the overlay.
    m_overlay->setInputMode(INPUT_RECT);
    drag(m_overlay, {QPoint(100, 100), QPoint(300, 200)});
    QCOMPARE(m_page->doneRecords().size(), 1);
    VelaRunoPixmap *record = m_page->doneRecords().first();

    m_overlay->setInputMode(INPUT_ERASER);
    // The eraser looks 4 pixels left of and below the pointer: at the left edge.
    mouse(m_overlay, QEvent::MouseMove, QPoint(104, 146), Qt::NoButton);
    QVERIFY(record->isSelected());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_overlay, &leave);
    QVERIFY(!record->isSelected());
    // Leaving clears the record's selection and the page's selected index.
    QCOMPARE(m_page->selectedIndex(), -1);

    SendRecorder sends;
    // Shifted to (196, 150), the point lies inside the box but on no edge, so nothing is selected.
    mouse(m_overlay, QEvent::MouseMove, QPoint(200, 146), Qt::NoButton);
    QVERIFY(!record->isSelected());
    mouse(m_overlay, QEvent::MouseButtonPress, QPoint(200, 146), Qt::LeftButton);
    mouse(m_overlay, QEvent::MouseButtonRelease, QPoint(200, 146), Qt::NoButton);
    // A press with nothing selected erases nothing and sends nothing.
    QVERIFY(sends.sends().isEmpty());

    mouse(m_overlay, QEvent::MouseMove, QPoint(104, 146), Qt::NoButton);
    mouse(m_overlay, QEvent::MouseButtonPress, QPoint(104, 146), Qt::LeftButton);
    mouse(m_overlay, QEvent::MouseButtonRelease, QPoint(104, 146), Qt::NoButton);
    // Erasing moves the record from done to undone, where undo can reach it.
    QVERIFY(m_page->doneRecords().isEmpty());
    QCOMPARE(m_page->undoneRecords(), QList<VelaRunoPixmap *>{record});
    const QList<QJsonObject> draws = drawsOf(sends);
    QCOMPARE(draws.size(), 1);
    // The erase draw names only the record, the document and the page.
    QCOMPARE(draws.first(), (QJsonObject{{"drawid", record->drawId()}, {"type", 9}, {"docid", "deck"}, {"page", 4}}));
}

void tst_VelaRunoPaintWidget::undoRedoAndClearReachThePage()
{
    drag(m_overlay, {QPoint(10, 10), QPoint(50, 50)});
    drag(m_overlay, {QPoint(60, 60), QPoint(90, 90)});
    SendRecorder sends;
    // The two strokes above were made before the recorder, so only the undo, redo and clear are
    // sent.
    m_overlay->undo();
    QCOMPARE(m_page->doneRecords().size(), 1);
    m_overlay->redo();
    QCOMPARE(m_page->doneRecords().size(), 2);
    m_overlay->clearScreen();
    QVERIFY(m_page->doneRecords().isEmpty());
    QStringList types;
    for (const QJsonObject &draw : drawsOf(sends))
        types << QString::number(draw["type"].toInt());
    // Types 1, 2 and 0 come from undo, redo and clear, in call order.
    QCOMPARE(types, (QStringList{"1", "2", "0"}));
}

void tst_VelaRunoPaintWidget::setters_data()
{
    QTest::addColumn<int>("lineSize");
    QTest::addColumn<int>("storedLine");
    QTest::addColumn<int>("penSize");
    QTest::addColumn<int>("storedText");

    // Text sizes below 2 are stored as 2 (1 and -5 both read back 2); lineSize 0 reads back 1.
    QTest::newRow("2 and 1") << 2 << 1 << 1 << 2;
    QTest::newRow("3 and 20") << 3 << 3 << 20 << 20;
    QTest::newRow("0 and -5") << 0 << 1 << -5 << 2;
    QTest::newRow("8 and 2") << 8 << 8 << 2 << 2;
}

void tst_VelaRunoPaintWidget::setters()
{
    QFETCH(int, lineSize);
    QFETCH(int, storedLine);
    QFETCH(int, penSize);
    QFETCH(int, storedText);

    m_overlay->setLineSize(lineSize);
    m_overlay->setPenSize(penSize);
    QCOMPARE(m_overlay->lineSize(), storedLine);
    QCOMPARE(m_overlay->textSize(), storedText);
}

void tst_VelaRunoPaintWidget::toolCursors_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QSize>("size");

    // Mode values 0 to 7 cover the same eight tools as tst_PlotView's cursors rows, in the same
    // order.
    QTest::newRow("arrow") << 0 << int(Qt::ArrowCursor) << QSize();
    QTest::newRow("pointer") << 1 << int(Qt::PointingHandCursor) << QSize();
    QTest::newRow("pen") << 2 << int(Qt::BitmapCursor) << QSize(16, 16);
    QTest::newRow("ellipse") << 3 << int(Qt::BitmapCursor) << QSize(30, 30);
    QTest::newRow("rectangle") << 4 << int(Qt::BitmapCursor) << QSize(30, 30);
    QTest::newRow("line") << 5 << int(Qt::BitmapCursor) << QSize(17, 17);
    QTest::newRow("text") << 6 << int(Qt::BitmapCursor) << QSize(7, 22);
    QTest::newRow("eraser") << 7 << int(Qt::BitmapCursor) << QSize(16, 16);
}

void tst_VelaRunoPaintWidget::toolCursors()
{
    QFETCH(int, mode);
    QFETCH(int, shape);
    QFETCH(QSize, size);

    m_overlay->setInputMode(INPUTMODE(mode));
    QCOMPARE(int(m_overlay->toolCursor().shape()), shape);
    if (size.isValid()) {
        QCOMPARE(m_overlay->toolCursor().pixmap().size(), size);
        QCOMPARE(m_overlay->toolCursor().hotSpot(), QPoint(size.width() / 2, size.height() / 2));
    }
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(m_overlay, &enter);
    // The cursor built for the tool is applied to the widget only on Enter.
    QCOMPARE(int(m_overlay->cursor().shape()), shape);
}

void tst_VelaRunoPaintWidget::postsForThePageButtons()
{
    BusRecorder shift;
    GEosSubscribe("showPageShiftBtn", &shift, SLOT(onPost(const QVariantList &)));
    drag(m_overlay, {QPoint(10, 10)});
    // A click posts showPageShiftBtn once with the single argument true.
    QCOMPARE(shift.posts, QList<QVariantList>{{true}});
    m_overlay->resize(820, 600);
    QCOMPARE(shift.posts.size(), 2);
    // A resize posts again with two arguments, the second being the overlay.
    QCOMPARE(shift.posts.last().size(), 2);
    QCOMPARE(shift.posts.last().at(1).value<QWidget *>(), m_overlay);
    // Restores the 800 x 600 size that other tests' fractions rely on.
    m_overlay->resize(800, 600);
}

void tst_VelaRunoPaintWidget::channelDownDrawsNothing()
{
    QSignalSpy down(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIODisconnected);
    // The service's test endpoint kicks the room, which should disconnect the channel.
    m_service.post(QStringLiteral("/_test/rooms/%1/kick").arg(kRoom), QByteArray());
    QVERIFY(waitUntil([&] { return down.size() >= 1; }));

    SendRecorder sends;
    mouse(m_overlay, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
    // The press is still tracked with the channel down, but the release neither keeps nor sends a
    // shape.
    QVERIFY(m_overlay->isMouseDown());
    mouse(m_overlay, QEvent::MouseMove, QPoint(200, 200), Qt::LeftButton);
    mouse(m_overlay, QEvent::MouseButtonRelease, QPoint(200, 200), Qt::NoButton);
    QVERIFY(!m_overlay->isMouseDown());
    QVERIFY(!m_overlay->isDrawing());
    QVERIFY(sends.sends().isEmpty());
    QVERIFY(m_page->doneRecords().isEmpty());
}

QTEST_MAIN(tst_VelaRunoPaintWidget)
#include "tst_VelaRunoPaintWidget.moc"
