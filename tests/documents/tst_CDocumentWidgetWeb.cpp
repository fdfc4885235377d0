// Label: web
#include "CDocumentWidget.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "KivMessageBox.h"
#include "LocalService.h"
#include "PlotView.h"
#include "RoomSession.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoDocTableView.h"
#include "VelaRunoMessage.h"
#include "VelaRunoWhiteBoardDocObject.h"
#include "WebTestCase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kRoom = QStringLiteral("test-room");

// Turns a recorded message into an object, whether the service stored it as a JSON object or as
// JSON text; text that does not parse to an object gives an empty object, so the later field
// checks fail instead of crashing.
QJsonObject asObject(const QJsonValue &payload)
{
    return payload.isObject() ? payload.toObject() : QJsonDocument::fromJson(payload.toString().toUtf8()).object();
}

// Delivers the event synchronously, so the view's handler has run when this returns. `button` is
// the button that changed and `buttons` the state after it: press passes Left/Left, a move passes
// none/Left, a release passes Left/none.
void mouse(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

// The document area of a document layout against the local service's
// room, signed in and live through the engine: a stroke on the whiteboard
// and a page turn reach the room.
class tst_CDocumentWidgetWeb : public WebTestCase
{
    Q_OBJECT

private:
    TestDataDir m_data;
    LocalService m_service;
    // Created in initTestCase and deleted in cleanupTestCase. Both test functions share it in
    // declaration order, so the page turn starts from the page the stroke test left.
    CDocumentWidget *m_area = nullptr;

    // Looked up by object name on every call rather than cached.
    PlotView *board() const { return m_area->findChild<PlotView *>(QStringLiteral("plotGraphicsView")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // The service must be running before its addresses are exported and the engine enters the
        // room.
        QVERIFY(m_service.start());
        m_service.exportAddresses();
        QVERIFY(CBroadcastEngine::instance());
        CRoomInfo *room = CRoomInfo::instance();
        // A result code of 0 is required, and the service's room must report template type 4 for
        // the rest of the setup to hold.
        QCOMPARE(enterRoomThroughEngine("test-room", "teacher02", "Test%20Teacher", "secret").code, 0);
        QCOMPARE(room->templateType(), 4);

        // The area is there before the channel connects, as in the program.
        QSignalSpy connected(VelaRunoMessage::instance(), &VelaRunoMessage::sigSocketIOConnected);
        // The area is built only after the spy exists, so a connect signal raised while the area
        // starts up is still counted.
        m_area = new CDocumentWidget;
        m_area->resize(1280, 860);
        m_area->show();
        // Ready once the channel has connected at least once and the service has received a
        // "login" for the room.
        QVERIFY(waitUntil([&] {
            return connected.size() >= 1 && !m_service.sent(kRoom, QStringLiteral("login")).isEmpty();
        }));

        // Live, without recording.
        KivMessageBox::setAnswerFunction([](KivMessageBox &) { return int(KivMessageBox::Cancel); });
        // The question this click may raise is answered by the function set just above, so no
        // modal box blocks the test.
        m_area->findChild<QToolButton *>(QStringLiteral("streamButton2"))->click();
        QVERIFY(waitUntil([] { return CRoomInfo::instance()->publishing(); }));
        QVERIFY(VelaEngine2Control::isPublishing(CBroadcastEngine::engine()));
        // Cleared only after publishing is confirmed, so later boxes are not answered by it.
        KivMessageBox::setAnswerFunction(nullptr);
        QVERIFY(waitUntil([this] { return board()->shownPage() != nullptr; }));
        // The draw and page_change checks expect exactly one message each, so the room is
        // refreshed just before each action.
        QVERIFY(freshRoom(m_service, kRoom));
    }

    void cleanupTestCase()
    {
        // Publishing is stopped and confirmed off before the area it runs under is deleted.
        CBroadcastEngine::engine()->stopPublish();
        QVERIFY(waitUntil([] { return !CRoomInfo::instance()->publishing(); }));
        delete m_area;
    }

    // A pen stroke on the whiteboard's first page reaches the room as one
    // "draw" whose data carries the stroke as fractions of the board.
    void strokeOnTheWhiteboardReachesTheRoom()
    {
        auto *whiteBoard = m_area->findChild<VelaRunoDocTableView *>()->whiteBoard();
        VelaRunoDocObjectPage *page = board()->shownPage();
        // The stroke must land on the whiteboard's first page, which the expected page "1" below
        // depends on.
        QCOMPARE(page, whiteBoard->content()->pages().first());
        // Set before the stroke; they come back as colour 0xff000f and thickness 4.
        board()->slotPaintColorChange(QColor(QStringLiteral("#ff000f")));
        board()->slotPenWidthChange(4);

        QWidget *viewport = board()->viewport();
        // One press, two moves and a release at the last move's point yield three sent points, one
        // per distinct pointer position; the release adds none.
        const QList<QPoint> path{{200, 150}, {260, 190}, {330, 240}};
        mouse(viewport, QEvent::MouseButtonPress, path.first(), Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i < path.size(); ++i)
            mouse(viewport, QEvent::MouseMove, path.at(i), Qt::NoButton, Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton);

        QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("draw")).isEmpty(); }));
        const QJsonArray draws = m_service.sent(kRoom, QStringLiteral("draw"));
        QCOMPARE(draws.size(), 1);
        const QJsonObject envelope = asObject(draws.first());
        QCOMPARE(envelope[QStringLiteral("action")].toString(), QStringLiteral("draw"));
        const QJsonObject value = envelope[QStringLiteral("value")].toObject();
        QCOMPARE(value[QStringLiteral("fileName")].toString(), QStringLiteral("WhiteBorad"));
        const QJsonObject data = value[QStringLiteral("data")].toObject();
        QCOMPARE(data[QStringLiteral("type")].toInt(), 2);
        QCOMPARE(data[QStringLiteral("docid")].toString(), whiteBoard->docId());
        // Whiteboard pages are numbered from 1.
        QCOMPARE(data[QStringLiteral("page")].toString(), QStringLiteral("1"));
        // The outer value carries the page as a number, while the inner data carries it as text.
        QCOMPARE(value[QStringLiteral("page")].toInt(), 1);
        QCOMPARE(data[QStringLiteral("thickness")].toInt(), 4);
        QCOMPARE(data[QStringLiteral("color")].toInt(), 0xff000f);
        QCOMPARE(data[QStringLiteral("alpha")].toInt(), 1);
        // The board's reference size, which the point fractions below are divided by.
        QCOMPARE(data[QStringLiteral("width")].toInt(), 1000);
        QCOMPARE(data[QStringLiteral("height")].toInt(), 600);
        // A YYYY-MM-DD-hh:mm:ss stamp, a dash, then one three-digit group written twice, as in
        // "-123123".
        QVERIFY(QRegularExpression(QStringLiteral(R"(^\d{4}-\d\d-\d\d-\d\d:\d\d:\d\d-(\d{3})\1$)"))
                    .match(data[QStringLiteral("drawid")].toString())
                    .hasMatch());

        // The pen's tip lies 8 pixels left of and below the pointer.
        const QJsonArray points = data[QStringLiteral("draw")].toArray();
        QCOMPARE(points.size(), path.size());
        for (int i = 0; i < path.size(); ++i) {
            // The pointer moved by (-8, 8), mapped to scene coordinates. A tip at scene x 250 must
            // come back as x "0.25" (250/1000); a tip at y 150 as "0.25" (150/600).
            const QPointF tip = board()->mapToScene(path.at(i) + QPoint(-8, 8));
            const QJsonObject point = points.at(i).toObject();
            // Coordinates arrive as strings; a tolerance of 0.002 is 2 scene units across 1000.
            QVERIFY(qAbs(point[QStringLiteral("x")].toString().toDouble() - tip.x() / 1000) < 0.002);
            QVERIFY(qAbs(point[QStringLiteral("y")].toString().toDouble() - tip.y() / 600) < 0.002);
        }
    }

    // The tool bar's next-page button turns the whiteboard to its second page.
    void pageTurnReachesTheRoom()
    {
        auto *whiteBoard = m_area->findChild<VelaRunoDocTableView *>()->whiteBoard();
        // Taken before the click; at(1) needs the whiteboard to have at least two pages.
        VelaRunoDocObjectPage *second = whiteBoard->content()->pages().at(1);
        // Refreshed so the stroke test's earlier messages do not count toward the single
        // page_change.
        QVERIFY(freshRoom(m_service, kRoom));
        m_area->findChild<QPushButton *>(QStringLiteral("rightShiftBtn"))->click();
        QVERIFY(waitUntil([this] { return !m_service.sent(kRoom, QStringLiteral("page_change")).isEmpty(); }));
        QCOMPARE(board()->shownPage(), second);
        const QJsonArray changes = m_service.sent(kRoom, QStringLiteral("page_change"));
        QCOMPARE(changes.size(), 1);
        const QJsonObject value = asObject(changes.first())[QStringLiteral("value")].toObject();
        QCOMPARE(value[QStringLiteral("fileName")].toString(), QStringLiteral("WhiteBorad"));
        QCOMPARE(value[QStringLiteral("docid")].toString(), whiteBoard->docId());
        // Read through QVariant so that a page sent as either a number or a string compares as
        // "2"; pages count from 1.
        QCOMPARE(value[QStringLiteral("page")].toVariant().toString(), QStringLiteral("2"));
    }
};

QTEST_MAIN(tst_CDocumentWidgetWeb)
#include "tst_CDocumentWidgetWeb.moc"
