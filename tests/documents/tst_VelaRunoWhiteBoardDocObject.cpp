/*
 * Tests the whiteboard document object, which starts with three ready white pages and grows or
 * shrinks only at its end. The helper numbers() lists each page as its page number and page-number
 * text. Page numbers keep counting up after removals, and the text follows the page's place in the
 * list. One board always keeps at least one page. Removing the current page moves the current page
 * back. The clear message is read from what SendRecorder captures, and its time field depends on
 * the room gates set before the board is made.
 */
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "EngineClock.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocWhiteBoard.h"
#include "VelaRunoWhiteBoardDocObject.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUuid>
#include <QtTest>

namespace {

QStringList numbers(const VelaRunoWhiteBoardDocObject &board)
{
    QStringList list;
    for (VelaRunoDocObjectPage *page : board.content()->pages())
        list << QStringLiteral("%1@%2").arg(page->pageNumber()).arg(page->pageNumberText());
    return list;
}

} // namespace

// The whiteboard as a document: three white pages at start, pages added and
// removed at the end with numbers never used twice, and its clear message.
class tst_VelaRunoWhiteBoardDocObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void freshWhiteBoard();
    void pageNumbersAreNeverReused();
    void lastPageStays();
    void removedCurrentPageIsNotRemembered();
    void clearMessageWithoutGate_data();
    void clearMessageWithoutGate();

private:
    TestDataDir m_data;
};

void tst_VelaRunoWhiteBoardDocObject::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
}

void tst_VelaRunoWhiteBoardDocObject::freshWhiteBoard()
{
    VelaRunoWhiteBoardDocObject board(this);
    // The argument passed to the constructor does not become the board's QObject parent.
    QCOMPARE(board.parent(), nullptr);
    QCOMPARE(board.docType(), 3);
    QCOMPARE(board.getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY);
    QCOMPARE(board.name(), QStringLiteral("WhiteBorad"));
    QCOMPARE(board.displayName(), QStringLiteral("白板"));
    QCOMPARE(board.statusImage(), QStringLiteral(":/newMac/Resources/newMac/docWhiteBoard.png"));
    // The id is a UUID in its braced form.
    QVERIFY(!QUuid(board.docId()).isNull());
    QVERIFY(board.docId().startsWith(QLatin1Char('{')));
    // Page numbers count from 1 while the texts count from 0.
    QCOMPARE(numbers(board), (QStringList{"1@0", "2@1", "3@2"}));
    for (VelaRunoDocObjectPage *page : board.content()->pages()) {
        QCOMPARE(page->state(), 5);
        QCOMPARE(page->docId(), board.docId());
        QCOMPARE(page->fileName(), QStringLiteral("WhiteBorad"));
        QCOMPARE(page->parent(), &board);
        // Every page's drawing board is a 1000 x 600 picture.
        QCOMPARE(QImage(page->drawingBoardPath()).size(), QSize(1000, 600));
    }
    // Every run has its own whiteboard id.
    VelaRunoWhiteBoardDocObject other;
    QVERIFY(other.docId() != board.docId());
}

void tst_VelaRunoWhiteBoardDocObject::pageNumbersAreNeverReused()
{
    VelaRunoWhiteBoardDocObject board;
    // Removing page 3 and adding a page gives number 4, not 3 again, while the text stays at 2 for
    // the third place.
    board.removeLastPage();
    board.addPage();
    QCOMPARE(numbers(board), (QStringList{"1@0", "2@1", "4@2"}));
    board.addPage();
    QCOMPARE(numbers(board), (QStringList{"1@0", "2@1", "4@2", "5@3"}));
}

void tst_VelaRunoWhiteBoardDocObject::lastPageStays()
{
    VelaRunoWhiteBoardDocObject board;
    // QPointer turns null once the removed page is destroyed.
    QPointer<VelaRunoDocObjectPage> third = board.content()->pages().at(2);
    board.removeLastPage();
    board.removeLastPage();
    // The third removal is refused, because the only remaining page stays.
    board.removeLastPage();
    QCOMPARE(board.content()->pages().size(), 1);
    // The page's destruction may be deferred, so the check polls.
    QTRY_VERIFY(!third);
}

void tst_VelaRunoWhiteBoardDocObject::removedCurrentPageIsNotRemembered()
{
    VelaRunoWhiteBoardDocObject board;
    VelaRunoDocObjectPage *second = board.content()->pages().at(1);
    board.setCurrentPage(board.content()->pages().at(2));
    // The removed page was current, so the current page moves to the page before it.
    board.removeLastPage();
    QCOMPARE(board.currentPage(), second);
    // A page other than the removed one stays remembered.
    board.setCurrentPage(board.content()->pages().at(0));
    board.removeLastPage();
    QCOMPARE(board.currentPage(), board.content()->pages().at(0));
}

void tst_VelaRunoWhiteBoardDocObject::clearMessageWithoutGate_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::newRow("plain room, not publishing") << false;
    QTest::newRow("open-host room, not holding the document") << true;
}

void tst_VelaRunoWhiteBoardDocObject::clearMessageWithoutGate()
{
    QFETCH(bool, openHost);
    // The first gate comes from the row and all the others stay closed, so no row has a gate that
    // allows sending the time.
    setRoomGates(openHost, false, false, false, false);

    VelaRunoWhiteBoardDocObject board;
    SendRecorder sends;
    // Engine clock readings taken around the call bound the message's time.
    const int before = engineClockSeconds();
    board.sendClearDocument();
    const int after = engineClockSeconds();
    // Exactly one send, whose action is "draw".
    QCOMPARE(sends.actions(), QStringList{QStringLiteral("draw")});
    const QJsonObject message = QJsonDocument::fromJson(sends.sends().first().payload.toUtf8()).object();
    const QJsonObject value = message.value(QStringLiteral("value")).toObject();
    QCOMPARE(value.value(QStringLiteral("fileName")).toString(), QStringLiteral("WhiteBorad"));
    QCOMPARE(value.value(QStringLiteral("page")).toInt(), 0);
    // Type 7 with an empty draw object, the board's own id and page 0.
    const QJsonObject expected{{"alpha", 1}, {"color", 0}, {"thickness", 1}, {"page", 0},
                               {"draw", QJsonObject()}, {"type", 7}, {"docid", board.docId()}};
    QCOMPARE(value.value(QStringLiteral("data")).toObject(), expected);
    const int time = message.value(QStringLiteral("time")).toInt();
    // An open-host room stamps the engine clock time, while a plain room sends 0.
    if (openHost) {
        QVERIFY(time >= before && time <= after);
        QVERIFY(time > 0);
    } else {
        QCOMPARE(time, 0);
    }
}

QTEST_MAIN(tst_VelaRunoWhiteBoardDocObject)
#include "tst_VelaRunoWhiteBoardDocObject.moc"
