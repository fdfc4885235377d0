/*
 * Drives VelaRunoDocObjectPage through its drawing and sending calls and checks what comes out.
 * Each test builds a page on files it writes under TestDataDir. A SendRecorder captures every
 * message, and the test parses the payloads as JSON. Slide pages come from a folder holding a
 * movie file and, optionally, a still picture; image pages come from one white 1000x600 PNG.
 * init() opens the room gates before every test. Tests then check which sends pass the document
 * and stream gates, how records move between the done and undone lists, which record a hit test
 * selects, and what the composed image holds.
 */
#include "BaseItem.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "EngineClock.h"
#include "PlotScene.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoDocWhiteBoard.h"
#include "VelaRunoPixmap.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QColor kRed(QStringLiteral("#ff000f"));
// Overlay size given with each shape. For slide shapes it becomes the page's base size, which
// slideDrawingsAreKeptAndSent checks.
const QSize kOverlay(800, 600);

// Returns the top-level object of text. Text that does not parse, or is not an object, gives an
// empty object, so later lookups yield undefined values instead of failing.
const QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Arguments follow the gatesAndTime columns (open-host, live, document host, stream host,
// publishing). Publishing alone opens both gates, and with open-host off every send carries time
// 0.
void openGates()
{
    setRoomGates(false, false, false, false, true);
}

// "action" or "draw:<type>" for each send, in order.
QStringList sendNames(const SendRecorder &sends)
{
    QStringList names;
    for (const SendRecorder::Send &s : sends.sends()) {
        // Draw sends are told apart by value.data.type, e.g. a clear gives draw:0 and an undo
        // draw:1. A payload without a type also reads as 0.
        if (s.action == QLatin1String("draw"))
            names << QStringLiteral("draw:%1").arg(json(s.payload)["value"]["data"]["type"].toInt());
        else
            names << s.action;
    }
    return names;
}

// A drawing of the board that announces itself with a fixed object.
class FixedItem : public BaseItem
{
public:
    // A minimal board item that only gives boardItemsSendTheirObject a BaseItem to pass to
    // sendDraw.
    explicit FixedItem(PlotScene *scene)
        : BaseItem(scene)
    {
    }
    // A fixed object, so the send's data field can be compared exactly. Here page is a string,
    // while the message's own page is a number.
    QByteArray serialize() override { return R"({"type":2,"page":"5","drawid":"board-1"})"; }
    // No area and no painting; the item is never drawn, only serialized.
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
};

} // namespace

// A document page: its identity, its slide drawings with undo, redo, clear
// and eraser, and the messages the viewers follow, behind the room's gates.
class tst_VelaRunoDocObjectPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void gatesAndTime_data();
    void gatesAndTime();
    void pageChangeOfSlide_data();
    void pageChangeOfSlide();
    void whiteBoardPage();
    void urlGivesIdentityOnce();
    void downloadEndMovesOnlyFromDownloading_data();
    void downloadEndMovesOnlyFromDownloading();
    void slideDrawingsAreKeptAndSent();
    void refusedShapeIsDropped();
    void undoWithoutRecords();
    void newerOverlappingRecordIsHit();
    void redoAfterClearBringsNewestFirst();
    void deleteSelectedWithGateClosed();
    void releaseForgetsTheSelection();
    void boardItemsSendTheirObject();
    void composedImageCarriesTheDrawings();

private:
    // A slide page 2 of document "doc1" whose still picture is size (none: no still).
    VelaRunoDocObjectPage *slidePage(const QSize &still, const QString &folder = QStringLiteral("slides"));
    // An image page of document doc2, page 0 of 1, backed by a white 1000x600 PNG.
    VelaRunoDocObjectPage *imagePage();

    // Temporary folder shared by all tests; each page writes its pictures and movie under it.
    TestDataDir m_data;
};

void tst_VelaRunoDocObjectPage::initTestCase()
{
    // Every test writes under m_data and sends through the broadcast engine, so the run stops here
    // if either is missing.
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
}

void tst_VelaRunoDocObjectPage::init()
{
    // Resets the gates for each test, so one that closes them (gatesAndTime,
    // deleteSelectedWithGateClosed) does not affect the next.
    openGates();
}

VelaRunoDocObjectPage *tst_VelaRunoDocObjectPage::slidePage(const QSize &still, const QString &folder)
{
    // The caller picks the top folder, so slides with and without a still never share a 2.jpg.
    const QString dir = m_data.filePath(folder + QStringLiteral("/room/doc1"));
    QDir().mkpath(dir);
    // QSize() is invalid and writes no still; page_change then reports width and height 0.
    if (still.isValid()) {
        QImage picture(still, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.save(dir + QStringLiteral("/2.jpg"));
    }
    // The movie file holds just the text steps=2 and is set as both the drawing board file and the
    // flash movie file.
    QFile movie(dir + QStringLiteral("/2.swf"));
    movie.open(QIODevice::WriteOnly);
    movie.write("steps=2");
    movie.close();

    // Parented to the test object, so the page lives as long as that object.
    auto *page = new VelaRunoDocObjectPage(this);
    // setUrl takes doc1 and page 2 from this path, as urlGivesIdentityOnce shows for another URL;
    // 5 is the total page count.
    page->setUrl(QStringLiteral("http://docs.example/image/room/doc1/2.swf"), QStringLiteral("Deck.ppt"), 5);
    page->setUseSDK(true);
    page->setPageTitle(QStringLiteral("第三页"));
    page->setDrawingBoardFile(dir + QStringLiteral("/2.swf"));
    page->setFlashMovieFile(dir + QStringLiteral("/2.swf"));
    return page;
}

VelaRunoDocObjectPage *tst_VelaRunoDocObjectPage::imagePage()
{
    const QString path = m_data.filePath(QStringLiteral("images/room/doc2/0.png"));
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(1000, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.save(path);
    auto *page = new VelaRunoDocObjectPage(this);
    page->setUrl(QStringLiteral("http://docs.example/image/room/doc2/0.png"), QStringLiteral("Pictures"), 1);
    page->setDrawingBoardFile(path);
    return page;
}

void tst_VelaRunoDocObjectPage::gatesAndTime_data()
{
    // The first five columns go to setRoomGates; documentGate and streamGate say which group of
    // sends should get through.
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("docHost");
    QTest::addColumn<bool>("streamHost");
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("documentGate");
    QTest::addColumn<bool>("streamGate");

    QTest::newRow("publishing") << false << false << false << false << true << true << true;
    QTest::newRow("not publishing") << false << true << true << true << false << false << false;
    // Open-host, live and holding the document: only document sends pass.
    QTest::newRow("open-host, live, holding the document") << true << true << true << false << false << true << false;
    // Open-host and holding both, but not live while publishing: only stream sends pass.
    QTest::newRow("open-host, holding the document, not live") << true << false << true << true << true << false
                                                               << true;
    QTest::newRow("open-host, holding the stream") << true << true << false << true << false << false << true;
    QTest::newRow("open-host, publishing only") << true << true << false << false << true << false << false;
}

void tst_VelaRunoDocObjectPage::gatesAndTime()
{
    QFETCH(bool, openHost);
    QFETCH(bool, live);
    QFETCH(bool, docHost);
    QFETCH(bool, streamHost);
    QFETCH(bool, publishing);
    QFETCH(bool, documentGate);
    QFETCH(bool, streamGate);

    VelaRunoDocObjectPage *page = imagePage();
    setRoomGates(openHost, live, docHost, streamHost, publishing);
    SendRecorder sends;
    // before and after bracket every stamp that the engine clock can give these sends.
    const int before = engineClockSeconds();
    page->sendPageChange();
    page->sendClearPage();
    page->undo();
    page->sendDeleteDrawing(QStringLiteral("id-1"));
    page->sendClearPagesByDocId(QStringLiteral("doc2"));
    page->sendAnimationChange(1, 0);
    page->sendClearAll();
    const int after = engineClockSeconds();

    QStringList expected;
    // Document sends come in call order: page change, clear page (0), undo (1), delete (9), clear
    // by doc id (6). Undo sends even though the image page has no records.
    if (documentGate)
        expected << "page_change" << "draw:0" << "draw:1" << "draw:9" << "draw:6";
    // Animation changes and clear all (type 8) fall under the stream gate instead.
    if (streamGate)
        expected << "animation_change" << "draw:8";
    QCOMPARE(sendNames(sends), expected);
    for (const SendRecorder::Send &s : sends.sends()) {
        const int time = json(s.payload)["time"].toInt();
        // Only open-host stamps messages with the engine clock; time > 0 also rules out an unset
        // clock.
        if (openHost) {
            QVERIFY2(time >= before && time <= after, qPrintable(s.payload));
            QVERIFY(time > 0);
        } else {
            QCOMPARE(time, 0);
        }
    }
}

void tst_VelaRunoDocObjectPage::pageChangeOfSlide_data()
{
    QTest::addColumn<QSize>("still");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("still picture beside the movie") << QSize(640, 360) << 640 << 360;
    QTest::newRow("no still picture") << QSize() << 0 << 0;
}

void tst_VelaRunoDocObjectPage::pageChangeOfSlide()
{
    QFETCH(QSize, still);
    QFETCH(int, width);
    QFETCH(int, height);

    // The folder is the first two letters of the data tag ("st" or "no"), so the row without a
    // still finds no picture left by the other row.
    VelaRunoDocObjectPage *page = slidePage(still, QString::fromLatin1(QTest::currentDataTag()).left(2));
    SendRecorder sends;
    page->sendPageChange();
    QCOMPARE(sends.actions(), QStringList{"page_change"});
    const QJsonObject message = json(sends.sends().first().payload);
    QCOMPARE(message["action"].toString(), QStringLiteral("page_change"));
    // The url swaps the .swf of setUrl for .jpg, and width and height come from the still picture.
    QCOMPARE(message["value"].toObject(),
             (QJsonObject{{"fileName", "Deck.ppt"}, {"totalPage", 5}, {"url", "http://docs.example/image/room/doc1/2.jpg"},
                          {"page", 2}, {"docid", "doc1"}, {"useSDK", true}, {"width", width}, {"height", height},
                          {"pageTitle", "第三页"}}));
}

void tst_VelaRunoDocObjectPage::whiteBoardPage()
{
    VelaRunoDocWhiteBoard board(this);
    QCOMPARE(board.objectName(), QStringLiteral("whiteBarod"));
    // Before a position is set the text is "-1". After setPagePosition(1) it reads "1", although
    // the page number is 2.
    QCOMPARE(board.pageNumberText(), QStringLiteral("-1"));
    QVERIFY(board.thumbnailPath().isEmpty());
    // Asked for before makeWhiteImage, so that call emits sigShowDrawingBoard exactly once.
    board.setWantDrawingBoardSignal(true);
    QSignalSpy shown(&board, &VelaRunoDocObjectPage::sigShowDrawingBoard);
    board.makeWhiteImage();
    board.setState(5);
    board.setDocId(QStringLiteral("{wb}"));
    board.setPageNumber(2);
    board.setTotalPage(3);
    board.setPagePosition(1);
    QCOMPARE(board.pageNumberText(), QStringLiteral("1"));

    // The picture lies in a folder of this process, not at a fixed name in
    // the shared temporary folder.
    const QFileInfo file(board.drawingBoardFile());
    QVERIFY(file.exists());
    QCOMPARE(file.fileName(), QStringLiteral("WhiteBoard.jpg"));
    QVERIFY(file.absolutePath() != QDir(QDir::tempPath()).absolutePath());
    // The folder holds nothing but the white picture.
    QCOMPARE(file.dir().entryList(QDir::Files), QStringList{"WhiteBoard.jpg"});
    QCOMPARE(board.whiteImage().size(), QSize(1000, 600));
    QCOMPARE(shown.size(), 1);
    // The signal's second argument carries the picture's path.
    QCOMPARE(shown.first().at(1).toString(), board.drawingBoardFile());

    SendRecorder sends;
    board.sendPageChange();
    const QJsonObject value = json(sends.sends().value(0).payload)["value"].toObject();
    // The white board sends a fixed file name, url "#" and useSDK false. Its size comes from the
    // 1000x600 white image.
    QCOMPARE(value, (QJsonObject{{"fileName", "WhiteBorad"}, {"totalPage", 3}, {"url", "#"}, {"page", 2},
                                 {"docid", "{wb}"}, {"useSDK", false}, {"width", 1000}, {"height", 600},
                                 {"pageTitle", ""}}));
}

void tst_VelaRunoDocObjectPage::urlGivesIdentityOnce()
{
    VelaRunoDocObjectPage page;
    page.setWantThumbnailSignal(true);
    QSignalSpy thumbnails(&page, &VelaRunoDocObjectPage::sigShowThumbnail);
    // The last folder of the path gives the doc id and the file stem gives the page number; the
    // state moves to 1.
    page.setUrl(QStringLiteral("http://docs.example/image/r1/abc/12.jpg"), QStringLiteral("Talk.pdf"), 20);
    QCOMPARE(page.state(), 1);
    QCOMPARE(page.docId(), QStringLiteral("abc"));
    QCOMPARE(page.pageNumber(), 12);
    QCOMPARE(page.pageNumberText(), QStringLiteral("12"));
    QCOMPARE(page.fileName(), QStringLiteral("Talk.pdf"));
    QCOMPARE(page.totalPage(), 20);
    // The thumbnail signal fires once, with a built-in resource picture as its second argument.
    QCOMPARE(thumbnails.size(), 1);
    QCOMPARE(thumbnails.first().at(1).toString(), QStringLiteral(":/newMac/Resources/newMac/docbuttonOperate.png"));

    // A second setUrl changes nothing: doc id and url keep the first values.
    page.setUrl(QStringLiteral("http://docs.example/image/r1/other/3.jpg"), QStringLiteral("X"), 1);
    QCOMPARE(page.docId(), QStringLiteral("abc"));
    QCOMPARE(page.url(), QStringLiteral("http://docs.example/image/r1/abc/12.jpg"));

    VelaRunoDocObjectPage unnumbered;
    // A stem that is not a number gives page number 0.
    unnumbered.setUrl(QStringLiteral("http://docs.example/image/r1/abc/cover.jpg"), QString(), 1);
    QCOMPARE(unnumbered.pageNumber(), 0);
}

void tst_VelaRunoDocObjectPage::downloadEndMovesOnlyFromDownloading_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("after");

    // Going by the row names: from downloading (6), success leads to ready (5) and failure back to
    // 1. Ready (5) and failed for good (7) stay put whatever ok is.
    QTest::newRow("downloading, done") << 6 << true << 5;
    QTest::newRow("downloading, failed") << 6 << false << 1;
    QTest::newRow("ready") << 5 << false << 5;
    QTest::newRow("failed for good") << 7 << true << 7;
}

void tst_VelaRunoDocObjectPage::downloadEndMovesOnlyFromDownloading()
{
    QFETCH(int, state);
    QFETCH(bool, ok);
    QFETCH(int, after);

    VelaRunoDocObjectPage page;
    page.setState(state);
    // Only state 5 has a registered path, and the page's path must match the one for whatever
    // state it ends in.
    page.setDrawingBoardPathByState(5, QStringLiteral("/cache/0.jpg"));
    page.setWantDrawingBoardSignal(true);
    QSignalSpy shown(&page, &VelaRunoDocObjectPage::sigShowDrawingBoard);
    page.slotDownLoadEnd(ok);
    QCOMPARE(page.state(), after);
    // The drawing board signal fires only when the state actually moves.
    QCOMPARE(shown.size(), state == after ? 0 : 1);
    QCOMPARE(page.drawingBoardPath(), page.drawingBoardPathByState(after));
}

void tst_VelaRunoDocObjectPage::slideDrawingsAreKeptAndSent()
{
    VelaRunoDocObjectPage *page = slidePage(QSize(1280, 720));
    SendRecorder sends;
    // Lines, rectangle and ellipse carry the overlay size, and the page takes it as its base size.
    page->drawLines({{80, 60}, {160, 120}}, kOverlay, 3, kRed);
    page->drawRect(QRect(80, 60, 160, 120), kOverlay, 1, kRed);
    page->drawEllipse(QRect(400, 300, 100, 100), kOverlay, 1, kRed);
    QCOMPARE(page->baseSize(), kOverlay);
    // The text has no overlay size argument.
    page->drawText(QRect(640, 360, 100, 30), QStringLiteral("note"), kRed, 18);
    // Texts are scaled to the still picture, not to the overlay.
    QCOMPARE(page->baseSize(), QSize(1280, 720));

    QCOMPARE(page->doneRecords().size(), 4);
    QCOMPARE(sends.actions(), (QStringList{"draw", "draw", "draw", "draw"}));
    for (int i = 0; i < 4; ++i) {
        const QJsonObject message = json(sends.sends().at(i).payload);
        QCOMPARE(message["value"]["fileName"].toString(), QStringLiteral("Deck.ppt"));
        QCOMPARE(message["value"]["page"].toInt(), 2);
        // Each message's data is exactly the record's drawData, and its fileName and page are
        // those of the slide.
        QCOMPARE(message["value"]["data"].toObject(),
                 QJsonDocument::fromJson(page->doneRecords().at(i)->drawData()).object());
    }
    const QJsonObject text = json(sends.sends().at(3).payload)["value"]["data"].toObject();
    QCOMPARE(text["docid"].toString(), QStringLiteral("doc1"));
    // x is the text's left edge over the still width, 640/1280, written as a string with four
    // decimals.
    QCOMPARE(text["draw"]["x"].toString(), QStringLiteral("0.5000"));
    QCOMPARE(text["width"].toInt(), 1280);
}

void tst_VelaRunoDocObjectPage::refusedShapeIsDropped()
{
    // No still picture, in its own folder so no other test's picture is found.
    VelaRunoDocObjectPage *page = slidePage(QSize(), QStringLiteral("nostill"));
    SendRecorder sends;
    // Text needs the still's size; without it the page logs this message and keeps nothing.
    QTest::ignoreMessage(QtDebugMsg, "baseSize must setup");
    page->drawText(QRect(10, 10, 50, 20), QStringLiteral("lost"), kRed, 15);
    // A slide's shapes take the overlay's size as base size.
    QTest::ignoreMessage(QtDebugMsg, "baseSize must setup");
    // A 0x0 overlay is refused the same way.
    page->drawLines({{1, 1}, {9, 9}}, QSize(0, 0), 1, kRed);
    QVERIFY(page->doneRecords().isEmpty());
    // The refused shapes leave no VelaRunoPixmap children behind.
    QCOMPARE(page->findChildren<VelaRunoPixmap *>().size(), 0);
    QVERIFY(sends.sends().isEmpty());
}

void tst_VelaRunoDocObjectPage::undoWithoutRecords()
{
    VelaRunoDocObjectPage *slide = slidePage(QSize(640, 360));
    VelaRunoDocObjectPage *image = imagePage();
    SendRecorder sends;
    // A slide with no records sends nothing on undo.
    slide->undo();
    QVERIFY(sends.sends().isEmpty());
    // An image page still sends an undo (type 1) with default fields and an empty draw.
    image->undo();
    QCOMPARE(sendNames(sends), QStringList{"draw:1"});
    QCOMPARE(json(sends.sends().first().payload)["value"]["data"].toObject(),
             (QJsonObject{{"alpha", 1}, {"color", 0}, {"thickness", 5}, {"page", 0}, {"draw", QJsonObject()},
                          {"type", 1}, {"docid", "doc2"}}));

    // After one line, undo sends type 1 and moves the record to the undone list.
    slide->drawLines({{1, 1}, {50, 50}}, kOverlay, 1, kRed);
    sends.clear();
    slide->undo();
    QCOMPARE(sendNames(sends), QStringList{"draw:1"});
    QCOMPARE(slide->undoneRecords().size(), 1);
    QVERIFY(slide->doneRecords().isEmpty());
}

void tst_VelaRunoDocObjectPage::newerOverlappingRecordIsHit()
{
    VelaRunoDocObjectPage *page = slidePage(QSize(640, 360));
    page->drawRect(QRect(100, 100, 200, 100), kOverlay, 1, kRed);
    page->drawRect(QRect(100, 100, 300, 200), kOverlay, 1, kRed);
    // Both outlines pass through the corner.
    QVERIFY(page->hitTest(kOverlay, QPoint(100, 150)));
    QCOMPARE(page->selectedIndex(), 1);
    QVERIFY(page->doneRecords().at(1)->isSelected());
    QVERIFY(!page->doneRecords().at(0)->isSelected());

    // Only the older one's outline runs here: the selection moves to it.
    QVERIFY(page->hitTest(kOverlay, QPoint(300, 150)));
    QCOMPARE(page->selectedIndex(), 0);
    QVERIFY(page->doneRecords().at(0)->isSelected());
    QVERIFY(!page->doneRecords().at(1)->isSelected());

    // A miss clears the selection to -1 and deselects every record.
    QVERIFY(!page->hitTest(kOverlay, QPoint(-1, -1)));
    QCOMPARE(page->selectedIndex(), -1);
    QVERIFY(!page->doneRecords().at(0)->isSelected());
}

void tst_VelaRunoDocObjectPage::redoAfterClearBringsNewestFirst()
{
    VelaRunoDocObjectPage *page = slidePage(QSize(640, 360));
    page->drawLines({{1, 1}, {10, 10}}, kOverlay, 1, kRed);
    page->drawLines({{20, 20}, {30, 30}}, kOverlay, 1, kRed);
    VelaRunoPixmap *older = page->doneRecords().at(0);
    VelaRunoPixmap *newer = page->doneRecords().at(1);
    SendRecorder sends;
    // Clearing empties the done list and sends one clear (type 0).
    page->clearDrawings();
    QVERIFY(page->doneRecords().isEmpty());
    QCOMPARE(sendNames(sends), QStringList{"draw:0"});

    // Each redo appends the most recently removed record, so newer comes back before older. A
    // third redo finds nothing and returns false.
    QVERIFY(page->redo());
    QCOMPARE(page->doneRecords(), QList<VelaRunoPixmap *>{newer});
    QCOMPARE(sends.sends().last().action, QStringLiteral("draw"));
    // A record is sent again as it was built, drawid included.
    QCOMPARE(json(sends.sends().last().payload)["value"]["data"].toObject(),
             QJsonDocument::fromJson(newer->drawData()).object());
    QVERIFY(page->redo());
    QCOMPARE(page->doneRecords(), (QList<VelaRunoPixmap *>{newer, older}));
    QVERIFY(!page->redo());
}

void tst_VelaRunoDocObjectPage::deleteSelectedWithGateClosed()
{
    VelaRunoDocObjectPage *page = slidePage(QSize(640, 360));
    page->drawRect(QRect(100, 100, 200, 100), kOverlay, 1, kRed);
    VelaRunoPixmap *record = page->doneRecords().first();
    QVERIFY(page->hitTest(kOverlay, QPoint(100, 150)));

    // Same flags as the "not publishing" row of gatesAndTime, which closes both gates.
    setRoomGates(false, true, true, true, false);
    SendRecorder sends;
    // With the gates closed the record still moves to undone and the selection is dropped; only
    // the send is withheld.
    page->deleteSelected();
    QVERIFY(sends.sends().isEmpty());
    QVERIFY(page->doneRecords().isEmpty());
    QCOMPARE(page->undoneRecords(), QList<VelaRunoPixmap *>{record});
    QVERIFY(!record->isSelected());
    QCOMPARE(page->selectedIndex(), -1);

    openGates();
    // Redo brings the record back, and a new hit selects it again.
    QVERIFY(page->redo());
    QVERIFY(page->hitTest(kOverlay, QPoint(100, 150)));
    sends.clear();
    page->deleteSelected();
    // The delete carries type 9 with the record's drawid, doc and page.
    QCOMPARE(json(sends.sends().value(0).payload)["value"]["data"].toObject(),
             (QJsonObject{{"drawid", record->drawId()}, {"type", 9}, {"docid", "doc1"}, {"page", 2}}));
}

void tst_VelaRunoDocObjectPage::releaseForgetsTheSelection()
{
    VelaRunoDocObjectPage *page = slidePage(QSize(640, 360));
    // The plot scene is created before drawing, so release must deal with it too.
    page->plotScene();
    page->drawRect(QRect(100, 100, 200, 100), kOverlay, 1, kRed);
    QVERIFY(page->hitTest(kOverlay, QPoint(100, 150)));
    // Undo moves the selected record to undone; release then empties both lists and deletes every
    // pixmap child.
    page->undo();
    page->releaseDrawings();
    QVERIFY(page->doneRecords().isEmpty());
    QVERIFY(page->undoneRecords().isEmpty());
    QCOMPARE(page->findChildren<VelaRunoPixmap *>().size(), 0);

    // A drawing made afterwards was never pointed at: the eraser keeps it.
    page->drawRect(QRect(300, 300, 50, 50), kOverlay, 1, kRed);
    SendRecorder sends;
    page->deleteSelected();
    QCOMPARE(page->doneRecords().size(), 1);
    QVERIFY(sends.sends().isEmpty());
}

void tst_VelaRunoDocObjectPage::boardItemsSendTheirObject()
{
    VelaRunoDocObjectPage *page = imagePage();
    page->setPageNumber(5);
    PlotScene *scene = page->plotScene();
    // A second call gives back the same scene.
    QCOMPARE(page->plotScene(), scene);
    FixedItem item(scene);
    QObject stranger;
    SendRecorder sends;
    // Of these four calls only the real board item sends. Null, a QObject that is not a BaseItem,
    // and an empty draw id are dropped.
    page->sendDraw(&item);
    page->sendDraw(nullptr);
    page->sendDraw(&stranger);
    page->sendDeleteDrawing(QString());
    QCOMPARE(sends.actions(), QStringList{"draw"});
    const QJsonObject message = json(sends.sends().first().payload);
    // page comes from setPageNumber(5) and fileName from setUrl. data is the item's serialized
    // object as is.
    QCOMPARE(message["value"].toObject(),
             (QJsonObject{{"fileName", "Pictures"}, {"page", 5},
                          {"data", QJsonObject{{"type", 2}, {"page", "5"}, {"drawid", "board-1"}}}}));
}

void tst_VelaRunoDocObjectPage::composedImageCarriesTheDrawings()
{
    // The still is the same size as the overlay, so drawing coordinates map one to one onto the
    // picture.
    VelaRunoDocObjectPage *page = slidePage(QSize(800, 600), QStringLiteral("compose"));
    page->drawRect(QRect(100, 100, 200, 100), kOverlay, 4, Qt::blue);
    // true leaves the drawings out and false draws them over the still.
    const QImage plain = page->composeImage(true);
    const QImage drawn = page->composeImage(false);
    QCOMPARE(plain.size(), QSize(800, 600));
    QCOMPARE(drawn.size(), QSize(800, 600));
    QCOMPARE(plain.pixelColor(100, 150), QColor(Qt::white));
    // (100,150) is on the rectangle's left edge.
    QCOMPARE(drawn.pixelColor(100, 150), QColor(Qt::blue));
    // (200,150) is inside the rectangle, which is only outlined.
    QCOMPARE(drawn.pixelColor(200, 150), QColor(Qt::white));
}

QTEST_MAIN(tst_VelaRunoDocObjectPage)
#include "tst_VelaRunoDocObjectPage.moc"
