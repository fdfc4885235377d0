/*
 * Checks VelaRunoDocObjectContent and the shared download pool that fetches document pages into
 * the disk cache from a local HttpTestServer. Pages are served at "/image/room-a/<doc>/<n>.jpg"
 * (and ".swf" for slides) as 320x240 pictures, and the checks expect 200x150 thumbnails plus a
 * per-document ini under CSettings::dataPath that records each file's size. Each case uses its own
 * document name, because files and sizes cached by one download decide whether a later download of
 * the same name requests anything. The pool's workers are shared by all cases, so several cases
 * end by checking that every worker is free again or that a further download completes.
 */
#include "BusRecorder.h"
#include "CSettings.h"
#include "DocumentCache.h"
#include "GEosObserverScheduler.h"
#include "HttpTestServer.h"
#include "TestDataDir.h"
#include "TestPictures.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectContentDownloadThread.h"
#include "VelaRunoDocObjectContentDownloadThreadPool.h"
#include "VelaRunoDocObjectPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Every page picture is 320x240, which the cold-pages case expects to become a 200x150 thumbnail.
QByteArray picture(const QColor &color)
{
    return encodedPicture(QSize(320, 240), color);
}

// Removes the page's recorded size, so the next download cannot trust the file on disk and must
// ask the server for the length.
void forgetSize(const QString &drawingBoardFile)
{
    const auto sizes = VelaRunoDocObjectContentDownloadThread::imageSizeSettings(drawingBoardFile);
    sizes->remove(VelaRunoDocObjectContentDownloadThread::imageSizeKey(drawingBoardFile));
    sizes->sync();
}

// The delay slows a reply so that the order in which workers take pages can be seen.
HttpTestServer::Reply replyOf(const QByteArray &body, int delayMs = 0)
{
    HttpTestServer::Reply reply;
    reply.body = body;
    reply.contentType = "image/jpeg";
    reply.delayMs = delayMs;
    return reply;
}

// The order in which pages were taken by a worker: a page is set to state 6
// when it is queued and again when a worker starts fetching it.
class DispatchLog : public QObject
{
public:
    explicit DispatchLog(const QList<VelaRunoDocObjectPage *> &pages)
    {
        for (VelaRunoDocObjectPage *page : pages) {
            // With this flag each page reports its changes through sigShowThumbnail, which the log
            // uses to read the page's state at that moment.
            page->setWantThumbnailSignal(true);
            connect(page, &VelaRunoDocObjectPage::sigShowThumbnail, this, [this](VelaRunoDocObjectPage *p, QString) {
                states[p->pageNumber()] << p->state();
                // The second 6 of a page marks the moment a worker took it, so fetched lists pages
                // in dispatch order.
                if (p->state() == 6 && states[p->pageNumber()].count(6) == 2)
                    fetched << p->pageNumber();
            });
        }
    }
    QMap<int, QList<int>> states;
    QList<int> fetched;
};

} // namespace

// The pages of a document in the disk cache: the pool's order, local files
// by their recorded size or the server's length, retries and failures,
// slide pages' two files, and names from the server that cannot be files.
class tst_VelaRunoDocObjectContent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cacheRootIsPrivate();
    void coldPagesGoFirstThreeThenFromTheLast();
    void openedPageGoesBeforeQueuedOnes();
    void cachedSizeNeedsNoRequest();
    void headCheckOfTheLength_data();
    void headCheckOfTheLength();
    void unansweredHeadFallsBackToGet();
    void sevenFailedRequestsFailThePage();
    void slidePageStates_data();
    void slidePageStates();
    void unsafeNamesFailThePage_data();
    void unsafeNamesFailThePage();
    void failUndownloadedPagesCompletesTheCount();
    void missingFileIsFetchedAgain();
    void cancelTakesQueuedPagesBack();
    void workersComeFreeWhenTheirPageLeaves_data();
    void workersComeFreeWhenTheirPageLeaves();

private:
    // Page k gets "/image/room-a/<doc>/<k><extension>" on the fixture.
    QStringList pageUrls(const QString &doc, int count, const QString &extension = QStringLiteral(".jpg")) const;
    // A content of image pages, fetched to the end.
    VelaRunoDocObjectContent *downloaded(const QString &doc, int count);
    // Gives page k the hue k * 30, so the pages of one document are different pictures.
    void serve(const QString &doc, int count, int delayMs = 0);

    TestDataDir m_data;
    HttpTestServer m_server;
};

void tst_VelaRunoDocObjectContent::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_server.start());
}

void tst_VelaRunoDocObjectContent::init()
{
    m_server.clearRequests();
}

QStringList tst_VelaRunoDocObjectContent::pageUrls(const QString &doc, int count, const QString &extension) const
{
    QStringList urls;
    for (int k = 0; k < count; ++k)
        urls << m_server.url(QStringLiteral("/image/room-a/%1/%2%3").arg(doc).arg(k).arg(extension)).toString();
    return urls;
}

void tst_VelaRunoDocObjectContent::serve(const QString &doc, int count, int delayMs)
{
    for (int k = 0; k < count; ++k)
        m_server.setReply(QStringLiteral("/image/room-a/%1/%2.jpg").arg(doc).arg(k).toUtf8(),
                          replyOf(picture(QColor::fromHsv(k * 30, 200, 200)), delayMs));
}

VelaRunoDocObjectContent *tst_VelaRunoDocObjectContent::downloaded(const QString &doc, int count)
{
    serve(doc, count);
    auto *content = new VelaRunoDocObjectContent(this);
    QSignalSpy ended(content, &VelaRunoDocObjectContent::sigDownloadEnd);
    content->setDocUrl(pageUrls(doc, count), QStringLiteral("doc.pdf"), QStringLiteral("MD5"));
    content->startDownload();
    if (ended.isEmpty())
        ended.wait(20000);
    return content;
}

void tst_VelaRunoDocObjectContent::cacheRootIsPrivate()
{
    const QString root = documentCacheRoot();
    // The cache root is fixed under the standard cache location, and the next line checks that
    // this location lies inside the test data directory.
    QCOMPARE(root, QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/runoveladoc/"));
    QVERIFY(root.startsWith(m_data.path()));
    QVERIFY(ensureDocumentCacheRoot());
    // The root must give no access to group or others.
    QCOMPARE(QFileInfo(root).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther
                                              | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    QVERIFY(isInsideDocumentCache(root + QStringLiteral("/room/doc/thumbnail/0.jpg")));
    // A path that climbs out with ".." is not inside, even though it starts with the root.
    QVERIFY(!isInsideDocumentCache(root + QStringLiteral("/room/../../elsewhere.jpg")));
    // A link inside the cache that leads out of it does not count as inside.
    QVERIFY(QFile::link(m_data.path(), root + QStringLiteral("escape")));
    QVERIFY(!isInsideDocumentCache(root + QStringLiteral("escape/file.jpg")));
}

// Ten pages with 30 ms replies. The first three are fetched in order, then the rest from the last
// down to page 3, each with one request. signalDownloadCount ends at 10 of 10.
void tst_VelaRunoDocObjectContent::coldPagesGoFirstThreeThenFromTheLast()
{
    serve(QStringLiteral("cold"), 10, 30);
    VelaRunoDocObjectContent content;
    QSignalSpy counts(&content, &VelaRunoDocObjectContent::signalDownloadCount);
    QSignalSpy ended(&content, &VelaRunoDocObjectContent::sigDownloadEnd);
    content.setDocUrl(pageUrls(QStringLiteral("cold"), 10), QStringLiteral("cold.pdf"), QString());
    QCOMPARE(content.pages().size(), 10);
    // Connected before startDownload, so the queued states are recorded too.
    DispatchLog log(content.pages());
    content.startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);

    QCOMPARE(log.fetched, (QList<int>{0, 1, 2, 9, 8, 7, 6, 5, 4, 3}));
    QCOMPARE(m_server.requestCount(), 10);
    QCOMPARE(counts.last(), (QList<QVariant>{10, 10}));
    QVERIFY(content.isDownloadComplete());
    for (VelaRunoDocObjectPage *page : content.pages()) {
        QCOMPARE(page->state(), 5);
        QCOMPARE(page->thumbnailPath(), page->thumbnailFile());
        // The 320x240 picture is scaled to a 200x150 thumbnail.
        QCOMPARE(QImage(page->thumbnailPath()).size(), QSize(200, 150));
    }
    const auto sizes = VelaRunoDocObjectContentDownloadThread::imageSizeSettings(content.pages().at(3)->drawingBoardFile());
    // Sizes are kept per room and per document name: "cold.pdf" gives
    // "ImageFileSize/room-a/cold.ini".
    QCOMPARE(sizes->fileName(), CSettings::dataPath() + QStringLiteral("/ImageFileSize/room-a/cold.ini"));
    // The size is recorded under the page index as a string and equals the drawing-board file's
    // size on disk.
    QCOMPARE(sizes->value(QStringLiteral("3")).toLongLong(), QFileInfo(content.pages().at(3)->drawingBoardFile()).size());
}

// With 100 ms replies, pages 0 to 2 are taken first. Opening page 4 with ensureLocalFiles returns
// false, because the file is not there yet, and moves page 4 ahead of the queued pages 3 and 5.
void tst_VelaRunoDocObjectContent::openedPageGoesBeforeQueuedOnes()
{
    serve(QStringLiteral("opened"), 6, 100);
    VelaRunoDocObjectContent content;
    QSignalSpy ended(&content, &VelaRunoDocObjectContent::sigDownloadEnd);
    content.setDocUrl(pageUrls(QStringLiteral("opened"), 6), QStringLiteral("opened.pdf"), QString());
    content.startDownload();
    // Pages 3 to 5 wait in the queue; the presenter opens page 4.
    BusRecorder downloading;
    GEosSubscribe("docPageDownloading", &downloading, SLOT(onPost(const QVariantList &)));
    QVERIFY(!content.pages().at(4)->ensureLocalFiles());
    QCOMPARE(downloading.posts.size(), 1);
    // The post carries the page's address as an integer, so subscribers can tell which page is
    // downloading.
    QCOMPARE(downloading.posts.first().value(0).toLongLong(),
             qlonglong(reinterpret_cast<quintptr>(content.pages().at(4))));
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
    QList<QByteArray> paths;
    for (const HttpTestServer::Request &request : m_server.requests())
        paths << request.path.mid(request.path.lastIndexOf('/') + 1);
    // Page 4 is the fourth request, right after the three pages already taken.
    QCOMPARE(paths.indexOf("4.jpg"), 3);
    QVERIFY(paths.lastIndexOf("5.jpg") > 3);
    QVERIFY(paths.lastIndexOf("3.jpg") > 3);
}

// A second content for the same URLs finds files whose size matches the recorded one. It ends
// inside startDownload with 3 of 3 and makes no request.
void tst_VelaRunoDocObjectContent::cachedSizeNeedsNoRequest()
{
    downloaded(QStringLiteral("cached"), 3);
    m_server.clearRequests();

    VelaRunoDocObjectContent again;
    QSignalSpy ended(&again, &VelaRunoDocObjectContent::sigDownloadEnd);
    QSignalSpy counts(&again, &VelaRunoDocObjectContent::signalDownloadCount);
    again.setDocUrl(pageUrls(QStringLiteral("cached"), 3), QStringLiteral("cached.pdf"), QString());
    again.startDownload();
    // Files of known size end inside the same call.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(counts.last(), (QList<QVariant>{3, 3}));
    QCOMPARE(m_server.requestCount(), 0);
    QCOMPARE(again.pages().at(0)->state(), 5);
}

// With no recorded size, the content sends a HEAD request. When the length matches, no GET
// follows; when the body is 4 bytes longer, one GET fetches the page again. The row with the
// header name in lower case expects one GET as well.
void tst_VelaRunoDocObjectContent::headCheckOfTheLength_data()
{
    QTest::addColumn<QByteArray>("headerName");
    QTest::addColumn<bool>("sameLength");
    QTest::addColumn<int>("gets");
    QTest::newRow("same length") << QByteArray("Content-Length") << true << 0;
    QTest::newRow("other length") << QByteArray("Content-Length") << false << 1;
    QTest::newRow("name in lower case") << QByteArray("content-length") << true << 1;
}

void tst_VelaRunoDocObjectContent::headCheckOfTheLength()
{
    QFETCH(QByteArray, headerName);
    QFETCH(bool, sameLength);
    QFETCH(int, gets);
    // The data tag with dashes for blanks keeps each row's files apart and its names free of
    // blanks.
    const QString doc = QStringLiteral("head-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    VelaRunoDocObjectContent *first = downloaded(doc, 1);
    const QString file = first->pages().first()->drawingBoardFile();
    // The page is on disk but its size was never recorded.
    forgetSize(file);
    const QByteArray onDisk = [&] {
        QFile f(singleSlashed(file));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // "more" makes the served body 4 bytes longer than the file on disk.
    HttpTestServer::Reply reply = replyOf(sameLength ? onDisk : onDisk + "more");
    reply.lengthHeader = headerName;
    m_server.setReply(QStringLiteral("/image/room-a/%1/0.jpg").arg(doc).toUtf8(), reply);
    m_server.clearRequests();

    VelaRunoDocObjectContent again;
    QSignalSpy ended(&again, &VelaRunoDocObjectContent::sigDownloadEnd);
    again.setDocUrl(pageUrls(doc, 1), QStringLiteral("x.pdf"), QString());
    again.startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
    QList<QByteArray> methods;
    for (const HttpTestServer::Request &request : m_server.requests())
        methods << request.method;
    QCOMPARE(methods.count("HEAD"), 1);
    QCOMPARE(methods.count("GET"), gets);
    QCOMPARE(again.pages().first()->state(), 5);
    // The size now on record is the page file's.
    QCOMPARE(VelaRunoDocObjectContentDownloadThread::imageSizeSettings(file)->value(QStringLiteral("0")).toLongLong(),
             QFileInfo(singleSlashed(file)).size());
}

// When the fixture never answers the HEAD request, the content falls back to a GET and the page
// still finishes. The 30 s timeout leaves room for the unanswered HEAD, and afterwards no worker
// is left running.
void tst_VelaRunoDocObjectContent::unansweredHeadFallsBackToGet()
{
    VelaRunoDocObjectContent *first = downloaded(QStringLiteral("silent-head"), 1);
    forgetSize(first->pages().first()->drawingBoardFile());
    HttpTestServer::Reply reply = replyOf(picture(Qt::blue));
    reply.noReplyToHead = true;
    m_server.setReply("/image/room-a/silent-head/0.jpg", reply);
    m_server.clearRequests();

    VelaRunoDocObjectContent again;
    QSignalSpy ended(&again, &VelaRunoDocObjectContent::sigDownloadEnd);
    again.setDocUrl(pageUrls(QStringLiteral("silent-head"), 1), QStringLiteral("x.pdf"), QString());
    again.startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
    const QList<HttpTestServer::Request> requests = m_server.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, QByteArray("HEAD"));
    QCOMPARE(requests.at(1).method, QByteArray("GET"));
    QCOMPARE(again.pages().first()->state(), 5);
    for (VelaRunoDocObjectContentDownloadThread *worker : VelaRunoDocObjectContentDownloadThreadPool::instance()->workers())
        QVERIFY(!worker->isRunning());
}

// A reply always cut off leaves the page at state 7 after six further attempts. It still counts as
// done (1 of 1) and shows the docBtnDownFail resource.
void tst_VelaRunoDocObjectContent::sevenFailedRequestsFailThePage()
{
    HttpTestServer::Reply broken = replyOf(picture(Qt::red));
    broken.closeMidReply = true;
    m_server.setReply("/image/room-a/broken/0.jpg", broken);
    serve(QStringLiteral("broken-next"), 1);

    VelaRunoDocObjectContent content;
    QSignalSpy ended(&content, &VelaRunoDocObjectContent::sigDownloadEnd);
    QSignalSpy counts(&content, &VelaRunoDocObjectContent::signalDownloadCount);
    content.setDocUrl(pageUrls(QStringLiteral("broken"), 1), QStringLiteral("b.pdf"), QString());
    content.startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
    VelaRunoDocObjectPage *page = content.pages().first();
    QCOMPARE(page->state(), 7);
    QCOMPARE(page->downloadAttempts(), 6);
    // The first request and six retries.
    QCOMPARE(m_server.requestCount(), 7);
    QCOMPARE(counts.last(), (QList<QVariant>{1, 1}));
    QCOMPARE(page->thumbnailPath(), QStringLiteral(":/newMac/Resources/newMac/docBtnDownFail.png"));

    // The worker is free for the next page.
    VelaRunoDocObjectContent next;
    QSignalSpy nextEnded(&next, &VelaRunoDocObjectContent::sigDownloadEnd);
    next.setDocUrl(pageUrls(QStringLiteral("broken-next"), 1), QStringLiteral("n.pdf"), QString());
    next.startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(nextEnded.count(), 1, 20000);
    QCOMPARE(next.pages().first()->state(), 5);
}

// A slide page fetches a ".swf" movie and a ".jpg" still. The 400 ms delay decides which arrives
// first, and the third state, 2 or 3, shows which one it was, before both give 5.
void tst_VelaRunoDocObjectContent::slidePageStates_data()
{
    QTest::addColumn<int>("stillDelay");
    QTest::addColumn<int>("movieDelay");
    QTest::addColumn<QList<int>>("states");
    QTest::newRow("movie first") << 400 << 0 << QList<int>{6, 6, 2, 5};
    QTest::newRow("still first") << 0 << 400 << QList<int>{6, 6, 3, 5};
}

void tst_VelaRunoDocObjectContent::slidePageStates()
{
    QFETCH(int, stillDelay);
    QFETCH(int, movieDelay);
    QFETCH(QList<int>, states);
    const QString doc = stillDelay ? QStringLiteral("slide-movie-first") : QStringLiteral("slide-still-first");
    m_server.setReply(QStringLiteral("/image/room-a/%1/0.jpg").arg(doc).toUtf8(), replyOf(picture(Qt::green), stillDelay));
    // A short body served as Flash is enough for the page to keep it as its movie file.
    HttpTestServer::Reply movie = replyOf("VelaLive page movie\nsteps=2\n", movieDelay);
    movie.contentType = "application/x-shockwave-flash";
    m_server.setReply(QStringLiteral("/image/room-a/%1/0.swf").arg(doc).toUtf8(), movie);

    VelaRunoDocObjectContent content;
    QSignalSpy ended(&content, &VelaRunoDocObjectContent::sigDownloadEnd);
    content.setUseSDK(true);
    const QStringList urls = pageUrls(doc, 1, QStringLiteral(".swf"));
    // Every page is passed as converted, so each is due for download.
    content.setDocUrlByConvert(urls, QStringLiteral("s.pptx"), QString(), urls);
    DispatchLog log(content.pages());
    content.startDownload();
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
    QCOMPARE(log.states.value(0), states);
    VelaRunoDocObjectPage *page = content.pages().first();
    // For slides, the drawing-board file is the ".swf" movie, and drawingBoardPath points to its
    // still, which must exist on disk.
    QVERIFY(page->drawingBoardFile().endsWith(QStringLiteral("/drawingBoard/0.swf")));
    QCOMPARE(page->flashMovieFile(), page->drawingBoardFile());
    QCOMPARE(page->thumbnailPath(), page->thumbnailFile());
    QVERIFY(page->thumbnailFile().endsWith(QStringLiteral("/thumbnail/0.jpg")));
    QCOMPARE(page->drawingBoardPath(), slideStillOf(page->drawingBoardFile()));
    QVERIFY(QFileInfo::exists(slideStillOf(page->drawingBoardFile())));
}

// Each path gives a room, document or file name the cache cannot use as a path: a blank, "..",
// letters outside the allowed ones, or an empty doc id.
void tst_VelaRunoDocObjectContent::unsafeNamesFailThePage_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("room with a blank") << QStringLiteral("/image/room%20one/doc/0.jpg");
    QTest::newRow("document ..") << QStringLiteral("/image/room-a/../0.jpg");
    QTest::newRow("document in other letters") << QStringLiteral("/image/room-a/文档/0.jpg");
    QTest::newRow("file name with a blank") << QStringLiteral("/image/room-a/doc/0%20x.jpg");
    QTest::newRow("no document id") << QStringLiteral("/image/room-a//0.jpg");
}

// Such a page fails at state 7 without any request, still counts as done (1 of 1) and leaves no
// worker running.
void tst_VelaRunoDocObjectContent::unsafeNamesFailThePage()
{
    QFETCH(QString, path);
    const QString url = m_server.url().toString() + path;

    VelaRunoDocObjectContent content;
    QSignalSpy counts(&content, &VelaRunoDocObjectContent::signalDownloadCount);
    content.setDocUrl({url}, QStringLiteral("x.pdf"), QString());
    content.startDownload();
    QTRY_COMPARE(counts.size(), 1);
    QCOMPARE(counts.last(), (QList<QVariant>{1, 1}));
    QCOMPARE(content.pages().first()->state(), 7);
    QCOMPARE(m_server.requestCount(), 0);
    for (VelaRunoDocObjectContentDownloadThread *worker : VelaRunoDocObjectContentDownloadThreadPool::instance()->workers())
        QVERIFY(!worker->isRunning());
}

// Of five pages only the first two are converted and fetched. failUndownloadedPages then fails the
// other three, so the count reaches 5 of 5 with states 5, 5, 7, 7, 7.
void tst_VelaRunoDocObjectContent::failUndownloadedPagesCompletesTheCount()
{
    serve(QStringLiteral("partial"), 2);
    VelaRunoDocObjectContent content;
    QSignalSpy counts(&content, &VelaRunoDocObjectContent::signalDownloadCount);
    const QStringList urls = pageUrls(QStringLiteral("partial"), 5);
    content.setDocUrlByConvert(urls, QStringLiteral("p.pdf"), QString(), urls.mid(0, 2));
    // Pages are requested one by one instead of through startDownload, so only these two are
    // fetched.
    content.pages().at(0)->requestDownload();
    content.pages().at(1)->requestDownload();
    QTRY_COMPARE(content.finishedCount(), 2);
    content.failUndownloadedPages();
    QCOMPARE(counts.last(), (QList<QVariant>{5, 5}));
    QList<int> states;
    for (VelaRunoDocObjectPage *page : content.pages())
        states << page->state();
    QCOMPARE(states, (QList<int>{5, 5, 7, 7, 7}));
}

void tst_VelaRunoDocObjectContent::missingFileIsFetchedAgain()
{
    VelaRunoDocObjectContent *content = downloaded(QStringLiteral("missing"), 2);
    // checkFileSize returns true while every page file is present.
    QVERIFY(content->checkFileSize());
    m_server.clearRequests();
    // After page 1's thumbnail is removed, checkFileSize returns false and fetches that page again
    // with one request.
    QVERIFY(QFile::remove(singleSlashed(content->pages().at(1)->thumbnailFile())));
    QVERIFY(!content->checkFileSize());
    QTRY_COMPARE(content->pages().at(1)->state(), 5);
    QCOMPARE(m_server.requestCount(), 1);
    QVERIFY(QFileInfo::exists(singleSlashed(content->pages().at(1)->thumbnailFile())));
}

// Six pages with 200 ms replies: three are taken by workers and three wait in the pool's queue.
// cancelDownload empties the queue and sets every page to state 1.
void tst_VelaRunoDocObjectContent::cancelTakesQueuedPagesBack()
{
    serve(QStringLiteral("cancel"), 6, 200);
    VelaRunoDocObjectContent content;
    QSignalSpy ended(&content, &VelaRunoDocObjectContent::sigDownloadEnd);
    content.setDocUrl(pageUrls(QStringLiteral("cancel"), 6), QStringLiteral("c.pdf"), QString());
    content.startDownload();
    QCOMPARE(VelaRunoDocObjectContentDownloadThreadPool::instance()->queuedCount(), 3);
    content.cancelDownload();
    QCOMPARE(VelaRunoDocObjectContentDownloadThreadPool::instance()->queuedCount(), 0);
    QList<int> states;
    for (VelaRunoDocObjectPage *page : content.pages())
        states << page->state();
    // The three pages being fetched finish as usual.
    QCOMPARE(states, (QList<int>{1, 1, 1, 1, 1, 1}));
    QTRY_COMPARE_WITH_TIMEOUT(content.finishedCount(), 3, 20000);
    // Only the three pages already taken were requested.
    QCOMPARE(m_server.requestCount(), 3);
}

// The pages leave the download either through cancelDownload or through failUndownloadedPages, the
// path used when the conversion polls are given up.
void tst_VelaRunoDocObjectContent::workersComeFreeWhenTheirPageLeaves_data()
{
    QTest::addColumn<bool>("givenUp");
    QTest::newRow("document's row removed") << false;
    QTest::newRow("conversion polls given up") << true;
}

void tst_VelaRunoDocObjectContent::workersComeFreeWhenTheirPageLeaves()
{
    QFETCH(bool, givenUp);
    const QString doc = givenUp ? QStringLiteral("slides-given-up") : QStringLiteral("slides-removed");
    // The 300 ms replies keep the three slide pages in flight while they leave.
    HttpTestServer::Reply movie = replyOf("VelaLive page movie\nsteps=2\n", 300);
    movie.contentType = "application/x-shockwave-flash";
    for (int k = 0; k < 3; ++k) {
        m_server.setReply(QStringLiteral("/image/room-a/%1/%2.jpg").arg(doc).arg(k).toUtf8(),
                          replyOf(picture(Qt::green), 300));
        m_server.setReply(QStringLiteral("/image/room-a/%1/%2.swf").arg(doc).arg(k).toUtf8(), movie);
    }
    VelaRunoDocObjectContent content;
    content.setUseSDK(true);
    const QStringList urls = pageUrls(doc, 3, QStringLiteral(".swf"));
    content.setDocUrlByConvert(urls, QStringLiteral("s.pptx"), QString(), urls);
    content.startDownload();
    const QList<VelaRunoDocObjectContentDownloadThread *> &workers =
        VelaRunoDocObjectContentDownloadThreadPool::instance()->workers();
    // Right after the start, every worker of the pool is busy with one of the three pages.
    for (VelaRunoDocObjectContentDownloadThread *worker : workers)
        QVERIFY(worker->isRunning());

    // The pages leave the download while the workers fetch them.
    if (givenUp)
        content.failUndownloadedPages();
    else
        content.cancelDownload();
    for (VelaRunoDocObjectContentDownloadThread *worker : workers)
        QTRY_VERIFY_WITH_TIMEOUT(!worker->isRunning(), 10000);

    // The pool serves other documents again.
    VelaRunoDocObjectContent *next = downloaded(QStringLiteral("after-") + doc, 1);
    QCOMPARE(next->finishedCount(), 1);
    QCOMPARE(next->pages().first()->state(), 5);
}

QTEST_MAIN(tst_VelaRunoDocObjectContent)
#include "tst_VelaRunoDocObjectContent.moc"
